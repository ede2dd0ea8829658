#pragma once
// A place of the sample data for the level controller in the whole engine,
// headless: the level file read and the place's resource lists loaded once,
// the game's services, and a fresh profile whenever asked, so a level built
// again starts as new. Set up for the game's own pieces (the HUD, the bar,
// the dialog box, the hint arrows, the score and the frame steps), it also
// loads the game-wide resources the bar, the HUD and the map read and the
// sounds, and runs on a clock the benchmark steps. It can move on to another
// place of the file, whose keeper the benchmark then fills.

#include "engine/Engine.h"
#include "engine/core/Timer.h"
#include "engine/core/math/Vector2.h"
#include "game/shell/GameLogicData.h"
#include "game/shell/LevelLogic.h"
#include "tools/testsupport/level/LevelProbe.h"
#include "tools/testsupport/level/LevelWorld.h"
#include "tools/testsupport/level/SampleLevelParts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
class GUIWindow;
}  // namespace Kestrix
namespace TheGame {
class GameLogic;
class Profile;
}  // namespace TheGame

namespace LevelBench {

struct LevelBenchSetup {
    // The game's own pieces, with the bar's, the HUD's and the map's
    // resources and the sounds they use; off, the recording stand-ins, which
    // need none of them.
    bool gamePieces = true;
    // Off, the loading step's quarter-second slices follow the machine's
    // clock as in the game.
    bool steppedClock = true;
};

class LevelBenchWorld {
public:
    static constexpr uint32_t kWidth = 1024;
    static constexpr uint32_t kHeight = 768;

    explicit LevelBenchWorld(const std::string& place, const LevelBenchSetup& setup = LevelBenchSetup());
    ~LevelBenchWorld();

    // The engine started and the place found in the level file.
    bool IsReady() const { return ready; }
    // The places of the level file, chapter by chapter in its order.
    std::vector<std::string> Places() const;
    // The world moved to another place of the level file (its records, and
    // the profile when there is one), the level and its keeper left as they
    // are; false when the file has no such place.
    bool MoveTo(const std::string& place);
    // The place's resource lists as the level file names them.
    std::vector<std::string> ResourceLists();
    // The level's keeper replaced (null: released); the level, which draws
    // from the old keeper, goes first.
    void SetLevelKeeper(std::unique_ptr<TheGame::GameLogicData> keeper);
    // A fresh profile in an emptied profiles folder, made current at the
    // place.
    void NewProfile();
    // What a level controller of the place is made with.
    TheGame::LevelLogicParts Parts();
    // The level torn down (which saves it) and built again with the setup's
    // pieces over a fresh profile; false when it did not finish loading.
    bool BuildLevel();
    // The level controller made with the setup's pieces over the current
    // profile and keeper, not loaded.
    TheGame::GameLogic& MakeLevel();
    void DropLevel();

    // Moves the stepped clock on and starts a frame on it: the timers' step.
    void Tick(uint32_t milliseconds);
    // The input half of the game loop's frame: the GUI's hover pass over
    // every window and the sprites' masks at the cursor.
    void HoverPass();
    // A whole frame of the game loop but its drawing.
    void Frame(uint32_t milliseconds);
    // The same frame with the work given in the level's update's stead.
    void FrameWith(uint32_t milliseconds, const std::function<void()>& work);
    // The same frame with the level's scene group updated in its
    // controller's stead.
    void SceneFrame(uint32_t milliseconds);
    // The cursor in GUI units, y down from the top.
    void PutCursor(const Kestrix::Vector2& point);

    TheGame::GameLogic* Level() const { return levelWorld.Level(); }
    // What the benchmark reads of the level, its pieces as the game's own.
    LevelSupport::LevelProbe Probe(const TheGame::GameLogic& logic) const;
    GameTools::SpriteManager& Sprites() const { return *sprites; }
    GameFramework::LevelRecord* GetLevelRecord() const { return levelRecord; }
    TheGame::GameLogicData& LevelKeeper() const { return *levelData; }
    GUITools::GUITextTool* TextTool() const { return texts.get(); }
    GameTools::SoundLibrary* Sounds() const { return sounds.get(); }
    Kestrix::GUIWindow* BottomWindow() const { return sample->bottom.get(); }

private:
    bool FindPlace(const std::string& name);

    std::string place;
    LevelBenchSetup setup;
    std::string configFolder;
    uint32_t nowMs = 1000;
    Kestrix::MillisecondClock machineClock;
    std::unique_ptr<Kestrix::Engine> engine;
    Kestrix::GUIManager* gui = nullptr;
    std::unique_ptr<GameTools::SpriteManager> sprites;
    std::unique_ptr<GUITools::GUIFontTool> fonts;
    std::unique_ptr<GUITools::GUITextTool> texts;
    std::unique_ptr<GameTools::SoundLibrary> sounds;
    std::unique_ptr<LevelSupport::SampleLevelParts> sample;
    GameFramework::LevelLocation location;
    GameFramework::LevelRecord* levelRecord = nullptr;
    GameFramework::StageRecord* stage = nullptr;
    std::unique_ptr<TheGame::GameLogicData> levelData;
    LevelSupport::LevelWorld levelWorld;
    bool ready = false;
};

}  // namespace LevelBench
