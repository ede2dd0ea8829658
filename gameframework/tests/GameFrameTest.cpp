// The game object's frame over fakes of the machine: when it runs whole,
// when it idles, when the level is paused, when the video mode is checked,
// and in which order the handlers run.

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/FrameInput.h"
#include "gameframework/GameLogicBase.h"
#include "gameframework/ProfileManagerBase.h"
#include "gameframework/handlers/GameHandlerBase.h"
#include "gameframework/handlers/GameHandlerOptionsBase.h"
#include "gameframework/handlers/GameHandlerSoundsBase.h"
#include "gameframework/tests/GameTestWorld.h"
#include "gametools/MusicBox.h"
#include "gametools/SoundLibrary.h"
#include "platform/system/System.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

using namespace FrameworkTests;
using GameFramework::GameLogicBase;

namespace {

// Notes its number each time it runs.
struct CountingHandler : GameFramework::GameHandlerBase {
    // The vector is borrowed, not owned. Several handlers can share one, and it then records the
    // order in which they ran.
    CountingHandler(std::vector<int>* calls, int number) : calls_(calls), number_(number) {}
    void Process(const Kestrix::FrameInput&) override { calls_->push_back(number_); }
    std::vector<int>* calls_;
    int number_;
};

// A state of the window, the machine and the device, with what the game must do in it.
struct WindowState {
    bool pauseOnNoFocus;
    bool focus;
    bool minimised;
    bool suspended;
    bool deviceUsable;
    // What the second frame does after the first, which always runs whole.
    bool secondRunsWhole;
    int32_t levelState;
};

// A frame runs whole when the machine is not suspended and either the pause setting is off or the
// window has focus, is not minimised and has a usable device. The third case shows how far the
// setting reaches: with it off, even a minimised window with an unusable device keeps the game
// running. Suspension alone overrides it, yet with the setting off it does not ask the level to
// pause.
TEST(GameFrame, WindowStateDecidesBetweenFullFrameWaitAndPause) {
    const WindowState cases[] = {
        {true, true, false, false, true, true, GameLogicBase::StateRunning},
        {false, false, false, false, true, true, GameLogicBase::StateRunning},
        {false, true, true, false, false, true, GameLogicBase::StateRunning},
        {true, false, false, false, true, false, GameLogicBase::StatePauseRequested},
        {true, true, true, false, true, false, GameLogicBase::StatePauseRequested},
        {true, true, false, true, true, false, GameLogicBase::StatePauseRequested},
        {true, true, false, false, false, false, GameLogicBase::StatePauseRequested},
        // A sleeping machine idles whatever the setting says.
        {false, true, false, true, true, false, GameLogicBase::StateRunning},
    };
    for (const WindowState& c : cases) {
        SCOPED_TRACE(testing::Message() << "pause " << c.pauseOnNoFocus << " focus " << c.focus << " minimised "
                                        << c.minimised << " suspended " << c.suspended << " device "
                                        << c.deviceUsable);
        GameWorld world;
        std::vector<int> calls;
        // This handler runs once in a whole frame and not at all in an idle one, so the length of
        // the list counts the whole frames.
        world.game->SetHandler(GameFramework::HandlerGameExit, std::make_unique<CountingHandler>(&calls, 1));
        world.game->GetLevelSession().StartLevel(std::make_unique<GameLogicBase>(nullptr, nullptr));
        Kestrix::Config::Get()->SetValueText("d_pause_on_no_focus", c.pauseOnNoFocus ? "1" : "0");
        // A first frame in the ordinary state, so that the state set below is a change.
        world.Frame();
        ASSERT_EQ(calls.size(), 1u);

        world.window->focus = c.focus;
        world.window->minimised = c.minimised;
        world.window->suspended = c.suspended;
        world.render->SetUsable(c.deviceUsable);
        world.Frame();
        EXPECT_EQ(calls.size(), 2u) << "the first frame of a new state runs whole";
        // The frame that first meets the new state does not wait either; idling begins with the
        // frame after it.
        EXPECT_EQ(world.window->waits, 0);
        world.Frame();
        // Three calls mean that all three frames ran whole. Two calls and one wait mean that the
        // last one idled.
        EXPECT_EQ(calls.size(), c.secondRunsWhole ? 3u : 2u);
        EXPECT_EQ(world.window->waits, c.secondRunsWhole ? 0 : 1);
        EXPECT_EQ(world.game->GetLevelSession().GetController()->GetState(), c.levelState);
    }
}

TEST(GameFrame, RestoringAMinimisedWindowPlaysOnInTheFrameOfTheRestore) {
    GameWorld world;
    std::vector<int> calls;
    world.game->SetHandler(GameFramework::HandlerGameExit, std::make_unique<CountingHandler>(&calls, 1));
    world.window->minimised = true;
    // The first minimised frame still runs whole and the second waits, which gives one call and
    // one wait.
    world.Frame();
    world.Frame();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(world.window->waits, 1);
    // The window comes back while the third frame pumps its messages. Whether to idle must
    // therefore be decided after the pump: the calls go from 1 to 2 and the waits stay at 1.
    // Decided earlier, the frame would still see a minimised window and wait once more.
    world.window->restoreOnPump = true;
    world.Frame();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(world.window->waits, 1);
    EXPECT_TRUE(world.game->IsPaused()) << "the paused flag stays until a frame finds the window active";
    world.Frame();
    EXPECT_FALSE(world.game->IsPaused());
}

// A first start, with no options file yet, has Wide on, and its options
// file keeps it on.
TEST(GameFrame, AFirstStartSavesWideOn) {
    GameWorld world;
    EXPECT_TRUE(Kestrix::Config::Get()->GetValues().widescreen);
    // Taking the game down writes the options file, so this has to come before the file is read.
    world.game.reset();
    const std::string options =
        TestSupport::ReadFile(world.folders.Dir().File("XDG_DATA_HOME") + "/Tovrin/Quorvane/Quorvane.ini");
    // The line breaks on both sides make this match a whole line, not a longer name or value that
    // merely contains the text.
    EXPECT_NE(options.find("\nv_widescreen 1\r\n"), std::string::npos) << options;
}

// A change of the window's mode reaches the check in the third frame after the command: the two
// frames before it leave the count at 0. The direct command is answered by the very next frame.
// Both commands end up marked as done, so the check is not repeated.
TEST(GameFrame, WindowModeChangeIsCheckedTwoFramesLaterAndADirectRequestInTheNext) {
    GameWorld world;
    Kestrix::Config* config = Kestrix::Config::Get();
    config->SetCommandDone("v_window_change_mode", false);
    world.Frame();
    world.Frame();
    EXPECT_EQ(world.render->modeChecks, 0);
    EXPECT_TRUE(config->IsCommandDone("v_window_change_mode"));
    world.Frame();
    EXPECT_EQ(world.render->modeChecks, 1);
    EXPECT_TRUE(config->IsCommandDone("g_update_video_mode"));

    config->SetCommandDone("g_update_video_mode", false);
    world.Frame();
    EXPECT_EQ(world.render->modeChecks, 2);
    world.Frame();
    EXPECT_EQ(world.render->modeChecks, 2);
}

// The check and the reset belong to one frame: the check finds a different mode and requests the
// change, and the same frame resets the device and clears the request. A request left standing
// would reset the device again in the next frame.
TEST(GameFrame, AModeChangeTheCheckFindsIsCarriedOutInTheSameFrame) {
    GameWorld world;
    Kestrix::Config* config = Kestrix::Config::Get();
    // A check that finds the mode as it is resets nothing.
    config->SetCommandDone("g_update_video_mode", false);
    world.Frame();
    EXPECT_EQ(world.render->modeChecks, 1);
    EXPECT_EQ(world.render->resets, 0);
    // Full screen toggled: the device is reset to the new mode at once, once.
    world.render->changeOnCheck = true;
    config->SetCommandDone("g_update_video_mode", false);
    world.Frame();
    EXPECT_EQ(world.render->resets, 1);
    EXPECT_FALSE(world.render->IsModeChangeRequested());
    world.Frame();
    EXPECT_EQ(world.render->resets, 1);
}

// Alt+Enter pressed again while the last switch is still under way is
// carried out once that one has been applied: two presses, two switches.
TEST(GameFrame, APressDuringAModeSwitchSwitchesAgainAfterIt) {
    GameWorld world;
    world.render->changeOnCheck = true;
    for (int frame = 0; frame < 12; ++frame) {
        // The second press comes one frame after the first, before the first switch has been
        // checked. The requests are counted rather than flagged, so it is not lost.
        if (frame == 0 || frame == 1) ++world.window->fullscreenToggleRequests;
        world.Frame();
    }
    // The first check sees full screen and the second the window again, so the presses were
    // carried out one after the other and not merged. Twelve frames are enough for both.
    EXPECT_EQ(world.render->checkedFullscreen, (std::vector<bool>{true, false}));
    EXPECT_EQ(world.render->resets, 2);
    EXPECT_EQ(world.window->fullscreenToggleRequests, 0u);
}

TEST(GameFrame, SixteenSlotsRunInOrderAndEmptyOnesAreSkipped) {
    GameWorld world;
    std::vector<int> calls;
    // The list has its full length from the start; setting a handler fills a place and does not
    // append one.
    ASSERT_EQ(world.game->GetHandlers().size(), 16u);
    // Handlers are set out of order; the places of those that come later stay empty.
    for (int slot = 16; slot >= 1; --slot) {
        // Leaves out 3, 6, 9, 12, 15 and 16, so there are gaps between handlers and at the end.
        // The numbers noted count from 1 and the slots from 0, hence the subtraction below.
        if (slot % 3 != 0 && slot != 16)
            world.game->SetHandler(GameFramework::HandlerSlot(slot - 1), std::make_unique<CountingHandler>(&calls, slot));
    }
    world.Frame();
    world.Frame();
    // The ten numbers that were set, in rising order although they were set in falling order: the
    // slot decides, not the time of setting. Two frames give the list twice.
    const std::vector<int> once = {1, 2, 4, 5, 7, 8, 10, 11, 13, 14};
    std::vector<int> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(calls, twice);
}

// A base handler can be run with no game around it and returns without doing anything that needs
// one.
TEST(GameFrame, BaseHandlersAnswerOverrideMe) {
    GameFramework::GameHandlerGameExitBase exitBase;
    exitBase.Process(Kestrix::FrameInput{});
    EXPECT_EQ(exitBase.GetName(), "override_me");
}

TEST(GameFrame, SaveFolderEndsInTheDistributorAndHoldsTheLogAboveIt) {
    GameWorld world;
    const std::wstring save = world.game->GetSaveFolder();
    EXPECT_EQ(save, GameFramework::GameBase::MakeSaveFolder(L"Tovrin", L"Quorvane") + L"\\testdist");
    // Taking the game down first makes sure that the options and the log are on disk. Both lie one
    // folder above the save folder, outside the distributor's part.
    world.game.reset();
    const std::string above = world.folders.Dir().File("XDG_DATA_HOME") + "/Tovrin/Quorvane/";
    EXPECT_FALSE(TestSupport::ReadFile(above + "Quorvane.ini").empty());
    EXPECT_FALSE(TestSupport::ReadFile(above + "Quorvane.html").empty());
}

// Saves killed before their rename left temporary files beside the options
// and the profiles' files; the next start removes them and nothing else:
// not the files they were to replace, not what was moved aside as corrupted,
// not a file of another name nor anything a link leads to.
TEST(GameFrame, LeftoversOfKilledSavesAreGoneAtTheNextStart) {
    // Writes a file and creates the folders above it. A failed assertion in here leaves only the
    // lambda, not the test.
    auto put = [](const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(Platform::CreateFolders(path.substr(0, path.find_last_of('/'))));
        TestSupport::WriteFile(path, bytes);
    };
    GameWorld world;
    world.UseProfile(L"Anna");
    // A real run supplies the files to be protected: the profile list and the profile's file here,
    // the options when the game is taken down.
    world.game->GetProfileManager()->SaveList();
    world.game.reset();
    const std::string above = world.folders.Dir().File("XDG_DATA_HOME") + "/Tovrin/Quorvane/";
    const std::string save = above + "testdist/";
    std::vector<std::string> saved, leftovers, kept;
    for (const char* name : {"Quorvane.ini", "testdist/profiles.pmf"}) saved.push_back(above + name);
    std::vector<std::wstring> found;
    Kestrix::ListFiles(Kestrix::FromUtf8(save + "profiles"), L".upf", false, found);
    ASSERT_EQ(found.size(), 1u);
    saved.push_back(Kestrix::ToNativePath(found[0]));
    // Dropping the four characters of ".upf" gives the folder of the same name beside the
    // profile's file, where its saved states are put.
    const std::string stem = saved.back().substr(0, saved.back().size() - 4);
    put(stem + "/jx/state.ffs", "chapter");
    saved.push_back(stem + "/jx/state.ffs");
    // Holds the contents in the order of the saved paths, so that both can be compared by index
    // after the restart.
    std::vector<std::string> before;
    for (const std::string& path : saved) {
        before.push_back(TestSupport::ReadFile(path));
        ASSERT_FALSE(before.back().empty()) << path;
        // Each saved file gets a half-written neighbour named after it with ".tmp" added.
        put(path + ".tmp", "half a save");
        leftovers.push_back(path + ".tmp");
    }
    // The temporary file of a save never finished, of a file not yet there.
    put(stem + "/jx/puzzle/base_info.mgs.tmp", "\1");
    leftovers.push_back(stem + "/jx/puzzle/base_info.mgs.tmp");
    // Near misses that must stay: a temporary file among the profiles moved aside, an ending that
    // only begins with ".tmp", a name that is nothing but the ending, and two files that do not
    // belong to a save of the options or the profiles.
    for (const char* name : {"testdist/profiles/corrupted/bea_123456/jx/state.ffs.tmp", "testdist/profiles/x.tmpl",
                             "testdist/profiles/.tmp", "notes.tmp", "Quorvane.html.tmp"})
        kept.push_back(above + name);
    for (const std::string& path : kept) put(path, "not ours");
    const TestSupport::TempDir elsewhere;
    elsewhere.Write("away/far.tmp", "not ours");
    const std::string outside = elsewhere.File("away/far.tmp");
    // One link leads to a folder holding a ".tmp" file, the other is itself named like a leftover.
    // The clean-up must neither go through the first nor remove the second or what it points to.
    ASSERT_EQ(symlink(elsewhere.File("away").c_str(), (save + "away").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (save + "link.tmp").c_str()), 0);

    // Starts the game again over the same folders; the removal happens during this start.
    world.Restart();
    for (const std::string& path : leftovers) EXPECT_FALSE(Platform::FileExists(path)) << path;
    for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(TestSupport::ReadFile(saved[i]), before[i]) << saved[i];
    for (const std::string& path : kept) EXPECT_EQ(TestSupport::ReadFile(path), "not ours") << path;
    EXPECT_EQ(TestSupport::ReadFile(outside), "not ours");
    // The link itself must still be there, not only the file it leads to.
    EXPECT_TRUE(Platform::FindPathIgnoringCase(save + "link.tmp").has_value());
    const std::vector<std::wstring> lines = world.LoggedLines(Kestrix::MessagePlain);
    // Each removal is logged once: four saved files with a neighbour and the one without a
    // finished file make five lines.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::wstring& line) {
                                return line.find(L"left by a save that did not finish") != std::wstring::npos;
                            }),
              static_cast<std::ptrdiff_t>(leftovers.size()));
    // The list and the profile's file are not just present but still readable: the same profile is
    // current again.
    ASSERT_NE(world.game->GetProfileManager()->currentProfile, nullptr);
    EXPECT_EQ(world.game->GetProfileManager()->currentProfile->GetDisplayName(), L"Anna");
}

}  // namespace

