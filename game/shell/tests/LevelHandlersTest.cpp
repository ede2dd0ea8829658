// The loading and level handlers over a recording level controller, frame
// by frame: the level keeper filled and stepped, the developer's start
// place, the controller created, loaded, run, paused, ended and destroyed,
// and what the scripts are told at each step.

#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/images/SpareImageArrays.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameLogicData.h"
#include "game/shell/LevelLogic.h"
#include "game/shell/LevelManager.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/handlers/GameHandlerGameLogic.h"
#include "game/shell/handlers/GameHandlerGameLogicLoading.h"
#include "gameframework/LevelSession.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using GameFramework::GameLogicBase;
using GameFramework::LevelLocation;
using TheGame::Profile;

// Runs the loading handler and the level handler together, frame by frame, against a fake
// controller that writes its calls into a log. The fixture writes small level, quest and interface
// files, then builds the managers and the two handlers around one LevelSession, which holds the
// level's keeper and controller for both. Requests and answers go through scene variables: a test
// sets one such as "can_load", runs Frame, and compares the variables, the session's state and the
// log. The factory remembers the last controller, so a test can change its state by hand.
const char* const kLoadState = TheGame::GameHandlerGameLogicLoading::kStateVariable;
using GameFramework::LevelSession;

// Writes what the handler asks of it, and its end, into the test's log.
class RecordingLogic : public TheGame::LevelLogicBase {
public:
    // The log belongs to the factory and not to the controller, so the "delete" line can still be
    // read when the controller is gone.
    RecordingLogic(const TheGame::LevelLogicParts& parts, std::vector<std::string>* log, int loadSteps)
        : LevelLogicBase(parts.level, parts.stage), log(log), loadSteps(loadSteps) {
        // The place comes from the level's own node, so the log tells which level was made:
        // "create jx_porch" for the first one.
        place = parts.level->node->GetAttribute("place");
        log->push_back("create " + place);
    }
    ~RecordingLogic() override {
        // A level outliving the keeper its pictures come from would read freed resources.
        const bool keeperGone = session && session->GetKeeper() != keeper;
        log->push_back("delete " + place + (keeperGone ? " after its keeper" : ""));
    }

    bool LoadStep() override {
        log->push_back("load");
        // Answers true on the call that reaches loadSteps: with 2 steps the first call gives false
        // and the second true.
        return ++steps >= loadSteps;
    }
    void Update(const Kestrix::FrameInput&) override { log->push_back("update"); }
    // A test sets this by hand; together with state 2 it turns the end of a level into the end of
    // the game.
    bool IsGameCompleted() const override { return completed; }
    std::string GetCongratsWindowName() const override { return "congrats_window_jx"; }

    std::vector<std::string>* log;
    int loadSteps;
    int steps = 0;
    bool completed = false;
    std::string place;
    const GameFramework::LevelSession* session = nullptr;
    GameTools::DataKeeper* keeper = nullptr;
};

class RecordingFactory : public TheGame::LevelLogicFactory {
public:
    // The caller owns the controller. The factory keeps a bare pointer to it in last, which is
    // good for as long as that controller lives and is replaced at the next creation.
    std::unique_ptr<TheGame::LevelLogicBase> CreateLevelLogic(const TheGame::LevelLogicParts& made) override {
        // Kept as a copy, so a test can look at the parts after the call has returned.
        parts = made;
        auto logic = std::make_unique<RecordingLogic>(made, &log, 2);
        // Set after the constructor, which is early enough because the destructor is the one place
        // that reads them.
        logic->session = session;
        logic->keeper = made.levelKeeper;
        last = logic.get();
        return logic;
    }
    // Hands out the entries and leaves the log empty, so the next call returns just what was
    // written since this one.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
    TheGame::LevelLogicParts parts;
    RecordingLogic* last = nullptr;
    const GameFramework::LevelSession* session = nullptr;
};

// Builds one level element whose tag also names its scene folder and file. Without a resource list
// the resources element is left out, and such a level puts nothing into the keeper's queue.
std::string Level(const std::string& tag, const std::string& place, const std::string& resources = "") {
    std::string list;
    if (!resources.empty()) list = "<resources><list file_name='" + resources + "'/></resources>";
    return "<" + tag + " place='" + place + "' scene_folder='" + tag + "' scene_file='" + tag + ".xml'>" + list +
           "</" + tag + ">";
}

