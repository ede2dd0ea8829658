#pragma once
// A place of the sample data run by the level controller with the game's own
// pieces (the HUD, the bar, the dialog box, the hint arrows, the score and
// the frame steps) in the whole engine, headless, on a clock the benchmark
// steps. The game-wide resources the bar, the HUD and the map read and the
// level's resource lists are loaded once; every level is built over a fresh
// profile, so one built again starts as new.

#include "engine/Engine.h"
#include "engine/core/Timer.h"
#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIWindowHandle.h"
#include "game/logic/LevelPartsFactoryImpl.h"
#include "game/shell/GameData.h"
#include "game/shell/GameLogicData.h"
#include "game/shell/LevelLogic.h"
#include "game/shell/LevelManager.h"
#include "game/shell/MusicManager.h"
#include "game/shell/ProfileManager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GameTools {
class SoundLibrary;
class SpriteManager;
}  // namespace GameTools
namespace GUITools {
class GUIFontTool;
class GUITextTool;
}  // namespace GUITools
namespace Kestrix {
class GUIManager;
}
namespace TheGame {
class GameLogic;
class Profile;
}  // namespace TheGame

namespace LevelBench {

// The game's pieces, keeping a view of the frame steps it made so a
// benchmark can run one step alone.
class ViewedLevelParts : public TheGame::LevelPartsFactoryImpl {
public:
    std::unique_ptr<TheGame::GameLogicStepsBase> CreateSteps(TheGame::GameLogic& logic) override;

    TheGame::GameLogicStepsBase* steps = nullptr;
};

class LevelBenchWorld {
public:
    static constexpr uint32_t kWidth = 1024;
    static constexpr uint32_t kHeight = 768;

    explicit LevelBenchWorld(const std::string& place);
    ~LevelBenchWorld();

    // The engine started and the place found in the level file.
    bool IsReady() const { return ready; }
    // The level torn down (which saves it) and built again from nothing;
    // false when it did not finish loading.
    bool BuildLevel();
    void DropLevel();

    // Moves the stepped clock on and starts a frame on it: the timers' step.
    void Tick(uint32_t milliseconds);
    // The input half of the game loop's frame: the GUI's hover pass over
    // every window and the sprites' masks at the cursor.
    void HoverPass();
    // A whole frame of the game loop but its drawing.
    void Frame(uint32_t milliseconds);
    // The cursor in GUI units, y down from the top.
    void PutCursor(const Kestrix::Vector2& point);

    TheGame::GameLogic* Level() const { return level.get(); }
    TheGame::GameLogicStepsBase& Steps() const { return *parts.steps; }
    GameTools::SpriteManager& Sprites() const { return *sprites; }

private:
    TheGame::LevelLogicParts Parts();

    std::string place;
    std::string configFolder;
    uint32_t nowMs = 1000;
    Kestrix::MillisecondClock machineClock;
    std::unique_ptr<Kestrix::Engine> engine;
    Kestrix::GUIManager* gui = nullptr;
    std::unique_ptr<GameTools::SpriteManager> sprites;
    std::unique_ptr<GUITools::GUIFontTool> fonts;
    std::unique_ptr<GUITools::GUITextTool> texts;
    std::unique_ptr<GameTools::SoundLibrary> sounds;
    std::unique_ptr<TheGame::GameData> gameData;
    TheGame::LevelManager levels;
    GameFramework::LevelLocation location;
    GameFramework::LevelRecord* levelRecord = nullptr;
    GameFramework::StageRecord* stage = nullptr;
    std::unique_ptr<TheGame::GameLogicData> levelData;
    std::unique_ptr<TheGame::ProfileManager> profiles;
    TheGame::Profile* profile = nullptr;
    TheGame::MusicManager music;
    Kestrix::GUIWindowHandle bottom;
    Kestrix::GUIWindowHandle upper;
    ViewedLevelParts parts;
    std::unique_ptr<TheGame::GameLogic> level;
    bool ready = false;
};

}  // namespace LevelBench
