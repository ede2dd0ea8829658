// The front-end handlers over the GUI scene and the main menu: the exact
// exit request, a build and a deletion asked in one frame, the difficulty
// saved from the GUI scene, the cursor's controls in the first frame, the
// music over a recording music box, more games over a recording opener,
// and the logos and credits handlers on a stepped clock.

#include "engine/Engine.h"
#include "engine/core/Config.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/MusicManager.h"
#include "game/shell/handlers/GameHandlerGameCredits.h"
#include "game/shell/handlers/GameHandlerGameCursor.h"
#include "game/shell/handlers/GameHandlerGameExit.h"
#include "game/shell/handlers/GameHandlerGameUI.h"
#include "game/shell/handlers/GameHandlerLogos.h"
#include "game/shell/handlers/GameHandlerMainMenu.h"
#include "game/shell/handlers/GameHandlerMoreGames.h"
#include "game/shell/handlers/GameHandlerSounds.h"
#include "game/shell/tests/ShellWorld.h"
#include "gametools/MusicBox.h"
#include "gametools/Playlist.h"
#include "scenetools/ScenePlayer.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ShellTests::ShellWorld;

// Only the exact text "1" may ask the engine to exit. The one accepted value stands last in the
// table, so every refusal before it is checked while no earlier round has asked for an exit.
TEST(ShellHandlersTest, OnlyTheExactOneEndsTheProgram) {
    ShellWorld shell;
    TheGame::GameHandlerGameExit exit(nullptr, shell.gui.get());
    // The near misses matter most: "1 " with a trailing blank shows that the value is not trimmed,
    // and "true" that it is not read as a boolean word.
    const std::pair<const char*, bool> cases[] = {{"", false}, {"1 ", false}, {"true", false}, {"0", false},
                                                  {"1", true}};
    for (const auto& c : cases) {
        // Set anew in every round, before the handler runs, so all five values start from the same
        // command state.
        shell.world.config.SetCommandDone("exit", true);
        shell.variables.SetVar("_engine_game_exit", c.first);
        exit.Process(QuestTests::ThisFrame());
        EXPECT_EQ(Kestrix::Engine::IsExitRequested(), c.second) << "'" << c.first << "'";
        // Never emptied: it asks again every frame.
        EXPECT_EQ(shell.Var("_engine_game_exit"), c.first);
    }
    EXPECT_EQ(exit.GetName(), "GameHandlerGameExit");
}

// When both requests stand in the same frame the build wins, and the deletion stays in its
// variable until the next Process call. Each request is emptied only when it is carried out, so
// neither is lost.
TEST(ShellHandlersTest, ABuildAndADeletionInOneFrameBuildNowAndDeleteNext) {
    ShellWorld shell;
    TheGame::GameHandlerMainMenu handler(shell.menu.get());
    handler.Process(QuestTests::ThisFrame());
    // The fixture comes with a menu already built. It has to go first, or the scene found after
    // the double request would prove nothing.
    shell.menu->Destroy();
    ASSERT_EQ(shell.menu->GetScene(), nullptr);

    shell.variables.SetVar("_engine_create_main_menu", "1");
    shell.variables.SetVar("_engine_destroy_main_menu", "1");
    handler.Process(QuestTests::ThisFrame());
    EXPECT_NE(shell.menu->GetScene(), nullptr);
    EXPECT_TRUE(shell.menu->IsJustBuilt());
    EXPECT_EQ(shell.Var("_engine_create_main_menu"), "");
    // Still "1": the deletion has not been dropped, only put off. The next call carries it out
    // without being asked again.
    EXPECT_EQ(shell.Var("_engine_destroy_main_menu"), "1");
    handler.Process(QuestTests::ThisFrame());
    EXPECT_EQ(shell.menu->GetScene(), nullptr);
    EXPECT_EQ(shell.Var("_engine_destroy_main_menu"), "");
    // Anything but "1" is no request.
    shell.variables.SetVar("_engine_create_main_menu", "yes");
    // The menu has no scene at this point, so a build wrongly started by "yes" would show at once.
    handler.Process(QuestTests::ThisFrame());
    EXPECT_EQ(shell.menu->GetScene(), nullptr);
}

