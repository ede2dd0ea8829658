// The level's frame update on a small loaded place: when the scene may take
// clicks and when a left click reaches the click step, each condition
// flipped alone; what a paused frame leaves out; requests that scripts
// write during the scene update served in the same frame; the music and
// environment lowered once for the map and the books; a click beside the
// open diary that closes it and goes no further; a press that closes a
// window, released over a place's button, clicks nothing; the HUD still
// shown while the level is stopped; the cursor put back by the bar handed
// to the rest of the frame.

#include "engine/gui/GUIWindow.h"
#include "game/logic/tests/WrittenLevel.h"
#include "tools/testsupport/level/LevelWorld.h"
#include "tools/testsupport/level/LevelProbe.h"
#include "gametools/SoundLibrary.h"
#include "gametools/SoundLibraryGroup.h"
#include "gametools/Sprite2D.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/TravelMap.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using GameLogicTests::WrittenLevel;
using GameLogicTests::LevelText;
using TheGame::GameLogic;

namespace {

// "allow" takes clicks even with an item on the mouse; "opener" is a button
// as a place's close-up openers are.
const char* const kLayers = "<wall size='1024 768'/><allow size='100 100' position='0 0' always_allow_clicks='1'/>"
                            "<opener type='button' size='100 100' position='700 20'/>";

class GameLogicUpdateTest : public ::testing::Test {
protected:
    GameLogicUpdateTest() {
        LevelText text;
        text.layers = kLayers;
        text.script =
            "function update(scene)\n"
            "  if scene:get_var('leave') == '1' then scene:set_var('_go_to_place', 'hall') end\n"
            "  if scene:is_button_pushed('opener') then scene:set_var('opened', '1') end\n"
            "  scene:set_var('startup_seen', scene:get_var('startup_seen') .. scene:get_var('_scene_startup') .. ';')\n"
            "end\n";
        world.WriteLevel(text);
        cursorWindow.reset(world.world.gui->CreateEmptyWindow(nullptr));
        cursor = std::make_unique<TheGame::GUIGameCursor>(&world.gameData, cursorWindow.get());
        world.cursor = cursor.get();
        logic = levelWorld.MakeLoaded(world.Parts());
    }
    ~GameLogicUpdateTest() override {
        logic.reset();
        cursor.reset();
    }

    // One frame with the cursor at the point, the left button pressed or
    // not; the steps it ran.
    std::vector<std::string> Frame(bool pressed, float x = 500.0f, float y = 500.0f) {
        levelWorld.steps.clear();
        world.world.Cursor(x, y, pressed, pressed);
        world.Frame(*logic);
        return levelWorld.steps;
    }
    static bool Ran(const std::vector<std::string>& steps, const std::string& step) {
        return std::find(steps.begin(), steps.end(), step) != steps.end();
    }
    bool SceneTakesClicks() const { return LevelSupport::LevelProbe(*logic).Place()->GetLayerContainer()->AcceptsInput(); }

    // A condition of the frame, switched on and off.
    struct Condition {
        const char* name;
        std::function<void(bool)> set;
    };
    std::vector<Condition> Conditions() {
        TheGame::StandInLevelParts& parts = levelWorld.standIns;
        GameLogic& level = *logic;
        SceneTools::SceneVariableManager& variables = world.Variables();
        return {
            {"paused", [&level](bool on) { level.SetState(on ? GameLogic::StatePauseRequested : GameLogic::StateRunning); }},
            {"HUD busy", [&parts](bool on) { parts.ui->busy = on; }},
            {"penalty playing", [&parts](bool on) { parts.ui->penaltyPlaying = on; }},
            {"mouse over the bar", [&parts](bool on) { parts.inventory->underCursor = on; }},
            {"give-item pop-up open", [&parts](bool on) { parts.inventory->popUpOpen = on; }},
            {"items flying", [&parts](bool on) { parts.inventory->itemsFlying = on; }},
            {"item in use", [&parts](bool on) { parts.inventory->inUseAnimation = on; }},
            {"item on the mouse", [&parts](bool on) { parts.inventory->dragging = on; }},
            {"dialog active", [&parts](bool on) { parts.dialog->active = on; }},
            {"scene locked", [&variables](bool on) { variables.SetVar("_lock_scene", on ? "1" : ""); }},
            {"diary open", [&level](bool on) { on ? LevelSupport::LevelProbe(level).Diary().Open() : LevelSupport::LevelProbe(level).Diary().Close(); }},
            {"artefact book open",
             [&level](bool on) { on ? LevelSupport::LevelProbe(level).ArtefactBook().Open() : LevelSupport::LevelProbe(level).ArtefactBook().Close(); }},
            {"map open", [&level](bool on) { on ? LevelSupport::LevelProbe(level).Map().Open() : LevelSupport::LevelProbe(level).Map().Close(); }},
            {"cursor shaking", [this](bool on) { cursor->shaking = on; }},
        };
    }