class LevelHandlersTest : public ::testing::Test {
public:
    LevelHandlersTest() : world(SceneTests::GameScreen()) {
        for (const char* chapter : {"jx", "qk"}) {
            world.Write(std::string("data/hint_system/quest_") + chapter + ".xml",
                        "<c final_quest='a'><s><a type='dialog'/></s></c>");
            world.Write(std::string("data/hint_system/navigation_") + chapter + ".xml",
                        "<n start_location='s'><s/></n>");
        }
        // The porch list has two shaders, the hall list one and the bonus levels have no list, so
        // the length of the queue tells which place a keeper was filled for.
        world.Write("data/levels/porch.xml", "<resources><shader name='porch_a'/><shader name='porch_b'/></resources>");
        world.Write("data/levels/hall.xml", "<resources><shader name='hall_a'/></resources>");
        // The order in this file gives the locations used below: {0, 0} is jx_porch, {0, 1} is
        // jx_hall, {1, 0} is qk_garden and {1, 1} is qk_pond.
        world.Write("data/levels/levels.xml",
                    "<levels><jx>" + Level("porch", "jx_porch", "data\\levels\\porch.xml") +
                        Level("hall", "jx_hall", "data\\levels\\hall.xml") + "</jx><qk>" +
                        Level("garden", "qk_garden") + Level("pond", "qk_pond") + "</qk></levels>");
        world.Write("data/ui/gui_loaded.xml",
                    "<s><layers><window_game_logic_bottom/><window_game_logic_upper/><window_main_menu_bottom/>"
                    "<window_credits/><window_cursor/></layers><animations/><maps/></s>");
        levels.Load();
        profiles = std::make_unique<TheGame::ProfileManager>(Kestrix::FromUtf8(world.engine.DataPath() + "/save"));
        profiles->LoadProfiles();
        // Current dereferences this profile, so it has to be there before a test runs.
        profiles->currentProfile = profiles->CreateProfile(L"player");
        gui = std::make_unique<TheGame::GUIGameUI>(world.textTool.get(), &variables, world.soundLibrary.get(), profiles.get(),
                                                   world.keeper.get());
        // Both handlers get the same session: this one puts the keeper into it, the level handler
        // the controller.
        loading = std::make_unique<TheGame::GameHandlerGameLogicLoading>(&levels, profiles.get(), session,
                                                                         &variables);
        // The controllers need the session to tell, at their end, whether their keeper is still
        // the one in use.
        factory.session = &session;
        TheGame::LevelLogicParts parts;
        // Just the parts that stay the same for the whole game are set here; level, stage,
        // profile, keeper and windows are added by the handler when it creates a controller.
        parts.gui = gui.get();
        parts.levels = &levels;
        level = std::make_unique<TheGame::GameHandlerGameLogic>(&factory, parts, profiles.get(), &variables,
                                                                 session);
    }
    ~LevelHandlersTest() override {
        level.reset();
        // The factory is declared after the session and so is destroyed before it. A controller
        // left in the session until then would write its "delete" line into a log that no longer
        // exists, so the level is ended here first.
        session.EndLevel();
        gui.reset();
    }

    Profile& Current() const { return *TheGame::CurrentGameProfile(profiles.get()); }
    // An unset variable reads as an empty text, so an expected "" in the tables covers both an
    // unset and an emptied variable.
    std::string Var(const std::string& name) const { return variables.HasVar(name) ? variables.GetVar(name) : ""; }
    // Plays one frame, with the given input put in after the frame has begun. The loading handler
    // goes first, so the level handler meets in the same frame what was done to the session, such
    // as a deleted level.
    void Frame(const std::function<void()>& input = {}) {
        world.BeginFrame(0.1f);
        if (input) input();
        loading->Process(QuestTests::ThisFrame());
        level->Process(QuestTests::ThisFrame());
        // Lets the keys go again, so a press lasts for one frame and does not leak into the next
        // row.
        for (const char* key : {"ESCAPE", "LALT", "RALT"}) world.Press(key, false, false);
    }
    // "can_load", then frames until the keeper is done; the frames it took.
    int LoadKeeper() {
        variables.SetVar(kLoadState, "can_load");
        int frames = 0;
        // The limit ends the loop when the keeper never gets done, so a fault shows as a failed
        // check and not as a hanging test.
        while (Var(kLoadState) != "loaded" && frames < 500) {
            Frame();
            ++frames;
        }
        return frames;
    }