// Two duties of one handler: it moves the GUI scene's clock on in each call, and it copies the
// difficulty variables into the profile's settings only when the save variable asks for it.
TEST(ShellHandlersTest, TheGUISceneUpdatesAndSavesTheDifficultyIntoTheProfile) {
    ShellWorld shell;
    TheGame::GameHandlerGameUI handler(shell.gui.get(), &shell.profiles, &shell.access);
    const float before = shell.gui->GetScene()->GetSceneTime();
    shell.world.BeginFrame(0.25f);
    handler.Process(QuestTests::ThisFrame());
    EXPECT_GT(shell.gui->GetScene()->GetSceneTime(), before);
    // A plain frame must not write to the profile; the count is the baseline for the single store
    // expected below.
    EXPECT_EQ(shell.access.stores, 0);

    shell.variables.SetVar("_difficulty_level_mode", "2");
    shell.variables.SetVar("_difficulty_level_hint", "normal");
    shell.variables.SetVar("_difficulty_level_skip", "inactive");
    shell.variables.SetVar("_difficulty_level_hos_penatly", "on");
    // The request comes after the four values, since one Process call reads them all. They travel
    // as text and arrive typed: "normal" becomes DifficultyNormal and "on" becomes true.
    shell.variables.SetVar("_difficulty_level_save_state_pls", "1");
    handler.Process(QuestTests::ThisFrame());
    EXPECT_EQ(shell.access.difficulty.mode, "2");
    EXPECT_EQ(shell.access.difficulty.hintMode, QuestEngine::DifficultyNormal);
    EXPECT_EQ(shell.access.difficulty.skipMode, QuestEngine::DifficultyInactive);
    EXPECT_TRUE(shell.access.difficulty.hiddenObjectPenalty);
    EXPECT_EQ(shell.Var("_difficulty_level_save_state_pls"), "");
    // Exactly one store for one request. The emptied variable keeps the following frames from
    // storing again.
    EXPECT_EQ(shell.access.stores, 1);
}

// Constructing the handler makes no controls; the first Process call does, and the cursors
// described in the XML can be looked up by name afterwards.
TEST(ShellHandlersTest, TheCursorsAreMadeInTheFirstFrame) {
    ShellWorld shell;
    // Written before the cursor and its handler exist, so the description is there whenever they
    // read it. The sizes come in both spellings, '32 32' and '48x48'.
    shell.world.Write("data/cursors/cursors.xml", "<cursors><default size='32 32'/><click size='32 32'/>"
                                                  "<hand size='48x48'/></cursors>");
    TheGame::GUIGameCursor cursor(shell.world.keeper.get(), shell.gui->GetMountWindow(TheGame::MountCursor));
    TheGame::GameHandlerGameCursor handler(shell.gui.get(), &cursor);
    EXPECT_FALSE(handler.AreControlsCreated());
    shell.world.BeginFrame(0.1f);
    handler.Process(QuestTests::ThisFrame());
    EXPECT_TRUE(handler.AreControlsCreated());
    EXPECT_NE(cursor.GetCursorInfo("hand"), nullptr);
}

// Drives the handler through a menu that has just been built, then through a level that names its
// own playlist, and compares the switches written down by the recording box.
TEST(ShellHandlersTest, TheSoundsHandlerFollowsTheMenuAndTheLevel) {
    ShellWorld shell;
    // Both playlists hold one second of silence, so the test needs no sound files.
    shell.world.Write("data/audio/playlists.xml",
                      "<playlists><p name='main_menu_playlist' play_mode='loop'><silence duration='1'/></p>"
                      "<p name='jx_calm' play_mode='loop'><silence duration='1'/></p></playlists>");
    auto owned = std::make_unique<ShellTests::RecordingMusicBox>(shell.world.soundLibrary.get());
    owned->Load();
    // The handler takes the ownership below, so this plain pointer is the test's way to the
    // record. It is valid as long as the handler lives.
    ShellTests::RecordingMusicBox* box = owned.get();
    TheGame::MusicManager music;
    TheGame::GameHandlerSounds handler(shell.world.soundLibrary.get(), shell.menu.get(), shell.gui.get(), &music, std::move(owned));
    EXPECT_EQ(handler.GetMusicBox(), box);

    // The menu was just built: its music starts softly, once.
    handler.Process(QuestTests::ThisFrame());
    shell.menu->Update(QuestTests::ThisFrame());
    handler.Process(QuestTests::ThisFrame());
    // The whole list is compared, so a second start of the menu music in the second frame would
    // fail here.
    EXPECT_EQ(box->calls, std::vector<std::string>{"main_menu_playlist soft"});
    // A level loads: the menu goes, the level's playlist takes over.
    shell.menu->Destroy();
    music.playlistName = "jx_calm";
    handler.Process(QuestTests::ThisFrame());
    handler.Process(QuestTests::ThisFrame());
    // Stops the test before calls[1] is read from a list that is too short. Later switches are
    // allowed; only the second one is checked.
    ASSERT_GE(box->calls.size(), 2u);
    EXPECT_EQ(box->calls[1], "jx_calm soft");
    ASSERT_NE(box->GetCurrent(), nullptr);
    EXPECT_EQ(box->GetCurrent()->GetName(), "jx_calm");
    EXPECT_FALSE(handler.GetSelector().IsMenuMusicOn());
}

