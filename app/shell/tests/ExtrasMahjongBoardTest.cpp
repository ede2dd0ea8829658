// The extras' mahjong boards as the game makes them: the shipped boards 1
// and 2 opened by the request the extras window writes, cleared by clicks
// on the pairs the hints name, each counted once in the window and the
// profile.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/handlers/ExtrasMahjongBoard.h"
#include "game/shell/handlers/GameHandlerGameExtras.h"
#include "game/shell/handlers/MainMenuView.h"
#include "gametools/DataKeeper.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TheGame::Mahjong::Gameplay;

// Runs the menu scene and the extras handler over one shared variable manager. The test writes
// request variables, the handler answers them by making or dropping a board, and the results are
// read back from the variables and the profile. Both boards run on the same handler and profile,
// so the second one's count builds on the first's.
TEST(ExtrasMahjongBoardTest, TheShippedBoardsAreClearedByClicksAndCountOneThenTwo) {
    SceneTests::SceneTestWorld world(SceneTests::SampleDataScreen(KX_SAMPLE_DATA_ROOT));
    KX_REQUIRE_OPENGL(world.GetDevice());
    Kestrix::SetRandomSeed(1235);
    world.keeper->LoadResources("data\\mahjong\\resources.xml", true);
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<SceneTools::ScenePlayer> menu = world.OpenScene("data\\ui\\main_menu_loaded_qk.xml", &variables);
    ASSERT_TRUE(menu);
    // The menu's own pictures are not what this looks at.
    world.ClearLog();
    // The view asks for the scene through a lambda that holds a reference to the menu pointer, so
    // the pointer must outlive the view.
    TheGame::MainMenuView view{[&menu] { return menu.get(); }, [] { return false; }, [] { return false; }};

    TestSupport::TempDir save;
    TheGame::ProfileManager profiles(Kestrix::FromUtf8(save.Path()));
    profiles.LoadProfiles();
    profiles.currentProfile = profiles.CreateProfile(L"Anna");
    auto& profile = *TheGame::CurrentGameProfile(&profiles);

    TheGame::GameHandlerGameExtras extras(
        &profiles, &view, world.textTool.get(), nullptr, &variables, TheGame::ExtrasDesktop(),
        TheGame::MakeExtrasMahjongBoards({world.keeper.get(), world.textTool.get(), &variables, nullptr}));
    variables.SetVar("_is_in_extras_window", "1");
    // The logos have handed over, so the menu's script takes the request
    // and shows the extras window it asks for.
    variables.SetVar("_activate_main_menu", "1");
    menu->Start();
    // The menu's script runs before the handler, so a variable it writes is seen in the same
    // frame. The cursor is reset last, so a click set before the call lasts one frame.
    auto frame = [&](float seconds) {
        world.BeginFrame(seconds);
        menu->Update(TestSupport::ThisFrame());
        extras.Process(QuestTests::ThisFrame());
        world.Cursor(0.0f, 0.0f, false, false);
    };
    frame(0.1f);

    // The count is compared as padded text in the variable and as a number in the profile: "02"
    // there is 2 here.
    const struct {
        const char* board;
        int tiles;
        const char* counted;
    } boards[] = {{"1", 24, "01"}, {"2", 36, "02"}};
    for (const auto& b : boards) {
        SCOPED_TRACE(b.board);
        // Emptied first, so that the "1" expected at the end has to come from this board and not
        // the one before.
        variables.SetVar("_extras_complete_mahjong", "");
        variables.SetVar("_extras_start_mahjong", b.board);
        frame(0.1f);
        auto* board = dynamic_cast<TheGame::ExtrasMahjongBoard*>(extras.GetMahjong());
        ASSERT_NE(board, nullptr);
        Gameplay& game = board->GetGame();
        EXPECT_TRUE(game.IsExtrasMode());
        EXPECT_EQ(game.GetTileCount(), b.tiles);
        int pairs = 0;
        // The bound keeps a board that never clears from hanging the test: 400 steps of 0.25 are
        // 100 seconds of game time.
        for (int step = 0; step < 400 && !game.IsBoardCleared(); ++step) {
            // Outside the playing state only time passes. Once half the tiles' number of pairs is
            // clicked, 12 for 24 tiles, no more hints are asked for while the board finishes.
            if (game.GetPlayState() == TheGame::Mahjong::Playing && pairs < b.tiles / 2) {
                std::vector<QuestEngine::AlternativeHintTarget> hints;
                game.GetHintTargets(hints);
                ASSERT_EQ(hints.size(), 2u) << "no free pair after " << pairs << " pairs";
                for (const auto& hint : hints) {
                    world.Cursor(hint.x + 28.0f, hint.y + 34.0f, true, true);
                    // Zero seconds, so both tiles of a pair are clicked at the same game time; the
                    // longer frame after the pair moves the board on.
                    frame(0.0f);
                }
                ++pairs;
            }
            frame(0.25f);
        }
        EXPECT_EQ(pairs, b.tiles / 2);
        EXPECT_EQ(variables.GetVar("_extras_complete_mahjong"), "1");
        EXPECT_EQ(variables.GetVar("_extras_completed_mahjong_count"), b.counted);
        EXPECT_EQ(profile.extrasMahjongProgress, std::stoi(b.counted));
        // The window closes the board by clearing its request.
        variables.SetVar("_extras_start_mahjong", "");
        // The handler sees the emptied request in this frame, so the next board starts with none
        // open.
        frame(0.1f);
        EXPECT_FALSE(extras.HasMahjong());
    }
    const std::vector<std::wstring> errors = world.Messages(Kestrix::MessageError);
    EXPECT_TRUE(errors.empty()) << Kestrix::ToUtf8(errors.empty() ? L"" : errors.front());
}

}  // namespace