    // The order matters, since members are destroyed from last to first: the two handlers go
    // before the session, the profiles and the variables they were given.
    SceneTests::SceneTestWorld world;
    SceneTools::SceneVariableManager variables;
    TheGame::LevelManager levels;
    std::unique_ptr<TheGame::ProfileManager> profiles;
    std::unique_ptr<TheGame::GUIGameUI> gui;
    GameFramework::LevelSession session;
    RecordingFactory factory;
    std::unique_ptr<TheGame::GameHandlerGameLogicLoading> loading;
    std::unique_ptr<TheGame::GameHandlerGameLogic> level;
};

TEST_F(LevelHandlersTest, TheKeeperTakesTheLevelsListsAndLoadsThemStepByStep) {
    variables.SetVar(kLoadState, "can_load");
    Frame();
    GameTools::DataKeeper* keeper = session.GetKeeper();
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(loading->GetKeeper(), keeper);
    EXPECT_NE(dynamic_cast<TheGame::GameLogicData*>(keeper), nullptr);
    EXPECT_EQ(keeper->GetSliceBudget(), 0.25f);
    // One frame has queued both shaders of the porch list in file order while the state is still
    // "loading".
    ASSERT_EQ(keeper->GetQueueLength(), 2u);
    EXPECT_EQ(keeper->GetQueue()[0]->name, "porch_a");
    EXPECT_EQ(Var(kLoadState), "loading");
    EXPECT_EQ(session.GetState(), LevelSession::State::LoadingResources);

    while (Var(kLoadState) == "loading" && keeper->GetStep() < 1000) Frame();
    EXPECT_EQ(Var(kLoadState), "loaded");
    EXPECT_EQ(session.GetState(), LevelSession::State::ResourcesReady);
    EXPECT_TRUE(keeper->IsLoaded());
    // Getting the default shader back would mean that the last entry of the list was not really
    // loaded.
    EXPECT_NE(keeper->GetShader("porch_b"), keeper->GetDefaultShader());
    // Done: further frames leave it alone.
    const uint32_t step = keeper->GetStep();
    Frame();
    EXPECT_EQ(keeper->GetStep(), step);

    // Asked again for another place: a new keeper with that place's lists.
    Current().SetCurrentLocation(LevelLocation{0, 1});
    variables.SetVar(kLoadState, "can_load");
    Frame();
    ASSERT_NE(session.GetKeeper(), nullptr);
    EXPECT_EQ(loading->GetKeeper(), session.GetKeeper());
    ASSERT_EQ(session.GetKeeper()->GetQueueLength(), 1u);
    EXPECT_EQ(session.GetKeeper()->GetQueue()[0]->name, "hall_a");
    EXPECT_FALSE(session.GetKeeper()->HasModel("porch_a"));
}