    WrittenLevel world;
    LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::StandIns};
    Kestrix::GUIWindowHandle cursorWindow;
    std::unique_ptr<TheGame::GUIGameCursor> cursor;
    std::unique_ptr<GameLogic> logic;
};

}  // namespace

TEST_F(GameLogicUpdateTest, EachConditionAloneDecidesWhetherTheSceneTakesClicksAndTheLeftClickReachesIt) {
    // Expected: the scene takes clicks; the click reaches the click step.
    const std::map<std::string, std::pair<bool, bool>> expected = {
        {"paused", {false, false}},
        {"HUD busy", {false, false}},
        {"penalty playing", {false, false}},
        {"mouse over the bar", {false, false}},
        {"give-item pop-up open", {false, false}},
        {"items flying", {false, false}},
        // An item in its use animation keeps clicks from the scene but not from the click step.
        {"item in use", {false, true}},
        {"item on the mouse", {false, true}},
        {"dialog active", {false, false}},
        {"scene locked", {false, false}},
        {"diary open", {false, false}},
        {"artefact book open", {false, false}},
        {"map open", {false, false}},
        // The shaking cursor stops the click only.
        {"cursor shaking", {true, false}},
    };
    auto steps = Frame(true);
    EXPECT_TRUE(SceneTakesClicks());
    EXPECT_TRUE(Ran(steps, "HandleClick"));
    EXPECT_FALSE(Ran(Frame(false), "HandleClick"));
    for (const Condition& condition : Conditions()) {
        condition.set(true);
        steps = Frame(true);
        EXPECT_EQ(SceneTakesClicks(), expected.at(condition.name).first) << condition.name;
        EXPECT_EQ(Ran(steps, "HandleClick"), expected.at(condition.name).second) << condition.name;
        condition.set(false);
        Frame(false);
        EXPECT_TRUE(SceneTakesClicks()) << "after " << condition.name;
    }
    // With an item on the mouse, a layer that always takes clicks still does
    // (hover is that of the scene's last update).
    levelWorld.standIns.inventory->dragging = true;
    Frame(false, 50.0f, 50.0f);
    Frame(false, 50.0f, 50.0f);
    EXPECT_TRUE(SceneTakesClicks());
    EXPECT_TRUE(LevelSupport::LevelProbe(*logic).Frame().hovered.alwaysAllowClicks);
}

TEST_F(GameLogicUpdateTest, APausedFrameLeavesOutOnlyTheLeftClickAndTheHintButtons) {
    std::vector<std::string> running = Frame(true);
    logic->SetState(GameLogic::StatePauseRequested);
    const std::vector<std::string> paused = Frame(true);
    EXPECT_TRUE(Ran(running, "HandleClick"));
    EXPECT_TRUE(Ran(running, "UpdateHintAndSkip"));
    running.erase(std::remove_if(running.begin(), running.end(),
                                 [](const std::string& step) {
                                     return step == "HandleClick" || step == "UpdateHintAndSkip";
                                 }),
                  running.end());
    EXPECT_EQ(paused, running);
    EXPECT_TRUE(world.music.paused);
    EXPECT_TRUE(LevelSupport::LevelProbe(*logic).IsPaused());
}

TEST_F(GameLogicUpdateTest, RequestsWrittenDuringTheSceneUpdateAreServedInTheSameFrame) {
    // "_scene_startup" is "1" for the scripts of the first frame only.
    Frame(false);
    Frame(false);
    EXPECT_EQ(world.Variables().GetVar("startup_seen"), "1;;");
    world.Variables().SetVar("_scene_startup", "1");
    Frame(false);
    EXPECT_EQ(world.Variables().GetVar("_scene_startup"), "");

    world.Variables().SetVar("leave", "1");
    const auto steps = Frame(false);
    EXPECT_EQ(logic->GetState(), GameLogic::StateFinished);
    EXPECT_EQ(world.Variables().GetVar("_go_to_place"), "");

    world.Variables().SetVar("leave", "");
    world.Variables().SetVar("_collect_ho_item", "cup");
    EXPECT_TRUE(Ran(Frame(false), "CollectItemByName cup"));
    EXPECT_EQ(world.Variables().GetVar("_collect_ho_item"), "");
}

