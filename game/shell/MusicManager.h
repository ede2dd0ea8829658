#pragma once
// What the running level wants of the music: the level controller sets the
// playlist and the pause flag, the sounds handler follows them.

#include <string>

namespace TheGame {

class MusicManager {
public:
    virtual ~MusicManager() = default;

    // The level's "playlist", or "game_playlist_default" when it names none.
    std::string playlistName;
    // Not read by the shell.
    std::string secondText;
    // Set or cleared by the level controller every frame.
    bool paused = false;
};

}  // namespace TheGame