TEST_F(LevelHandlersTest, TheDevelopersStartPlaceOnAFirstStart) {
    struct Case {
        const char* name;
        // No value means that no file is written, which is a different case from an empty file.
        std::optional<std::string> file;
        bool bonusProfile;
        bool firstStart;
        int32_t chapter;
        LevelLocation location;
        bool bonusUnlocked;
        // The message of the expected abort, or null when the frame has to go through.
        const wchar_t* abort;
    };
    // Line breaks after the name are dropped, and a text with nothing else counts as no name. A
    // bonus place also switches the chapter and unlocks the bonus: "qk_pond" gives chapter 1 at
    // {1, 1}.
    const Case cases[] = {
        {"a main place", "jx_hall", false, true, 0, {0, 1}, false, nullptr},
        {"a final line break", "jx_hall\r\n", false, true, 0, {0, 1}, false, nullptr},
        {"a bonus place", "qk_pond\n", false, true, 1, {1, 1}, true, nullptr},
        {"empty", "", false, true, 0, {0, 0}, false, nullptr},
        {"blanks only", " \r\n", false, true, 0, {0, 0}, false, nullptr},
        {"no file", std::nullopt, false, true, 0, {0, 0}, false, nullptr},
        {"a bonus profile ignores it", "jx_hall", true, true, 1, {0, 0}, false, nullptr},
        {"not a first start", "jx_hall", false, false, 0, {0, 0}, false, nullptr},
        {"an unknown place", "jx_attic", false, true, 0, {0, 0}, false, L"Can't find level by place name 'jx_attic'!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = world.engine.DataPath() + "/start_location.txt";
        // The file of the row before is still on disk; without this the "no file" row would read
        // the blanks written by "blanks only".
        std::remove(file.c_str());
        if (c.file) world.Write("start_location.txt", *c.file);
        Profile& profile = Current();
        // All rows share one profile, so what an earlier row changed is set back; bonusUnlocked,
        // for one, is true after the bonus place.
        profile.mainChapter.location = {};
        profile.bonusChapter.location = {};
        profile.bonusUnlocked = false;
        profile.currentChapter = c.bonusProfile ? Profile::BonusChapter : Profile::MainChapter;
        profile.firstStart = c.firstStart;
        variables.SetVar(kLoadState, "can_load");
        if (c.abort) {
            // The error has to come out of Frame itself. Reaching the line after it means that the
            // unknown place was accepted.
            try {
                Frame();
                ADD_FAILURE() << "the place was taken";
            } catch (const Kestrix::FatalError& error) {
                EXPECT_EQ(error.GetMessage(), c.abort);
            }
            continue;
        }
        Frame();
        // The start place is used once: after this frame the profile no longer counts as a first
        // start, whether a file was there or not.
        EXPECT_FALSE(profile.firstStart);
        EXPECT_EQ(profile.currentChapter, c.chapter);
        EXPECT_TRUE(profile.GetCurrentEdition().location == c.location);
        EXPECT_EQ(profile.bonusUnlocked, c.bonusUnlocked);
        // The keeper is filled for the place the profile now stands on.
        const size_t lists = c.location.stageIndex == 1 ? 0u : c.location.levelIndex == 1 ? 1u : 2u;
        EXPECT_EQ(session.GetKeeper()->GetQueueLength(), lists);
    }
}

// What the scripts or the frame loop do before a frame, the controller's
// calls in it, and what the scripts read after it.
struct Row {
    const char* name;
    std::function<void(LevelHandlersTest&)> before;
    std::vector<std::string> calls;
    std::vector<std::pair<const char*, const char*>> variables;
    int32_t logicState;
    LevelSession::State session;
};

TEST_F(LevelHandlersTest, ALevelFromItsCreationToTheMenu) {
    const auto set = [](const char* name, const char* value) {
        return [name, value](LevelHandlersTest& t) { t.variables.SetVar(name, value); };
    };
    // Sets the state on the controller itself, where 0 goes with "game", 1 with "pause" and 2 with
    // an ended level. A pause that starts here is told to the scripts with "instant_show"; one
    // that the scripts ask for through the variable leaves the window state alone.
    const auto logicState = [](int32_t state) {
        return [state](LevelHandlersTest& t) { t.factory.last->SetState(state); };
    };
    // The key is passed on to the scripts just while the level runs and no ALT is held; in a
    // pause, or together with ALT, the variable stays empty.
    const auto escape = [](bool alt) {
        return [alt](LevelHandlersTest& t) {
            t.world.Press("ESCAPE");
            if (alt) t.world.Press("RALT", true, false);
        };
    };
    const char* const state = "_engine_game_logic_state";
    const char* const escapeVar = "_gl_is_escape_pressed";
    // Used for the last row, after which there is no controller whose state could be read.
    const int32_t any = -1;
    // The level's resources, which go when it is destroyed into the menu.
    LoadKeeper();
    ASSERT_NE(session.GetKeeper(), nullptr);
    // The rows build on each other and cannot be reordered: each plays one frame on what the row
    // before left. The controller needs two load steps, so the "create" frame does the first, and
    // the "loaded" frame does the second and goes straight on to the first update.
    const Row rows[] = {
        {"create", set("_engine_create_game_logic", "1"), {"create jx_porch", "load"},
         {{"_engine_create_game_logic", ""}, {state, ""}, {"_engine_is_game_logic_loaded", ""}}, 0, LevelSession::State::LoadingLevel},
        {"loaded", {}, {"load", "update"},
         {{state, "game"}, {"_engine_is_game_logic_loaded", "1"}, {"_engine_destroy_main_menu", "1"}}, 0, LevelSession::State::Running},
        {"running", {}, {"update"}, {{state, "game"}}, 0, LevelSession::State::Running},
        {"focus lost", logicState(1), {"update"}, {{state, "pause"}, {"_engine_pause_window_state", "instant_show"}}, 1, LevelSession::State::Running},
        {"paused", set("_engine_pause_window_state", ""), {"update"}, {{state, "pause"}, {"_engine_pause_window_state", ""}}, 1, LevelSession::State::Running},
        {"ESCAPE in the pause", escape(false), {"update"}, {{escapeVar, ""}}, 1, LevelSession::State::Running},
        {"resumed by the scripts", set(state, "game"), {"update"}, {{state, "game"}}, 0, LevelSession::State::Running},
        {"ESCAPE with ALT", escape(true), {"update"}, {{escapeVar, ""}}, 0, LevelSession::State::Running},
        {"ESCAPE", escape(false), {"update"}, {{escapeVar, "1"}}, 0, LevelSession::State::Running},
        {"paused by the scripts", set(state, "pause"), {"update"}, {{state, "pause"}, {"_engine_pause_window_state", ""}}, 1, LevelSession::State::Running},
        {"waiting", {}, {"update"}, {{state, "pause"}}, 1, LevelSession::State::Running},
        {"resumed", set(state, "game"), {"update"}, {{state, "game"}}, 0, LevelSession::State::Running},
        {"the level ends", logicState(2), {"update"},
         {{"_engine_game_logic_destroying_state", "start"}, {"_engine_recreate_game_logic", "1"},
          {"_engine_is_main_menu", ""}, {"main_menu_credits_window_state", ""}}, 2, LevelSession::State::Ended},
        {"an ended level is not run", {}, {}, {}, 2, LevelSession::State::Ended},
        {"the next level",
         [](LevelHandlersTest& t) {
             // Emptied by hand in the place of the scripts. Left at "1", it would spoil the "game
             // ends" row, which expects that no further level is asked for.
             t.variables.SetVar("_engine_recreate_game_logic", "");
             // Emptied too, so the "start" expected when the game ends has to be written anew.
             t.variables.SetVar("_engine_game_logic_destroying_state", "");
             // The new place must stand before the creation is asked for. The ended porch level is
             // still in the slot and is deleted in the same frame, just before the hall level is
             // made.
             t.Current().SetCurrentLocation(LevelLocation{0, 1});
             t.variables.SetVar("_engine_create_game_logic", "1");
         },
         {"delete jx_porch", "create jx_hall", "load"}, {{state, "game"}}, 0, LevelSession::State::LoadingLevel},
        {"the next level loaded", {}, {"load", "update"}, {{state, "game"}}, 0, LevelSession::State::Running},
        {"the game ends",
         [](LevelHandlersTest& t) {
             // With completed set, the same state 2 leads to the credits and the congratulation
             // window and not to the next level.
             t.factory.last->completed = true;
             t.factory.last->SetState(2);
         },
         {"update"},
         {{"_engine_game_logic_destroying_state", "start"}, {"main_menu_window_state", "hide"},
          {"main_menu_credits_window_state", "show"}, {"_show_congrats_window", "congrats_window_jx"},
          {"_engine_is_main_menu", "1"}, {"_engine_recreate_game_logic", ""}}, 2, LevelSession::State::Ended},
        {"destroyed into the menu",
         [](LevelHandlersTest& t) {
             // A picture of the level let go of: its pixel array is kept to lend on.
             Kestrix::Image().Create(512, 512, 32, true);
             // Without spare bytes at this point the check for 0 after the rows would prove
             // nothing.
             ASSERT_GT(Kestrix::SpareImageArrayBytes(), 0u);
             // Emptied first, so the "1" read after the frame has to come from the destruction.
             t.variables.SetVar("_engine_create_main_menu", "");
             t.variables.SetVar("_engine_destroy_game_logic", "1");
         },
         {"delete jx_hall"},
         {{"_engine_destroy_game_logic", ""}, {state, "loading"}, {"_engine_create_main_menu", "1"}}, any, LevelSession::State::Empty},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.before) row.before(*this);
        Frame();
        // Taking the log empties it, so each row is compared with the calls of its own frame
        // alone.
        EXPECT_EQ(factory.Take(), row.calls);
        for (const auto& [name, value] : row.variables) EXPECT_EQ(Var(name), value) << name;
        EXPECT_EQ(session.GetState(), row.session);
        if (row.logicState != any) {
            ASSERT_NE(session.GetController(), nullptr);
            EXPECT_EQ(session.GetController()->GetState(), row.logicState);
        }
    }
    EXPECT_EQ(session.GetController(), nullptr);
    EXPECT_EQ(session.GetKeeper(), nullptr);
    // Given back with the level.
    EXPECT_EQ(Kestrix::SpareImageArrayBytes(), 0u);
    // The level handler has its own view of the running level and must drop it along with the
    // session's.
    EXPECT_EQ(level->GetRunning(), nullptr);
    EXPECT_FALSE(level->IsLoaded());
}