TEST_F(GameLogicUpdateTest, TheMapAndTheBooksLowerMusicAndEnvironmentOnce) {
    GameTools::SoundLibrary& sounds = *world.world.soundLibrary;
    GameTools::SoundLibraryGroup& music = *sounds.GetGroups()[sounds.FindGroup("music")];
    GameTools::SoundLibraryGroup& environment = *sounds.GetGroups()[sounds.FindGroup("environment")];
    LevelSupport::LevelProbe(*logic).Map().Open();
    Frame(false);
    for (const auto* group : {&music, &environment}) {
        EXPECT_FLOAT_EQ(group->fadeTarget, GameLogic::kLoweredVolume);
        EXPECT_FLOAT_EQ(group->fadeDuration, 1.0f);
    }
    // Half-way through, the diary opens too: no second fade starts.
    music.fadeProgress = 0.5f;
    LevelSupport::LevelProbe(*logic).Diary().Open();
    Frame(false);
    EXPECT_FLOAT_EQ(music.fadeProgress, 0.5f);
    LevelSupport::LevelProbe(*logic).Map().Close();
    Frame(false);
    EXPECT_FLOAT_EQ(music.fadeProgress, 0.5f);
    LevelSupport::LevelProbe(*logic).Diary().Close();
    Frame(false);
    for (const auto* group : {&music, &environment}) EXPECT_FLOAT_EQ(group->fadeTarget, 1.0f);
    EXPECT_FALSE(LevelSupport::LevelProbe(*logic).IsVolumeLowered());
}

// A place chosen on the open map ends the level with the map open; it is
// saved as it is, and the next place's map starts closed (the map's own
// script hides what its saved state shows).
TEST_F(GameLogicUpdateTest, AMapOpenWhenTheLevelEndsStartsClosedInTheNextPlace) {
    LevelSupport::LevelProbe(*logic).Map().Open();
    Frame(false);
    ASSERT_EQ(world.Variables().GetVar("_map_state"), "opened");
    logic.reset();
    EXPECT_EQ(world.Variables().GetVar("_map_state"), "opened");
    logic = levelWorld.MakeLoaded(world.Parts());
    EXPECT_FALSE(LevelSupport::LevelProbe(*logic).Map().IsOpen());
    EXPECT_EQ(world.Variables().GetVar("_map_state"), "closed");
}

TEST_F(GameLogicUpdateTest, AClickBesideTheOpenDiaryClosesItAndReachesNoScene) {
    LevelSupport::LevelProbe(*logic).Diary().Open();
    Frame(false, 50.0f, 50.0f);
    EXPECT_FLOAT_EQ(LevelSupport::LevelProbe(*logic).DimmingSprite().GetColor().a, GameLogic::kDimmedAlpha);
    // On the diary's page the click stays with the diary. The diary's hover
    // is that of its last update, so the pointer rests a frame first.
    Frame(false, 400.0f, 400.0f);
    Frame(true, 400.0f, 400.0f);
    EXPECT_TRUE(LevelSupport::LevelProbe(*logic).Diary().IsOpen());
    Frame(false, 50.0f, 50.0f);
    const auto steps = Frame(true, 50.0f, 50.0f);
    EXPECT_FALSE(LevelSupport::LevelProbe(*logic).Diary().IsOpen());
    EXPECT_FALSE(Ran(steps, "HandleClick"));
    EXPECT_FALSE(SceneTakesClicks());
    Frame(false, 50.0f, 50.0f);
    EXPECT_FLOAT_EQ(LevelSupport::LevelProbe(*logic).DimmingSprite().GetColor().a, 0.0f);
    EXPECT_TRUE(SceneTakesClicks());
}

