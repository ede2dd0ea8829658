// The video player on the real OpenGL device: a colour video with its alpha
// video over a background, read back; and playing to the end, stopping and
// looping on a stepped clock.

#include "tools/testsupport/gametools/VideoClip.h"

#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Texture2D.h"
#include "engine/gui/GUIWindow.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/DefaultShaderDescriptor.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/gui/FontFiles.h"
#include "tools/testsupport/gui/GUITestWorld.h"
#include "gametools/VideoPlayer.h"
#include "gametools/VideoPlayerState.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

using GameTools::VideoPlayer;

namespace {

constexpr const char* kSize = "size=64x48:rate=10";

class VideoPlayerTest : public ::testing::Test {
protected:
    VideoPlayerTest() : files(Kestrix::FromUtf8(data.Path()), false), filesScope(&files) {}

    void SetUp() override {
        KX_REQUIRE_OPENGL(world.graphics.GetDevice());
    }

    void Make(const std::string& name, const std::string& source) {
        ASSERT_TRUE(VideoTests::MakeClip(data.File(name), source, 1.0))
            << "ffmpeg with libtheora is needed (tools/setup-deps.sh)";
    }

    // One frame of the game's order after the clock moved by `ms`.
    void Frame(VideoPlayer& player, uint32_t ms) {
        world.nowMs += ms;
        world.timers.Update();
        world.Frame(float(ms) / 1000.0f);
        player.Update();
    }