// Scripts may ask for the next place's loading while the finished level is
// still in the slot: it goes, saving itself, before its keeper does, and the
// level handler no longer holds it.
TEST_F(LevelHandlersTest, LoadingTheNextPlaceDeletesALevelLeftInTheSlotBeforeItsKeeper) {
    LoadKeeper();
    variables.SetVar("_engine_create_game_logic", "1");
    // The first frame creates the level and loads once, the second loads again and updates, the
    // third just updates.
    for (int frame = 0; frame < 3; ++frame) Frame();
    ASSERT_NE(level->GetRunning(), nullptr);
    factory.last->SetState(2);
    Frame();
    EXPECT_EQ(Var("_engine_recreate_game_logic"), "1");
    // Throws away the calls so far, so the next check sees nothing but the deletion.
    factory.Take();

    Current().SetCurrentLocation(LevelLocation{0, 1});
    variables.SetVar(kLoadState, "can_load");
    Frame();
    // The line has no " after its keeper" at its end, which shows that the controller went while
    // its own keeper was still in the session.
    EXPECT_EQ(factory.Take(), std::vector<std::string>{"delete jx_porch"});
    EXPECT_EQ(session.GetController(), nullptr);
    EXPECT_EQ(level->GetRunning(), nullptr);
    EXPECT_FALSE(level->IsLoaded());
    EXPECT_EQ(Var("_engine_game_logic_state"), "loading");
    EXPECT_EQ(session.GetState(), LevelSession::State::LoadingResources);

    while (Var(kLoadState) != "loaded" && session.GetKeeper()->GetStep() < 1000) Frame();
    variables.SetVar("_engine_create_game_logic", "1");
    for (int frame = 0; frame < 3; ++frame) Frame();
    // Three frames again: "create" with "load", then "load" with "update", then "update".
    EXPECT_EQ(factory.Take(), (std::vector<std::string>{"create jx_hall", "load", "load", "update", "update"}));
    EXPECT_EQ(level->GetRunning(), factory.last);
    EXPECT_EQ(Var("_engine_game_logic_state"), "game");
}