// A press that closes a window over the place (the click beside the diary,
// or the close button of the map, the diary or the in-level menu, which
// close it a frame or two later) is released over a place's button: the
// button clicks nothing. Pressed and released with the place free, it does.
TEST_F(GameLogicUpdateTest, APressThatClosesAWindowDoesNotClickThePlacesButtonBeneathWhenReleased) {
    GameLogic& level = *logic;
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;  // during the press; none when the press itself closes
        const char* opened;           // what the place's script saw
    };
    const std::vector<Case> cases = {
        {"nothing open", [] {}, nullptr, "1"},
        {"diary closed by the press beside it", [&level] { LevelSupport::LevelProbe(level).Diary().Open(); }, nullptr,
         ""},
        {"diary closed by its button", [&level] { LevelSupport::LevelProbe(level).Diary().Open(); },
         [&level] { LevelSupport::LevelProbe(level).Diary().Close(); }, ""},
        {"map closed by its button", [&level] { LevelSupport::LevelProbe(level).Map().Open(); },
         [&level] { LevelSupport::LevelProbe(level).Map().Close(); }, ""},
        {"in-level menu closed", [&level] { level.SetState(GameLogic::StatePauseRequested); },
         [&level] { level.SetState(GameLogic::StateRunning); }, ""},
    };
    const float x = 750.0f, y = 70.0f;
    for (const Case& each : cases) {
        world.Variables().SetVar("opened", "");
        each.open();
        Frame(false, x, y);
        Frame(false, x, y);
        // A person's click: down for a few frames, the window closing meanwhile.
        Frame(true, x, y);
        if (each.close) each.close();
        for (int frame = 0; frame < 4; ++frame) {
            world.world.Cursor(x, y, true, false);
            world.Frame(*logic);
        }
        for (int frame = 0; frame < 3; ++frame) Frame(false, x, y);
        EXPECT_EQ(world.Variables().GetVar("opened"), each.opened) << each.name;
        EXPECT_FALSE(LevelSupport::LevelProbe(level).Diary().IsOpen()) << each.name;
    }
}

// A stopped level freezes its HUD scene where it stands: the HUD stays on
// the screen while the level is paused or over, as when it runs.
TEST_F(GameLogicUpdateTest, TheHudStaysWhileTheLevelIsPausedOrOver) {
    // The stand-in HUD plays no scene of its own; the place's serves.
    SceneTools::ScenePlayer& hud = *LevelSupport::LevelProbe(*logic).Place();
    levelWorld.standIns.ui->scene = &hud;
    const Kestrix::GUIWindow& root = *hud.GetRootWindow();
    Frame(false);
    EXPECT_TRUE(root.effectiveVisible);
    for (int32_t state : {GameLogic::StatePauseRequested, GameLogic::StateRunning, GameLogic::StateFinished}) {
        logic->SetState(state);
        EXPECT_TRUE(root.effectiveVisible) << state;
        Frame(false);
        EXPECT_TRUE(root.effectiveVisible) << state;
    }
    levelWorld.standIns.ui->scene = nullptr;
}

// A refused item puts the cursor back during the bar's update; the HUD, the
// books and the puzzles after it are handed the cursor where it now is.
TEST_F(GameLogicUpdateTest, TheCursorPutBackDuringTheBarsUpdateReachesTheRestOfTheFrame) {
    TheGame::StandInSteps& steps = *levelWorld.standIns.steps;
    Frame(false, 500.0f, 500.0f);
    const Kestrix::Vector2 frameCursor = steps.hudCursor;
    const Kestrix::Vector2 putBack(300.0f, 200.0f);
    ASSERT_FALSE(frameCursor.x == putBack.x && frameCursor.y == putBack.y);

    steps.duringRightClick = [this, &putBack] { world.world.gui->SetCursorPosition(putBack); };
    Frame(false, 500.0f, 500.0f);
    EXPECT_EQ(steps.hudCursor.x, putBack.x);
    EXPECT_EQ(steps.hudCursor.y, putBack.y);
}

TEST_F(GameLogicUpdateTest, SoundGroupRequestsNameAGroupOrAreLoggedAndIgnored) {
    world.world.ClearLog();
    world.Variables().SetVar("_mute_sound_groups", "7");
    Frame(false);
    EXPECT_EQ(world.Variables().GetVar("_mute_sound_groups"), "");
    EXPECT_TRUE(world.world.Logged(Kestrix::MessageError, L"No scene of the level has the sound group 7"));
}
