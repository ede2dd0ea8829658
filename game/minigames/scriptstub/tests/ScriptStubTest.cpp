// The script stub on a place played frame by frame: the level's variable
// completes it (any text, whatever blocks the input), a click on the scene's
// "solve" layer does it through the scene's script, a skip writes "1", and a
// skipped stub saved into the chapter comes back skipped, never solved.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/scriptstub/Gameplay.h"
#include "questengine/minigames/MiniGameStateKeeper.h"
#include "questengine/minigames/MiniGamesFactoryBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/progress/EditionState.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ScriptStubTesting {

using Gameplay = TheGame::ScriptStubMiniGame::Gameplay;
using MiniGameTests::Chapter;

// The lever is solved by a click on "solve" while it is shown.
const char* const kPlace =
    "<place><layers><lever size='20 20'><solve size='10 10' position='5 5'/></lever></layers><maps/>"
    "<scripts><script file_name='place.lua'/></scripts></place>";
const char* const kPlaceScript =
    "function update(scene)\n"
    "  if scene:is_clicked_on_layer('lever/solve') then scene:set_var('lever_solved', '1') end\n"
    "end\n"
    "function ON_MINI_GAME_COMPLETE_lever(scene)\n"
    "  local calls = scene:get_var('completions')\n"
    "  scene:set_var('completions', tostring((tonumber(calls) or 0) + 1))\n"
    "end\n";
const char* const kLevel =
    "<level><mini_games>"
    "<lever type='script_stub' complete_mini_game_variable='lever_solved'/>"
    "<mute type='script_stub'/>"
    "<gate type='script_stub' complete_mini_game_variable='gate_open'/>"
    "</mini_games></level>";
const char* const kCompleted = "_complete_mini_game-lever";


class ScriptStubTest : public ::testing::Test {
protected:
    ScriptStubTest() {
        world.AddPlace(kPlace, kPlaceScript);
        world.SetLevel(kLevel);
    }

    std::unique_ptr<QuestEngine::MiniGamesManager> Manager(Chapter& chapter) {
        auto manager = std::make_unique<QuestEngine::MiniGamesManager>(
            world.scene.keeper.get(), nullptr, world.level.get(), factory, world.scene.keeper.get(), world.variables,
            *world.group, nullptr, world.scene.textTool.get(), chapter);
        manager->RegisterMiniGame(nullptr, world.place, "lever", world.place->GetLayer("lever"));
        return manager;
    }
    // A frame of the level: the scenes, then the mini-games.
    void Frame(QuestEngine::MiniGamesManager& manager, bool blocked = false) {
        world.Step();
        manager.Update(blocked, false, false, QuestTests::ThisFrame());
    }
    void ShowLever(bool shown) {
        Kestrix::GUIWindow* window = world.place->GetLayer("lever")->GetWindow();
        window->visible = shown;
        window->UpdateVisibility();
    }
    std::string Var(const std::string& name) const { return world.variables.GetVar(name); }
    std::wstring ProfileFolder() const { return Kestrix::FromUtf8(world.scene.engine.DataPath()) + L"\\anna"; }
    std::string Disk(const std::string& file) const {
        return world.scene.engine.DataPath() + "/anna/jx/lever/" + file;
    }

    MiniGameTests::MiniGameWorld world;
    MiniGameTests::OneGameFactory<Gameplay> factory;
};

