// Achievements, the game's end, the menu button, the camera's playing
// report and the developers' keys and file on a loaded level.

#include "engine/Console.h"
#include "engine/core/FileManager.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/graphics/Camera.h"
#include "engine/gui/GUIWindow.h"
#include "game/logic/tests/WrittenLevel.h"
#include "tools/testsupport/level/LevelWorld.h"
#include "game/shell/GUIGameUI.h"
#include "questengine/objects/Group.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/Item.h"
#include "questengine/progress/Achievement.h"
#include "questengine/progress/AchievementManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/animation/SceneCameraAnimation.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/engine/CameraPathModel.h"
#include "tools/testsupport/engine/MovingBoxModel.h"
#include "tools/testsupport/gui/FontFiles.h"

#include <gtest/gtest.h>

using GameLogicTests::WrittenLevel;
using GameLogicTests::LevelText;
using TheGame::GameLogic;

namespace {

// Drives a loaded level from outside, mostly by setting the script variables it reads and running
// a frame, then checks the variables, the profile and the level's state. Load must come before
// Frame and anything else that uses the level; models and files the level needs are written before
// Load. The developer console is absent unless a test makes it, so cheat mode is off by default.
class GameLogicEndTest : public ::testing::Test {
protected:
    void Load(LevelText text = LevelText{}) {
        world.WriteLevel(text);
        logic = levelWorld.MakeLoaded(world.Parts());
    }
    ~GameLogicEndTest() override {
        // The level goes first, while the console it may ask for still exists. Left to the
        // members' own order it would go last, after the console. The scope goes before the
        // console, so that the global does not outlive the object it points to.
        logic.reset();
        consoleScope.reset();
        console.reset();
    }

    void Frame() { world.Frame(*logic); }
    std::string Var(const std::string& name) { return world.Variables().GetVar(name); }
    void SetVar(const std::string& name, const std::string& value) { world.Variables().SetVar(name, value); }
    const QuestEngine::Achievement& Achievement(const char* id) {
        // The result of Find is dereferenced unchecked, so the id must be one the profile has. The
        // spelling of the prefix is the one the names use and has to stay.
        return *world.profile->GetAchievements().Find(std::string("achievment_") + id);
    }
    // A key pressed for one frame.
    void Press(const std::string& key) {
        // The key is down for exactly one frame; its release is seen by the frame after, so a
        // second Press counts as a new one.
        world.world.Press(key);
        Frame();
        world.world.Press(key, false, false);
    }
    // The developer console, which only cheat mode makes.
    void MakeConsole() {
        std::vector<GuiTests::GlyphSpec> glyphs;
        // The font covers the printable characters from 32 to 126.
        for (wchar_t c = 32; c < 127; ++c) glyphs.push_back({uint16_t(c), 0, 0, 0.01f, 0.01f, 0.5f});
        const std::string fontFile = world.world.Write("data/console.fnt", GuiTests::FontFile(203, glyphs));
        world.world.gui->GetFontManager()->CreateFont(false, "console", fontFile, nullptr);
        // The console is given its font by name, so the font has to be created first.
        console = std::make_unique<Kestrix::Console>("data\\console\\console", "console", L"Test", 0.95f, 40.0f,
                                                     1000.0f);
        // The level looks for the console through the global, so the object alone would not switch
        // cheat mode on.
        consoleScope = std::make_unique<TestSupport::ScopedGlobal<Kestrix::Console>>(console.get());
    }
    // Call it only on a level with hidden objects, since a place without a search has no groups to
    // walk.
    int32_t FoundObjects() {
        int32_t found = 0;
        for (const auto& group : LevelSupport::LevelProbe(*logic).Groups()->GetGroups())
            for (const auto& object : group->GetItems()) found += object->found ? 1 : 0;
        return found;
    }

    WrittenLevel world;
    LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::StandIns};
    std::unique_ptr<GameLogic> logic;
    std::unique_ptr<Kestrix::Console> console;
    std::unique_ptr<TestSupport::ScopedGlobal<Kestrix::Console>> consoleScope;
};