TEST_F(LevelHandlersTest, TheControllerIsMadeOfTheProfilesPlaceAndTheGamesParts) {
    LoadKeeper();
    // The keeper was filled for the porch, but the place is changed before the creation. The
    // controller gets the hall level, so its level comes from the profile and its keeper from
    // whatever the session holds.
    Current().SetCurrentLocation(LevelLocation{0, 1});
    variables.SetVar("_engine_create_game_logic", "1");
    Frame();
    const TheGame::LevelLogicParts& parts = factory.parts;
    EXPECT_EQ(parts.level, levels.GetLevel(LevelLocation{0, 1}));
    EXPECT_EQ(parts.stage, levels.stages[0].get());
    EXPECT_EQ(parts.profile, &Current());
    EXPECT_EQ(parts.levelKeeper, session.GetKeeper());
    EXPECT_EQ(parts.gui, gui.get());
    EXPECT_EQ(parts.levels, &levels);
    EXPECT_EQ(parts.bottomWindow, gui->GetMountWindow(TheGame::MountGameLogicBottom));
    EXPECT_EQ(parts.upperWindow, gui->GetMountWindow(TheGame::MountGameLogicUpper));
    EXPECT_EQ(session.GetController(), factory.last);
    // Without the menu button in its place ESCAPE opens nothing.
    Frame();
    // The frame before this did the second load step, so the level is running and ESCAPE would
    // count if the button were in its place.
    gui->SetMenuButtonOut(true);
    Frame([this] { world.Press("ESCAPE"); });
    EXPECT_EQ(Var("_gl_is_escape_pressed"), "");
}

}  // namespace
