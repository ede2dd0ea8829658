#pragma once
// Which playlist plays: the menu's once the logos are over or the menu was
// rebuilt, paused while the extras play their own tracks, the credits' at
// once for the final credits, and inside a level the playlist the level asks
// for, paused while the level asks for quiet. The sounds handler runs it
// every frame after updating the current playlist.

#include <string>

namespace GameTools {
class MusicBox;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class MusicManager;

class MusicSelector {
public:
    MusicSelector(GameTools::MusicBox* musicBox, SceneTools::SceneVariableManager* variables,
                  MusicManager* musicManager);

    // menuJustBuilt: the main menu's scene was built since its last update;
    // menuShown: the main menu has a scene (no level loads or runs).
    void Process(bool menuJustBuilt, bool menuShown);

    bool IsMenuMusicOn() const { return menuMusic; }
    bool IsCreditsMusicOn() const { return creditsMusic; }
    const std::string& GetLastLevelPlaylist() const { return lastLevelPlaylist; }

private:
    // Pauses the old playlist and fades between them.
    void SwitchSoftly(const std::string& name);
    void ProcessMenu();
    void ProcessLevel();

    GameTools::MusicBox* musicBox = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    MusicManager* musicManager = nullptr;
    std::string lastLevelPlaylist;
    bool menuMusic = false;
    bool creditsMusic = false;
};

}  // namespace TheGame