namespace {

// Loading takes the values the game runs with now, while the defaults replace them with those the
// framework registers. The two volumes differ, as do the two screen settings, so a mix-up between
// them would show.
TEST(GameHandlerBases, OptionsReadTheRunningGameAndTheRegisteredDefaults) {
    GameWorld world;
    GameTools::SoundLibrary* library = world.game->GetSoundLibrary();
    library->SetGroupVolume("music", 0.25f);
    library->SetGroupVolume("voices", 0.5f);
    Kestrix::Config* config = Kestrix::Config::Get();
    config->GetValues().fullscreen = false;
    config->GetValues().widescreen = true;

    GameFramework::GameHandlerOptionsBase options(&config->GetValues(), library);
    options.LoadCurrentSettings();
    EXPECT_FLOAT_EQ(options.options.music, 0.25f);
    EXPECT_FLOAT_EQ(options.options.voices, 0.5f);
    // A handler without a sound library is allowed; its volumes read as 0 instead of failing.
    GameFramework::GameHandlerOptionsBase silent(&config->GetValues(), nullptr);
    silent.LoadCurrentSettings();
    EXPECT_EQ(silent.options.music, 0.0f) << "no sound library, no groups";
    EXPECT_FALSE(options.options.fullscreen);
    EXPECT_TRUE(options.options.widescreen);
    EXPECT_FALSE(options.options.customCursors) << "\"ui_custom_cursors\" is not registered yet";

    // The framework's defaults are full volume.
    EXPECT_TRUE(options.SetDefaultSettings());
    EXPECT_FLOAT_EQ(options.options.music, 1.0f);
    EXPECT_FLOAT_EQ(options.options.environment, 1.0f);
    EXPECT_TRUE(options.options.fullscreen && options.options.widescreen && options.options.customCursors);
}

// Built without a music box, the handler loads the playlists itself. Loading makes none of them
// current, so Process has to cope with there being nothing to advance.
TEST(GameHandlerBases, TheSoundsBaseReadsThePlaylists) {
    GameWorld world;
    GameFramework::GameHandlerSoundsBase sounds(world.game->GetSoundLibrary());
    EXPECT_TRUE(sounds.GetMusicBox()->FindPlaylist("main_menu_playlist"));
    EXPECT_EQ(sounds.GetMusicBox()->GetCurrent(), nullptr);
    sounds.Process(Kestrix::FrameInput{});
    EXPECT_EQ(sounds.GetName(), "override_me");
}

}  // namespace
