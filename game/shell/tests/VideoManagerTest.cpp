// The full-screen video driven by its variables on a stepped clock: the
// request texts, the fade-in, the end of a video, the stop with its sound,
// and a running video saved and restored with its level.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/VideoManager.h"
#include "game/shell/VideoManagerState.h"
#include "gametools/SoundLibrary.h"
#include "gametools/VideoPlayer.h"
#include "tools/testsupport/gametools/RecordingSoundManager.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "ShellPictures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using GameToolsTests::SoundCall;
using TheGame::VideoManager;

// Written with backslashes, while SetUp creates the same file with forward slashes, so the lookup
// has to accept both.
const char* const kClip = "data\\video\\clip.ogv";

// A test sets the request variables and then runs a frame; the manager answers by writing to the
// state variable. Managers are made inside the tests and are gone before the fixture's library and
// windows.
class VideoManagerTest : public ::testing::Test {
protected:
    VideoManagerTest() {
        world.soundLibrary = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
        // Registered under the same name that Request puts into the sound variable.
        world.soundLibrary->AddSound("sounds", 1, "intro", "data\\audio\\intro.wav", false, false, false);
        parent = world.gui->CreateEmptyWindow(world.gui->GetMiddleLayer());
    }
    // The world is declared before the recording sounds and so would be destroyed after them, with
    // the library still inside it. Resetting it here ends the library while the recorder still
    // exists.
    ~VideoManagerTest() override { world.soundLibrary.reset(); }

    void SetUp() override {
        // A one-second clip of ten frames.
        world.engine.Write("data/video/clip.ogv", "");
        // The empty file just written means the folder is there for the clip. A fatal failure in
        // SetUp keeps the test body from running, so a machine that cannot make the clip fails
        // here with the reason.
        ASSERT_TRUE(ShellTests::MakeClip(world.engine.DataPath() + "/data/video/clip.ogv", "0x3060C0", "16x16", 1.0))
            << "ffmpeg with libtheora is needed (tools/setup-deps.sh)";
    }

    // Sets variables and nothing more; the manager notices them in the next Frame. Blank size and
    // position ask for the defaults.
    void Request(const std::string& state, const std::string& size = "", const std::string& position = "") {
        variables.SetVar("_fullscreen_video_state", state);
        variables.SetVar("_full_screen_video_file_name", kClip);
        variables.SetVar("_full_screen_video_sound_name", "intro");
        variables.SetVar("_full_screen_video_size", size);
        variables.SetVar("_full_screen_video_position", position);
    }

    // The clock moves first, then the manager reads its variables, and the sound library and
    // recorder come last, so a stop asked for in this frame is counted when Frame returns. With 0
    // seconds a request is handled without any time passing.
    void Frame(VideoManager& manager, float seconds = 0.1f) {
        world.BeginFrame(seconds);
        manager.ProcessVariables(variables, seconds);
        world.soundLibrary->Update();
        sounds.manager.Update(true);
    }

    // The request and its answer share one variable: "start" goes in, "playing" or "stopped" comes
    // out.
    const std::string& State() const { return variables.GetVar("_fullscreen_video_state"); }

    SceneTests::SceneTestWorld world;
    GameToolsTests::RecordingSoundWorld sounds;
    SceneTools::SceneVariableManager variables;
    Kestrix::GUIWindow* parent = nullptr;
};

