#pragma once
// The game's music as named playlists from "data\audio\playlists.xml": one
// plays at a time, and switching fades the one left out and the next one in.

#include "gametools/Playlist.h"

#include <map>
#include <memory>
#include <string>

namespace GameTools {

class SoundLibrary;

class MusicBox {
public:
    explicit MusicBox(SoundLibrary* library);
    virtual ~MusicBox();
    MusicBox(const MusicBox&) = delete;
    MusicBox& operator=(const MusicBox&) = delete;

    // A missing file or a name given twice ends the program.
    void Load();
    // Leaves the current playlist (paused with pauseOld, else stopped) and
    // plays the named one; immediate skips the fades.
    virtual void Play(const std::string& name, bool pauseOld, bool immediate);
    void Update();

    Playlist* GetCurrent() const { return current; }
    Playlist* FindPlaylist(const std::string& name) const;

private:
    SoundLibrary* library = nullptr;
    std::map<std::string, std::unique_ptr<Playlist>> playlists;
    Playlist* current = nullptr;
    float fadeInTime = 10.0f;
    float fadeOutTime = 5.0f;
};

}  // namespace GameTools