    GuiTests::TestLog log;
    GUITests::GUIWorld world{ModelTests::Device::OpenGL};
    TestSupport::TempDir data;
    Kestrix::FileManager files;
    TestSupport::ScopedGlobal<Kestrix::FileManager> filesScope;
};

TEST_F(VideoPlayerTest, AVideoWithItsAlphaVideoShowsOverTheBackground) {
    Make("colour.ogv", std::string("color=c=0xC02020:") + kSize);
    // Opaque only in the bottom-left quarter of the picture.
    Make("alpha.ogv", std::string("color=c=black:") + kSize + ",drawbox=x=0:y=24:w=32:h=24:color=white:t=fill");
    Kestrix::GUIWindow* background = world.gui->CreateWindow(
        Kestrix::Vector2(0, 0), Kestrix::Vector2(64, 48), nullptr, &Kestrix::DefaultShaderDescriptor,
        world.gui->GetBackLayer());
    background->SetColor(Kestrix::Color(0, 1, 0, 1));

    VideoPlayer player("colour.ogv", "alpha.ogv", "", "", nullptr, Kestrix::Vector2(0, 0), Kestrix::Vector2(0, 0),
                       world.gui->GetFrontLayer());
    player.Play();
    ASSERT_TRUE(player.IsReady());
    EXPECT_EQ(player.GetVideoWidth(), 64u);
    EXPECT_EQ(player.GetWindow()->GetSize().x, 64.0f);
    EXPECT_EQ(player.GetWindow()->GetSize().y, 48.0f);
    Frame(player, 150);
    world.Draw();

    using TestSupport::Rgb;
    TestSupport::Picture expected(64, 48);
    expected.Fill(0, 0, 64, 48, Rgb{0, 255, 0});
    expected.Fill(0, 0, 32, 24, Rgb{192, 32, 32});
    // The alpha video's edges are soft after compression.
    expected.Fill(28, 0, 36, 48, TestSupport::kAnyColor);
    expected.Fill(0, 20, 64, 28, TestSupport::kAnyColor);
    EXPECT_TRUE(TestSupport::MatchesPicture(expected, TestSupport::ReadBack(*world.graphics.GetDevice()), 12, 0,
                                            "alpha_video"));

    // Hidden, the player gives its texture back; shown again, it makes it anew.
    player.GetWindow()->SetAlpha(0.0f);
    Frame(player, 50);
    EXPECT_EQ(player.GetTexture(), nullptr);
    player.GetWindow()->SetAlpha(1.0f);
    Frame(player, 50);
    ASSERT_NE(player.GetTexture(), nullptr);
    Frame(player, 100);
    world.Draw();
    EXPECT_TRUE(TestSupport::MatchesPicture(expected, TestSupport::ReadBack(*world.graphics.GetDevice()), 12, 0,
                                            "alpha_video_again"));
}

TEST_F(VideoPlayerTest, AVideoWithoutAnIndexStopsLoopsAndRestarts) {
    Make("clip.ogv", std::string("testsrc=") + kSize);
    VideoPlayer player("clip.ogv", "", "", "", nullptr, Kestrix::Vector2(0, 0), Kestrix::Vector2(0, 0),
                       world.gui->GetFrontLayer());
    player.Play();
    ASSERT_EQ(player.GetPlayState(), GameTools::VideoPlayPlaying);
    GameTools::VideoFile* video = player.GetColourVideo();
    ASSERT_NE(video, nullptr);
    EXPECT_FALSE(video->HasIndex());

    // Without loop it stops after its second of pictures.
    for (int i = 0; i < 14 && player.GetPlayState() == GameTools::VideoPlayPlaying; ++i) Frame(player, 100);
    EXPECT_EQ(player.GetPlayState(), GameTools::VideoPlayStopped);

    // Played again it starts from its first picture.
    player.Play();
    EXPECT_EQ(player.GetPlayState(), GameTools::VideoPlayPlaying);
    EXPECT_NEAR(player.GetColourVideo()->GetFrameTime(), 0.1, 1e-6);
    // The clock restarts at the shown picture's time, 0.1 s.
    Frame(player, 300);
    EXPECT_NEAR(player.GetColourVideo()->GetFrameTime(), 0.5, 1e-6);

    // Paused it holds its picture; resumed it goes on from there.
    player.Pause();
    Frame(player, 500);
    EXPECT_NEAR(player.GetColourVideo()->GetFrameTime(), 0.5, 1e-6);
    player.Play();
    Frame(player, 100);
    EXPECT_NEAR(player.GetColourVideo()->GetFrameTime(), 0.7, 1e-6);

    // With loop it runs on past its end, restarting in the frame it ends.
    player.loop = true;
    for (int i = 0; i < 25; ++i) {
        Frame(player, 100);
        ASSERT_EQ(player.GetPlayState(), GameTools::VideoPlayPlaying) << "frame " << i;
        EXPECT_NE(player.GetColourVideo()->GetState(), GameTools::VideoFileEnded) << "frame " << i;
    }

    // Saved and restored through the 36-byte record.
    GameTools::VideoPlayerState state;
    player.SaveState(state);
    EXPECT_EQ(state.playState, GameTools::VideoPlayPlaying);
    EXPECT_EQ(state.hasColourVideo, 1);
    EXPECT_EQ(state.hasAlphaVideo, 0);
    EXPECT_EQ(state.loop, 1);
    {
        Kestrix::FileBinary out(Kestrix::FromUtf8(data.File("state.bin")), true, 0);
        state.Save(out);
    }
    EXPECT_EQ(VideoTests::ReadAll(data.File("state.bin")).size(), GameTools::VideoPlayerState::kRecordSize);
    GameTools::VideoPlayerState back;
    {
        Kestrix::FileBinary in(Kestrix::FromUtf8(data.File("state.bin")), false, 1024);
        back.Load(in);
    }
    EXPECT_EQ(back.colourTime, state.colourTime);
    EXPECT_EQ(back.speed, 1.0f);
    EXPECT_EQ(back.playState, state.playState);
    player.Stop();
    back.playState = GameTools::VideoPlayStopped;
    back.loop = 0;
    player.LoadState(back);
    EXPECT_EQ(player.GetPlayState(), GameTools::VideoPlayStopped);
    EXPECT_FALSE(player.loop);
}

TEST_F(VideoPlayerTest, TheTextureIsAPowerOfTwoAndAStillNeedsAnAlphaVideo) {
    Make("wide.ogv", "testsrc=size=320x240:rate=10");
    VideoPlayer player("wide.ogv", "", "", "", nullptr, Kestrix::Vector2(0, 0), Kestrix::Vector2(100, 0),
                       world.gui->GetFrontLayer());
    player.Open();
    ASSERT_NE(player.GetTexture(), nullptr);
    EXPECT_EQ(player.GetTexture()->width, 512u);
    EXPECT_EQ(player.GetTexture()->height, 256u);
    EXPECT_NEAR(player.GetWindow()->GetModel()->uFactor, 0.625f, 1e-6);
    EXPECT_NEAR(player.GetWindow()->GetModel()->vFactor, 0.9375f, 1e-6);
    EXPECT_EQ(player.GetWindow()->GetSize().x, 100.0f);
    EXPECT_EQ(player.GetWindow()->GetSize().y, 0.0f);

    // The extension test is exact: an upper-case one is a still picture.
    VideoPlayer still("wide.OGV", "", "", "", nullptr, Kestrix::Vector2(0, 0), Kestrix::Vector2(0, 0),
                      world.gui->GetFrontLayer());
    still.Open();
    EXPECT_FALSE(still.IsReady());
    bool warned = false;
    for (const auto& message : log.log->GetHistory())
        warned = warned || message->text.find(L"VideoPlayer: video_alpha_file is not set for diffuse_file "
                                              L"'wide.OGV)'!") != std::wstring::npos;
    EXPECT_TRUE(warned);
}

}  // namespace