TEST_F(VideoManagerTest, RequestTextsStartFadeLoopAndOnlyTheExactStopStops) {
    struct Case {
        const char* request;
        bool starts;
        bool fade;
        bool loop;
    };
    // The words may come in any order and with either separator, but the case counts: "Start" is
    // not a request.
    const Case cases[] = {
        {"start_fade_loop", true, true, true},
        {"loop start fade", true, true, true},
        {"fade_start", true, true, false},
        {"start", true, false, false},
        {"Start", false, false, false},
        {"begin", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // A new manager for each case, so that a player left from the case before cannot pass for
        // a started one.
        VideoManager manager(parent, world.soundLibrary.get());
        Request(c.request);
        Frame(manager, 0.0f);
        ASSERT_EQ(manager.GetPlayer() != nullptr, c.starts);
        if (!c.starts) {
            // A text that is not understood stays in the variable as it was.
            EXPECT_EQ(State(), c.request);
            continue;
        }
        EXPECT_EQ(State(), "playing");
        GameTools::VideoPlayer& player = *manager.GetPlayer();
        EXPECT_EQ(player.loop, c.loop);
        // No time has passed, so a fading video is still fully transparent, while one without a
        // fade is opaque from the start.
        EXPECT_EQ(player.GetWindow()->ownAlpha, c.fade ? 0.0f : 1.0f);
        EXPECT_EQ(player.GetWindow()->GetDepth(), 10);
        EXPECT_EQ(player.GetPlayState(), GameTools::VideoPlayPlaying);
    }
}

TEST_F(VideoManagerTest, SizeAndPositionTextsPlaceTheWindow) {
    struct Case {
        const char* size;
        const char* position;
        float height;
        float y;
    };
    // Only a blank text gives the default. A text that is not a number counts as 0, so "tall"
    // makes a window of no height instead of 528.
    const Case cases[] = {{"", "", 528.0f, 160.0f}, {"300", "20.5", 300.0f, 20.5f}, {"tall", "x", 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + "/" + c.position);
        VideoManager manager(parent, world.soundLibrary.get());
        Request("start", c.size, c.position);
        Frame(manager, 0.0f);
        ASSERT_NE(manager.GetPlayer(), nullptr);
        const Kestrix::GUIWindow* window = manager.GetPlayer()->GetWindow();
        // The width is fixed at 1024 and x at 0; the two texts set the height and y.
        EXPECT_EQ(window->GetSize().x, 1024.0f);
        EXPECT_EQ(window->GetSize().y, c.height);
        EXPECT_EQ(window->GetPosition().x, 0.0f);
        EXPECT_EQ(window->GetPosition().y, c.y);
    }
}

TEST_F(VideoManagerTest, AFadingVideoCoversTheScreenAfterHalfASecond) {
    VideoManager manager(parent, world.soundLibrary.get());
    Request("start fade");
    Frame(manager, 0.0f);
    // The alpha grows by 2 per second, so a frame of 0.1 s adds 0.2 and five frames make it
    // opaque.
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    for (float alpha : expected) {
        // Asked before the frame, so the last check that expects false is made at alpha 0.8.
        EXPECT_FALSE(manager.CoversScreen());
        Frame(manager, 0.1f);
        EXPECT_NEAR(manager.GetPlayer()->GetWindow()->ownAlpha, alpha, 1e-5f);
    }
    EXPECT_TRUE(manager.CoversScreen());
}

TEST_F(VideoManagerTest, AnEndedVideoAnswersStoppedAtOnceAndHidesTheNextFrame) {
    VideoManager manager(parent, world.soundLibrary.get());
    Request("start");
    Frame(manager, 0.0f);
    // The clip lasts about ten frames of 0.1 s; the limit of 40 keeps the test from hanging if it
    // does not end.
    int frames = 0;
    while (manager.GetPlayer()->GetPlayState() == GameTools::VideoPlayPlaying && frames < 40) {
        Frame(manager, 0.1f);
        ++frames;
    }
    ASSERT_LT(frames, 40) << "the clip never ended";
    // The frame in which the player ended answers at once and still shows it.
    EXPECT_EQ(manager.GetStoppedFrames(), 1);
    EXPECT_EQ(State(), "stopped");
    EXPECT_EQ(manager.GetPlayer()->GetWindow()->ownAlpha, 1.0f);
    // The picture goes one frame after the answer, so a script that reads "stopped" still has the
    // last image on the screen in that frame.
    Frame(manager);
    EXPECT_EQ(manager.GetPlayer()->GetWindow()->ownAlpha, 0.0f);
    EXPECT_FALSE(manager.IsFadingIn());
}

TEST_F(VideoManagerTest, StopEndsTheLoopingVideoAndItsSoundButStopFadeDoesNot) {
    VideoManager manager(parent, world.soundLibrary.get());
    Request("start loop");
    Frame(manager, 0.0f);
    Frame(manager);
    ASSERT_EQ(sounds.manager.Count(SoundCall::Play), 1);
    // Starting a sound may already have produced stop calls, so the checks below count from here.
    const int stopsBefore = sounds.manager.Count(SoundCall::Stop);

    variables.SetVar("_fullscreen_video_state", "stop fade");
    Frame(manager);
    // Unlike the words of a start, "stop" cannot be combined with others: the text is left
    // unanswered and both picture and sound go on.
    EXPECT_EQ(State(), "stop fade");
    EXPECT_EQ(manager.GetPlayer()->GetPlayState(), GameTools::VideoPlayPlaying);
    EXPECT_EQ(sounds.manager.Count(SoundCall::Stop), stopsBefore);

    variables.SetVar("_fullscreen_video_state", "stop");
    Frame(manager);
    EXPECT_EQ(State(), "stopped");
    EXPECT_EQ(manager.GetPlayer()->GetPlayState(), GameTools::VideoPlayStopped);
    // A requested stop hides the window in the same frame, while a video that ends by itself stays
    // visible for one more.
    EXPECT_EQ(manager.GetPlayer()->GetWindow()->ownAlpha, 0.0f);
    EXPECT_EQ(sounds.manager.Count(SoundCall::Stop), stopsBefore + 1);
    // It stays stopped, however long the loop would have run.
    for (int i = 0; i < 15; ++i) Frame(manager);
    // 15 frames of 0.1 s are 1.5 s, longer than the clip's one second, so a loop still running
    // would have started over by now.
    EXPECT_EQ(manager.GetPlayer()->GetPlayState(), GameTools::VideoPlayStopped);
    EXPECT_EQ(sounds.manager.Count(SoundCall::Play), 1);
}

TEST_F(VideoManagerTest, ASavedVideoResumesWhereItWasFullyVisible) {
    // Declared outside the block so that it outlives the first manager, which must be gone, player
    // and all, before the second one restores the video.
    TheGame::VideoManagerState record;
    {
        VideoManager manager(parent, world.soundLibrary.get());
        Request("start_fade_loop");
        Frame(manager, 0.0f);
        // Four frames make 0.4 s, which leaves the fade at 0.8, so the record is taken while the
        // video is still fading in.
        for (int i = 0; i < 4; ++i) Frame(manager);
        manager.SaveState(variables, record);
        EXPECT_EQ(record.stateText, "playing");
        EXPECT_EQ(record.fileName, kClip);
        EXPECT_EQ(record.soundName, "intro");
        EXPECT_TRUE(record.fadingIn);
        EXPECT_EQ(record.player->loop, 1);
        EXPECT_EQ(record.player->playState, GameTools::VideoPlayPlaying);
        EXPECT_GT(record.player->colourTime, 0.2);
    }
    // The record goes through the disk, so a field lost in the file would show up in the restored
    // video.
    const std::wstring path = Kestrix::FromUtf8(world.engine.DataPath() + "/full_screen_video_state_porch.fvs");
    ASSERT_TRUE(TheGame::VideoManagerState::SaveToFile(path, record));
    TheGame::VideoManagerState read;
    ASSERT_TRUE(TheGame::VideoManagerState::LoadFromFile(path, read));

    // Cleared so that the "playing" checked below must have been set by RestoreState.
    variables.SetVar("_fullscreen_video_state", "");
    VideoManager restored(parent, world.soundLibrary.get());
    restored.RestoreState(read, variables);
    ASSERT_NE(restored.GetPlayer(), nullptr);
    EXPECT_EQ(State(), "playing");
    // The record says the video was fading in, but the fade is not taken up again: the restored
    // window is opaque at once, before any frame has run.
    EXPECT_EQ(restored.GetPlayer()->GetWindow()->ownAlpha, 1.0f);
    EXPECT_TRUE(restored.GetPlayer()->loop);
    EXPECT_EQ(restored.GetPlayer()->GetPlayState(), GameTools::VideoPlayPlaying);
    // Not from the start: at the saved frame, or the next key frame's few after it.
    const double at = restored.GetPlayer()->GetColourVideo()->GetFrameTime();
    // The small margin allows for rounding. The upper limit of 0.25 s is two and a half of the
    // clip's frames, for a seek that lands on a later key frame.
    EXPECT_GE(at, record.player->colourTime - 0.01);
    EXPECT_LE(at, record.player->colourTime + 0.25);
    EXPECT_TRUE(restored.CoversScreen());
}

TEST_F(VideoManagerTest, OnlyAPlayingRecordIsSavedOrRestored) {
    VideoManager manager(parent, world.soundLibrary.get());
    Request("start");
    Frame(manager, 0.0f);
    // The player is still running, as no frame follows; SaveState goes by the variable and leaves
    // the record empty.
    variables.SetVar("_fullscreen_video_state", "stopped");
    TheGame::VideoManagerState record;
    manager.SaveState(variables, record);
    EXPECT_EQ(record.stateText, "");
    EXPECT_EQ(record.fileName, "");
    EXPECT_EQ(record.player->playState, 0);

    VideoManager fresh(parent, world.soundLibrary.get());
    fresh.RestoreState(record, variables);
    // A record without a playing state is passed over, and no player is made.
    EXPECT_EQ(fresh.GetPlayer(), nullptr);

    // A save that outlived its video restores nothing, and says so.
    record.stateText = "playing";
    record.fileName = "data\\video\\gone.ogv";
    // With this the record counts as playing, so the absent file is the one thing that stops the
    // restore.
    record.player->playState = GameTools::VideoPlayPlaying;
    fresh.RestoreState(record, variables);
    EXPECT_EQ(fresh.GetPlayer(), nullptr);
    EXPECT_TRUE(world.Logged(Kestrix::MessageError, L"gone.ogv"));
}

}  // namespace