TEST_F(GameLogicEndTest, AchievementRequestsCountDistinctStepsAndAreClearedEitherWay) {
    Load();
    struct Request {
        const char* id;
        const char* step;
        // The progress stands at -1 once the achievement is received, so -1 here goes with a true
        // in the last field.
        int32_t progress;
        size_t steps;
        bool received;
    };
    // 05 needs 25 steps; 01 is received at its first step, empty or not.
    const Request requests[] = {
        {"05", "a", 1, 1, false}, {"05", "a", 1, 1, false}, {"05", "b", 2, 2, false},
        {"01", "", -1, 1, true},  {"01", "", -1, 1, true},  {"01", "x", -1, 2, true},
        {"03", "x", -1, 1, true},
    };
    // The rows build on one another, as they share one profile. For "05" the steps a, a, b give
    // progress 1, 1, 2, because a repeated step is not counted. For "01" the empty step is
    // recorded as a step, and "x" becomes the second one even though the achievement is already
    // received.
    for (const Request& r : requests) {
        SCOPED_TRACE(std::string(r.id) + " '" + r.step + "'");
        SetVar(std::string("_achievment_") + r.id, "1");
        SetVar(std::string("_achievment_") + r.id + "_id", r.step);
        Frame();
        // The request is cleared also when its step was a repeat or the achievement was already
        // in.
        EXPECT_EQ(Var(std::string("_achievment_") + r.id), "");
        EXPECT_EQ(Achievement(r.id).progress, r.progress);
        EXPECT_EQ(Achievement(r.id).steps.size(), r.steps);
        EXPECT_EQ(Achievement(r.id).received, r.received);
    }
    EXPECT_EQ(Var("_new_achievements_state"), world.profile->GetAchievements().GetStateString());
}

// The state text follows an achievement however it moved, and a text
// written over it is put right in the next frame.
TEST_F(GameLogicEndTest, TheAchievementsStateFollowsEachChangeAndIsPutRight) {
    Load();
    Frame();
    const std::string first = Var("_new_achievements_state");
    ASSERT_EQ(first, world.profile->GetAchievements().GetStateString());
    SetVar("_new_achievements_state", "");
    Frame();
    EXPECT_EQ(Var("_new_achievements_state"), first);
    // The flag is set directly on the achievement, with no request variable, so the level has to
    // notice the change from the achievements themselves.
    world.profile->GetAchievements().Find("achievment_07")->received = true;
    Frame();
    EXPECT_NE(Var("_new_achievements_state"), first);
    EXPECT_EQ(Var("_new_achievements_state"), world.profile->GetAchievements().GetStateString());
}

// The last achievement comes in the frame the others are all received,
// however many quiet frames went before.
TEST_F(GameLogicEndTest, TheLastAchievementComesInTheFrameTheOthersAreAllIn) {
    Load();
    // The quiet frames come before the change, so that a check made only in the first frames, or
    // skipped once nothing seems to move, would be caught.
    for (int i = 0; i < 5; ++i) Frame();
    const auto& list = world.profile->GetAchievements().GetAchievements();
    // Two are left out: 07, which the test gives by hand later, and 10, which the level must give
    // by itself.
    for (const auto& achievement : list)
        if (achievement->name != "achievment_10" && achievement->name != "achievment_07") achievement->received = true;
    for (int i = 0; i < 5; ++i) Frame();
    // With 07 still missing, number 10 must wait, however many frames pass.
    EXPECT_FALSE(Achievement("10").received);
    EXPECT_EQ(Var("_all_achievements_received"), "");
    world.profile->GetAchievements().Find("achievment_07")->received = true;
    Frame();
    EXPECT_TRUE(Achievement("10").received);
    EXPECT_EQ(Var("_all_achievements_received"), "1");
    // Written over, it is put back in the next frame.
    SetVar("_all_achievements_received", "");
    Frame();
    EXPECT_EQ(Var("_all_achievements_received"), "1");
}

TEST_F(GameLogicEndTest, AchievementFourAnswersOnlyTheMorphingObject) {
    Load();
    SetVar("_achievment_04", "1");
    SetVar("_achievment_04_id", "vase");
    Frame();
    EXPECT_EQ(Achievement("04").progress, 0);
    // Unlike the other requests, this one is left standing while the morphing object has not been
    // collected.
    EXPECT_EQ(Var("_achievment_04"), "1");

    // Only this variable changes between the two frames, and it is enough for the waiting request
    // to count its step.
    SetVar("_morphing_object_collected", "1");
    Frame();
    EXPECT_EQ(Achievement("04").progress, 1);
    EXPECT_EQ(Var("_morphing_object_collected"), "");
    EXPECT_NE(Var("_new_achievements_state").find("1/40"), std::string::npos);
}