TEST_F(ScriptStubTest, TheVariableCompletesTheStubWhateverItsText) {
    const struct {
        const char* label;
        const char* before;  // the variable when the game opens
        bool blocked;
        bool completes;
    } cases[] = {
        {"empty", "", false, false},
        {"0", "0", true, true},
        {"1", "1", false, true},
        {"any text", "solved at last", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        world.variables.SetVar("lever_solved", c.before);
        world.scene.ClearLog();
        Gameplay stub(world.Context("lever", "lever"));
        EXPECT_EQ(world.scene.Messages(Kestrix::MessagePlain), std::vector<std::wstring>{L"SCRIPT STUB TEST"});
        EXPECT_TRUE(stub.IsSkipAllowed());
        EXPECT_FALSE(stub.HasOwnCursor());
        stub.Refresh(c.blocked, QuestTests::ThisFrame());
        EXPECT_EQ(stub.IsCompleted(), c.completes);
        EXPECT_FALSE(stub.WasSkipped());
        EXPECT_EQ(stub.IsSkipAllowed(), !c.completes);
        EXPECT_EQ(Var("lever_solved"), c.completes ? "1" : "");
    }
    // A variable no script has written yet is made, empty.
    Gameplay gate(world.Context("gate", "lever"));
    EXPECT_TRUE(world.variables.HasVar("gate_open"));
    gate.Refresh(false, QuestTests::ThisFrame());
    EXPECT_FALSE(gate.IsCompleted());
}

TEST_F(ScriptStubTest, AClickOnTheSolveLayerCompletesItOnceThroughTheScript) {
    Chapter chapter(ProfileFolder());
    auto manager = Manager(chapter);
    ShowLever(false);
    Frame(*manager);
    ShowLever(true);
    Frame(*manager);
    ASSERT_NE(manager->GetOpenMiniGame(), nullptr);
    // Frames without the click leave it open.
    for (int frame = 0; frame < 3; ++frame) Frame(*manager);
    EXPECT_FALSE(manager->GetOpenMiniGame()->IsCompleted());
    EXPECT_EQ(Var(kCompleted), "");

    // The scripts see the layer under the cursor as the last frame left it.
    world.scene.Cursor(10, 10);
    Frame(*manager);
    world.scene.Cursor(10, 10, true, true);
    Frame(*manager);
    world.scene.Cursor(10, 10);
    EXPECT_EQ(Var("lever_solved"), "1");
    EXPECT_TRUE(manager->GetOpenMiniGame()->IsCompleted());
    EXPECT_FALSE(manager->GetOpenMiniGame()->WasSkipped());
    EXPECT_EQ(Var(kCompleted), "1");
    EXPECT_EQ(Var("completions"), "1");

    // Opened again from the kept state: finished, not completed a second time.
    ShowLever(false);
    Frame(*manager);
    ShowLever(true);
    Frame(*manager);
    ASSERT_NE(manager->GetOpenMiniGame(), nullptr);
    EXPECT_TRUE(manager->GetOpenMiniGame()->IsCompleted());
    EXPECT_EQ(Var("completions"), "1");
}

TEST_F(ScriptStubTest, ASkippedStubComesBackSkippedAndIsNeverReportedSolved) {
    {
        Chapter chapter(ProfileFolder());
        auto manager = Manager(chapter);
        Frame(*manager);
        QuestEngine::MiniGameBase* stub = manager->GetOpenMiniGame();
        ASSERT_NE(stub, nullptr);
        stub->Complete(true);
        EXPECT_TRUE(stub->IsCompleted());
        EXPECT_TRUE(stub->WasSkipped());
        EXPECT_FALSE(stub->IsSkipAllowed());
        EXPECT_EQ(Var("lever_solved"), "1");
        for (int frame = 0; frame < 3; ++frame) Frame(*manager);
        EXPECT_EQ(Var(kCompleted), "");
        // Leaving the level keeps the state; the chapter's save writes it.
        manager.reset();
        chapter.edition.WriteMiniGameStates();
    }
    EXPECT_EQ(TestSupport::ReadFile(Disk("base_info.mgs")), std::string("\1\0\1", 3));
    EXPECT_EQ(TestSupport::ReadFile(Disk("minigame.mgs")), std::string(4, '\0'));

    // A new session: the state comes from the disk while the variable still says "1".
    Chapter chapter(ProfileFolder());
    auto manager = Manager(chapter);
    for (int frame = 0; frame < 3; ++frame) Frame(*manager);
    QuestEngine::MiniGameBase* stub = manager->GetOpenMiniGame();
    ASSERT_NE(stub, nullptr);
    EXPECT_TRUE(stub->IsCompleted());
    EXPECT_TRUE(stub->WasSkipped());
    EXPECT_FALSE(stub->IsSkipAllowed());
    EXPECT_EQ(Var(kCompleted), "");
    for (const std::wstring& error : world.scene.Messages(Kestrix::MessageError))
        ADD_FAILURE() << Kestrix::ToNarrow(error);
}

TEST_F(ScriptStubTest, AStubWithoutItsVariableAbortsNamingTheGame) {
    const size_t windows = world.place->GetLayer("lever")->GetWindow()->GetChildren().size();
    EXPECT_EQ(TestSupport::AbortText([&] { Gameplay stub(world.Context("mute", "lever")); }),
              L"Mini game 'mute' of type 'script_stub' has no 'complete_mini_game_variable' in levels.xml!");
    // The window the base made went with the game.
    EXPECT_EQ(world.place->GetLayer("lever")->GetWindow()->GetChildren().size(), windows);
}

}  // namespace ScriptStubTesting