// Stands in for the system's opener: it notes each address and answers through a poll function.
// The returned opener keeps a pointer to this record, so the record must be declared before the
// handler that uses it and outlive it.
struct OpenerRecord {
    std::vector<std::string> opened;
    bool starts = true;
    TheGame::GameHandlerMoreGames::Opener Opener() {
        using Outcome = TheGame::GameHandlerMoreGames::Outcome;
        return [this](const std::string& address) {
            opened.push_back(address);
            // One frame before the outcome is known, as a watched opener.
            auto polls = std::make_shared<int>(0);
            // Copied when the address is opened, so `starts` has to be set before the request;
            // changing it later does not alter an outcome already under way.
            const bool opens = starts;
            return std::function<Outcome()>([polls, opens] {
                // The first poll raises the count to 1 and gives Pending; the second raises it to
                // 2 and gives Opened or Failed. The count is shared, so copies of the function go
                // on from the same number.
                return ++*polls < 2 ? Outcome::Pending : opens ? Outcome::Opened : Outcome::Failed;
            });
        };
    }
};

// Each refused file or name breaks one rule: the scheme, a blank within the address, the section,
// or a name that is more than a plain file name. A refusal opens nothing, yet still uses up the
// request.
TEST(ShellHandlersTest, MoreGamesOpensOnlyAWebAddressOfAPlainNamedLinkFile) {
    ShellWorld shell;
    shell.world.Write("more_games.url", "[InternetShortcut]\r\nURL=https://example.org/games\r\n");
    // Bare line feeds and blanks around the equals sign are accepted too; the address must come
    // out without them.
    shell.world.Write("plain_http.url", "[InternetShortcut]\nURL = http://example.org/\n");
    shell.world.Write("a_program.url", "[InternetShortcut]\r\nURL=file:///usr/bin/xterm\r\n");
    shell.world.Write("two_words.url", "[InternetShortcut]\r\nURL=https://example.org/ --option\r\n");
    shell.world.Write("other_section.url", "[Other]\r\nURL=https://example.org/\r\n");
    // A valid link in a real file, so "data\inner" can only be refused for its name and not
    // because the file is absent.
    shell.world.Write("data/inner.url", "[InternetShortcut]\r\nURL=https://example.org/inner\r\n");
    // A null `opened` means that no address may reach the opener.
    struct Case {
        const char* name;
        const char* opened;
    };
    const Case cases[] = {
        {"more_games", "https://example.org/games"},
        {"plain_http", "http://example.org/"},
        {"a_program", nullptr},
        {"two_words", nullptr},
        {"other_section", nullptr},
        {"missing", nullptr},
        {"data\\inner", nullptr},
        {"../more_games", nullptr},
        {"..", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenerRecord record;
        TheGame::GameHandlerMoreGames handler(shell.menu.get(), record.Opener());
        shell.variables.SetVar("_open_game_site", c.name);
        handler.Process(QuestTests::ThisFrame());
        // Comparing the full list also catches an address that is opened twice.
        EXPECT_EQ(record.opened, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
        EXPECT_EQ(shell.Var("_open_game_site"), "");
    }
    EXPECT_TRUE(shell.world.Logged(Kestrix::MessagePlain, L"Opening URL from file: more_games.url"));
    EXPECT_EQ(shell.Var("_open_game_site_failed"), "");

    // Without an opener on the machine, or without a browser, the menu hears
    // of it once the opener's outcome is known, and the log says why.
    OpenerRecord missing;
    // Has to come before the request, because the opener copies the flag when it is called.
    missing.starts = false;
    TheGame::GameHandlerMoreGames handler(shell.menu.get(), missing.Opener());
    shell.variables.SetVar("_open_game_site", "more_games");
    handler.Process(QuestTests::ThisFrame());
    // The opener's first answer is always Pending, so a failure cannot be reported in the frame
    // that asked.
    EXPECT_EQ(shell.Var("_open_game_site_failed"), "");
    handler.Process(QuestTests::ThisFrame());
    EXPECT_EQ(shell.Var("_open_game_site_failed"), "1");
    EXPECT_TRUE(shell.world.Logged(Kestrix::MessageError,
                                   L"\nGameHandlerMoreGames: could not open https://example.org/games: the desktop's "
                                   L"opener (xdg-open, of the xdg-utils package) could not be started or found no "
                                   L"web browser!"));
}

// First a menu that finds the skip file, where the sequence is done on construction; then a normal
// run, counted in frames until the menu is activated and until the cover is gone.
TEST(ShellHandlersTest, TheLogosHandlerSkipsWithTheMenusAndOtherwiseActivatesTheMenuAfterItsLogos) {
    {
        ShellWorld shell;
        shell.world.Write("data/ui/skip_menus.txt", "skip");
        shell.menu->Destroy();
        // A second menu is needed: the fixture built its own before the skip file was written.
        TheGame::GameMainMenu menu(shell.world.textTool.get(), &shell.variables, shell.world.soundLibrary.get(),
                                   &shell.profiles,
                                   shell.gui->GetMountWindow(TheGame::MountMainMenuBottom));
        EXPECT_TRUE(menu.AreMenusSkipped());
        EXPECT_EQ(shell.Var("_engine_skip_menus"), "1");
        TheGame::GameHandlerLogos logos(&menu, nullptr, shell.world.soundLibrary.get());
        EXPECT_EQ(logos.GetSequence().GetState(), TheGame::LogoDone);
        EXPECT_EQ(shell.Var("_activate_main_menu"), "1");
    }
    ShellWorld shell;
    TheGame::GameHandlerLogos logos(shell.menu.get(), nullptr, shell.world.soundLibrary.get());
    // No logo files: the empty cover fades out and in (0.5 s each), then thins out.
    int frames = 0;
    // The limit of 100 frames turns a sequence that never activates the menu into a failed count
    // instead of an endless loop.
    for (; frames < 100 && shell.Var("_activate_main_menu") != "1"; ++frames) {
        shell.world.BeginFrame(0.125f);
        logos.Process(QuestTests::ThisFrame());
    }
    // Two fades of 0.5 s take 8 steps of 0.125 s, and the ninth frame activates the menu. The step
    // is exact in binary, so no rounding shifts the count.
    EXPECT_EQ(frames, 9);
    for (frames = 0; frames < 100 && logos.GetSequence().GetState() != TheGame::LogoDone; ++frames) {
        shell.world.BeginFrame(0.125f);
        logos.Process(QuestTests::ThisFrame());
    }
    // Thinning out takes another 8 x 0.125 s = 1 s, counted from the activation.
    EXPECT_EQ(frames, 8);
}

// The roller lives just as long as the variable holds a value: none at first, one under the
// credits mount for "final", and none again once it is emptied.
TEST(ShellHandlersTest, TheCreditsHandlerRollsInTheGUISceneCreditsWindow) {
    ShellWorld shell;
    TheGame::GameHandlerGameCredits credits(shell.gui.get(), shell.world.textTool.get());
    credits.Process(QuestTests::ThisFrame());
    EXPECT_EQ(credits.GetSequence().GetRoller(), nullptr);
    shell.variables.SetVar("_is_in_credits_wnd", "final");
    credits.Process(QuestTests::ThisFrame());
    ASSERT_NE(credits.GetSequence().GetRoller(), nullptr);
    EXPECT_EQ(credits.GetSequence().GetRoller()->GetWindow()->GetParent(),
              shell.gui->GetMountWindow(TheGame::MountCredits));
    shell.variables.SetVar("_is_in_credits_wnd", "");
    credits.Process(QuestTests::ThisFrame());
    EXPECT_EQ(credits.GetSequence().GetRoller(), nullptr);
}

}  // namespace