TEST_F(GameLogicEndTest, OnlyTheTextOneEndsTheGameAndItEndsOnce) {
    Load();
    // The comparison is exact: "1 " with a trailing blank does nothing. "check" is the text the
    // level itself writes after the end, so reading it back must not end the game either.
    for (const char* text : {"", "0", "yes", "check", "1 "}) {
        SCOPED_TRACE(text);
        SetVar("_game_is_over", text);
        Frame();
        EXPECT_EQ(logic->GetState(), GameLogic::StateRunning);
        EXPECT_FALSE(logic->IsGameCompleted());
        EXPECT_EQ(Var("_game_is_over"), text);
    }
    SetVar("_game_is_over", "1");
    Frame();
    EXPECT_EQ(logic->GetState(), GameLogic::StateFinished);
    EXPECT_TRUE(logic->IsGameCompleted());
    EXPECT_EQ(logic->GetCongratsWindowName(), "jx");
    // The level replaces the "1" with "check", and with that the request is used up.
    EXPECT_EQ(Var("_game_is_over"), "check");
    EXPECT_TRUE(world.profile->GetCurrentEdition().completed);
    EXPECT_TRUE(world.profile->bonusUnlocked);
}

TEST_F(GameLogicEndTest, TheMenuButtonIsOutWhileAVideoPlaysAndBackTheFrameAfter) {
    world.world.Write("data/ui/gui_loaded.xml",
                      "<s><layers><window_game_logic_bottom/><window_game_logic_upper/><window_cursor/>"
                      "<window_main_menu_bottom/><window_credits/></layers><animations/><maps/></s>");
    SceneTools::SceneVariableManager menuVariables;
    TheGame::GUIGameUI gui(world.world.textTool.get(), &menuVariables, nullptr, nullptr, world.world.keeper.get());
    TheGame::LevelLogicParts parts = world.Parts();
    // The real interface replaces the one in the parts before the level is made from them.
    parts.gui = &gui;
    world.WriteLevel(LevelText{});
    logic = levelWorld.MakeOwn(parts);
    LevelSupport::LevelWorld::Load(*logic);

    Frame();
    EXPECT_TRUE(gui.IsMenuButtonIn());
    SetVar("_fullscreen_video_state", "playing");
    Frame();
    EXPECT_FALSE(gui.IsMenuButtonIn());
    SetVar("_fullscreen_video_state", "");
    Frame();
    EXPECT_TRUE(gui.IsMenuButtonIn());

    SetVar("_game_is_over", "1");
    Frame();
    // At the game's end the level asks for the main menu through variables of the interface's own
    // scene, not of the level's.
    EXPECT_EQ(gui.GetScene()->GetVar("main_menu_init_on_startup"), "1");
    EXPECT_EQ(gui.GetScene()->GetVar("_activate_main_menu"), "1");
    // The interface is a local of this test and dies before the fixture does, so the level that
    // uses it has to be released here.
    logic.reset();
}

