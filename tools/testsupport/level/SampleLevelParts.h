#pragma once
// The game-wide pieces a level of the sample data is made with, as the game
// has them when a level starts: the level file read, the bar's, the HUD's
// and the map's resources with the item descriptions, the music, a profile
// made current at a place, and the two parent windows. A world of its own
// (a test's scene world, a benchmark's engine) gives the GUI, the sounds and
// the texts; tests and benchmarks of the level controller share this.

#include "engine/gui/GUIWindowHandle.h"
#include "game/shell/GameData.h"
#include "game/shell/LevelLogic.h"
#include "game/shell/LevelManager.h"
#include "game/shell/MusicManager.h"
#include "game/shell/ProfileManager.h"

#include <memory>
#include <string>

namespace GameTools {
class SoundLibrary;
}
namespace GUITools {
class GUITextTool;
}
namespace Kestrix {
class GUIManager;
}
namespace TheGame {
class Profile;
}

namespace LevelSupport {

struct SampleLevelServices {
    Kestrix::GUIManager* gui = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    GUITools::GUITextTool* texts = nullptr;
    // Where the profiles are saved; emptied for every new profile.
    std::string profilesFolder;
    // The bar's, the HUD's and the map's resources and the item
    // descriptions, which the game's own pieces use; stand-ins need none.
    bool gamePieces = true;
};

class SampleLevelParts {
public:
    explicit SampleLevelParts(const SampleLevelServices& services);
    ~SampleLevelParts();
    SampleLevelParts(const SampleLevelParts&) = delete;
    SampleLevelParts& operator=(const SampleLevelParts&) = delete;

    // A fresh profile in the emptied profiles folder, made current.
    TheGame::Profile& NewProfile(const std::wstring& name);
    // The current profile's chapter and place set to the place's level.
    GameFramework::LevelLocation PutProfileAt(const std::string& place);
    // What a level controller is made with, but for the level's records, its
    // resource keeper and the cursor.
    TheGame::LevelLogicParts Parts();

    TheGame::LevelManager levels;
    TheGame::GameData gameData;
    TheGame::MusicManager music;
    std::unique_ptr<TheGame::ProfileManager> profiles;
    TheGame::Profile* profile = nullptr;
    Kestrix::GUIWindowHandle bottom;
    Kestrix::GUIWindowHandle upper;

private:
    SampleLevelServices services;
};

// The profile's chapter and place set to the place's level of the file.
GameFramework::LevelLocation PutProfileAt(TheGame::Profile& profile, const TheGame::LevelManager& levels,
                                          const std::string& place);

}  // namespace LevelSupport