TEST_F(GameLogicEndTest, TheCameraReportsPlayingInTheFrameOfItsCommand) {
    world.levelData->AddModel("pan", TestSupport::MovingBoxModel(10, {0.0f, 0.0f}, {10.0f, 0.0f}));
    Load();
    SetVar("_scene_animation", "pan");
    Frame();
    struct Case {
        const char* command;
        const char* playing;
    };
    // The order matters, since each command acts on the state the one before left: the loop is
    // stopped, then the path is started and paused. The playing text must change in the command's
    // own frame.
    const Case cases[] = {{"loop", "playing"}, {"stop", ""}, {"start", "playing"}, {"pause", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SetVar("_scene_animation_state", c.command);
        Frame();
        // The command is taken out of its variable once carried out, whereas the playing text
        // stays for scripts to read.
        EXPECT_EQ(Var("_scene_animation_state"), "");
        EXPECT_EQ(Var("_scene_animation_playing"), c.playing);
    }
    // A text that is no number gives a speed of 0.
    SetVar("_scene_animation_speed", "abc");
    Frame();
    EXPECT_EQ(LevelSupport::LevelProbe(*logic).CameraAnimation().speed, 0.0f);
}

TEST_F(GameLogicEndTest, TheCameraKeepsThePoseWhereItsPathStoppedAndFollowsTheNextCommand) {
    world.levelData->AddModel("path", TestSupport::CameraPathModel(5));
    Load();
    const Kestrix::Camera* camera = LevelSupport::LevelProbe(*logic).CameraAnimation().GetCamera();
    ASSERT_NE(camera, nullptr);
    SetVar("_scene_animation", "path");
    SetVar("_scene_animation_state", "start");
    Frame();
    // The limit of 100 frames keeps a path that never ends from hanging the test; the next line
    // then fails.
    for (int frame = 0; frame < 100 && Var("_scene_animation_playing") == "playing"; ++frame) Frame();
    ASSERT_EQ(Var("_scene_animation_playing"), "");
    Frame();
    ASSERT_TRUE(camera->hasViewTransform);
    // The pose is copied, because the camera's own matrix goes on being updated and would
    // otherwise be compared with itself.
    const Kestrix::Matrix4 end = camera->viewTransform;
    for (int frame = 0; frame < 3; ++frame) Frame();
    EXPECT_TRUE(Kestrix::Matrix4::NearlyEqual(camera->viewTransform, end));
    // A stop at rest takes the path back to its first pose, the identity.
    SetVar("_scene_animation_state", "stop");
    Frame();
    EXPECT_FALSE(camera->hasViewTransform);
    SetVar("_scene_animation_state", "start");
    // The first pose is the identity, which counts as no view transform, so it may take some
    // frames until the path has moved the camera.
    for (int frame = 0; frame < 100 && !camera->hasViewTransform; ++frame) Frame();
    EXPECT_TRUE(camera->hasViewTransform);
}

TEST_F(GameLogicEndTest, DeveloperKeysNeedCheatModeAndSpaceCollectsEveryObject) {
    LevelText text;
    text.hiddenObjects = true;
    text.layers = "<wall size='1024 768'><cup size='10 10'/><key size='10 10'/></wall>";
    Load(text);
    Frame();
    Press("SPACE");
    // There is no console yet, so the key must do nothing.
    EXPECT_EQ(FoundObjects(), 0);

    MakeConsole();
    levelWorld.steps.clear();
    Press("SPACE");
    // A single press collects the objects of all groups, not just one.
    EXPECT_EQ(FoundObjects(), 2);
    EXPECT_EQ(Var("_collected-hall-wall/cup"), "1");
    EXPECT_EQ(Var("_collected-hall-wall/key"), "1");

    logic->goToText = "nowhere";
    Frame();
    EXPECT_TRUE(world.world.Logged(Kestrix::MessageError, L"Cannot find location 'nowhere'!"));
    // The text is cleared even though the location was not found, so the error does not return
    // with each frame.
    EXPECT_EQ(logic->goToText, "");
    EXPECT_EQ(logic->GetState(), GameLogic::StateRunning);

    // A console that exists but is disabled counts as no cheat mode. The request to go to "hall"
    // stays in place meanwhile: nothing sets it again, and the level acts on it in the first frame
    // after enabling.
    console->enabled = false;
    logic->goToText = "hall";
    Frame();
    EXPECT_EQ(logic->GetState(), GameLogic::StateRunning);
    console->enabled = true;
    Frame();
    EXPECT_EQ(logic->GetState(), GameLogic::StateFinished);
}

TEST_F(GameLogicEndTest, TheDeveloperFileAddsItsItemsOnceWithoutCheatMode) {
    // Only these two names are known as inventory items, so "lantern" in the file is the unknown
    // one.
    levelWorld.standIns.inventoryItems = {"key", "rope"};
    Load();
    Frame();
    const std::wstring path = Kestrix::FileManager::Get()->GetRoot() + L"\\g_add_inventory_item.txt";
    world.world.Write("g_add_inventory_item.txt", "key\n\nrope\nlantern\n");
    // The data root's watch is read every 16 frames at most.
    for (int frame = 0; frame < 16 && levelWorld.standIns.inventory->added.empty(); ++frame) Frame();
    // The blank line between the names adds nothing, and the unknown name does not keep the known
    // ones out.
    EXPECT_EQ(levelWorld.standIns.inventory->added, (std::vector<std::string>{"key", "rope"}));
    EXPECT_TRUE(world.world.Logged(Kestrix::MessageError, L"There is no inventory item 'lantern'"));
    // The file is deleted once read. That is what keeps its items from being added again in later
    // frames.
    EXPECT_FALSE(Kestrix::IsFile(path));
    Frame();
    EXPECT_EQ(levelWorld.standIns.inventory->added.size(), 2u);

    // A folder of that name is no developer file and stays.
    Kestrix::FileManager::Get()->CreateFolder(path);
    // All 16 frames run here, since nothing is expected to happen and only a full round of the
    // watch can show it.
    for (int frame = 0; frame < 16; ++frame) Frame();
    EXPECT_TRUE(Kestrix::IsFolder(path));
    EXPECT_EQ(levelWorld.standIns.inventory->added.size(), 2u);
}

}  // namespace
