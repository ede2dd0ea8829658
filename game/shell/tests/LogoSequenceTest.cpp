// The start-up logos on a stepped clock of 1/8 s frames: which files make
// logos, the 0.5 s fades and the 5 s hold, clicks in the hold and in the
// fades, a video logo that ends, no logos at all, the developer's skip file,
// and a pixel test of the first logo over the whole screen.

#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/LogoSequence.h"
#include "game/shell/SkipMenus.h"
#include "gametools/VideoPlayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/Picture.h"
#include "ShellPictures.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using TheGame::LogoSequence;

constexpr float kFrame = 0.125f;

TestSupport::Picture Flat(uint32_t width, uint32_t height, TestSupport::Rgb colour) {
    TestSupport::Picture picture(width, height);
    picture.Fill(0, 0, width, height, colour);
    return picture;
}

class LogoSequenceTest : public ::testing::Test {
protected:
    explicit LogoSequenceTest(const SceneTests::WorldOptions& options = SceneTests::WorldOptions())
        : world(options) {}

    void Picture(int n, const TestSupport::Picture& picture) {
        world.Write("logos/" + std::to_string(n) + "_logo_big.jpg", ShellTests::EncodeJpeg(picture));
    }
    void Video(int n, double seconds) {
        const std::string name = "logos/" + std::to_string(n) + "_logo_big.ogv";
        world.Write(name, "");
        ASSERT_TRUE(ShellTests::MakeClip(world.engine.DataPath() + "/" + name, "0x20A040", "16x16", seconds))
            << "ffmpeg with libtheora is needed (tools/setup-deps.sh)";
    }
    std::unique_ptr<LogoSequence> Start() {
        return std::make_unique<LogoSequence>(TheGame::AreMenusSkipped(), &variables, world.soundLibrary.get());
    }
    // One frame; `click` presses the left button in it.
    void Frame(LogoSequence& logos, bool click = false) {
        world.Cursor(10, 10, click, click);
        world.BeginFrame(kFrame);
        logos.Process(QuestTests::ThisFrame());
    }
    float Cover(const LogoSequence& logos) const { return logos.GetCover()->ownAlpha; }
    const std::string& Activated() const { return variables.GetVar("_activate_main_menu"); }

    SceneTests::SceneTestWorld world;
    SceneTools::SceneVariableManager variables;
};

TEST_F(LogoSequenceTest, NumberedFilesMakeLogosInOrderAndAPictureWinsOverAVideo) {
    Picture(0, Flat(16, 12, {200, 0, 0}));
    Video(2, 1.0);
    Picture(3, Flat(16, 12, {0, 0, 200}));
    Video(3, 1.0);
    Picture(10, Flat(16, 12, {0, 200, 0}));
    auto logos = Start();
    ASSERT_EQ(logos->GetLogos().size(), 3u);
    EXPECT_FALSE(logos->GetLogos()[0]->IsVideo());
    EXPECT_TRUE(logos->GetLogos()[1]->IsVideo());
    EXPECT_FALSE(logos->GetLogos()[2]->IsVideo());
    EXPECT_EQ(logos->GetCurrentLogo(), logos->GetLogos()[0].get());
    EXPECT_TRUE(logos->GetLogos()[0]->GetPicture()->visible);
    EXPECT_FALSE(logos->GetLogos()[2]->GetPicture()->visible);
    // A video plays only while it is the current logo.
    EXPECT_EQ(logos->GetLogos()[1]->GetPlayer()->GetPlayState(), GameTools::VideoPlayNew);
    EXPECT_EQ(logos->GetState(), TheGame::LogoFadeIn);
    EXPECT_EQ(Cover(*logos), 1.0f);
    // A window with no parent of its own, in front of the menu by its data.
    EXPECT_EQ(logos->GetRootWindow()->GetParent(), nullptr);
    EXPECT_EQ(logos->GetRootWindow()->GetDepth(), 100);
}

TEST_F(LogoSequenceTest, APictureFadesInHoldsFiveSecondsFadesOutAndRevealsTheMenu) {
    Picture(0, Flat(16, 12, {200, 0, 0}));
    auto logos = Start();
    const float fadeIn[] = {0.75f, 0.5f, 0.25f, 0.0f};
    for (float alpha : fadeIn) {
        Frame(*logos);
        EXPECT_EQ(Cover(*logos), alpha);
    }
    EXPECT_EQ(logos->GetState(), TheGame::LogoHold);
    // The hold counts from the start of the fade-in and ends past 5 s.
    for (int frame = 5; frame <= 40; ++frame) Frame(*logos);
    EXPECT_EQ(logos->GetCurrentLogo()->elapsed, 5.0f);
    EXPECT_EQ(logos->GetState(), TheGame::LogoHold);
    Frame(*logos);
    EXPECT_EQ(logos->GetState(), TheGame::LogoFadeOut);
    for (int frame = 0; frame < 3; ++frame) Frame(*logos);
    EXPECT_EQ(Cover(*logos), 0.75f);
    EXPECT_EQ(Activated(), "");
    Frame(*logos);
    EXPECT_EQ(logos->GetState(), TheGame::LogoReveal);
    EXPECT_EQ(Cover(*logos), 1.0f);
    EXPECT_EQ(Activated(), "1");
    EXPECT_FALSE(logos->GetLogos()[0]->GetPicture()->visible);
    // The cover thins out over one second, then everything goes.
    for (int frame = 0; frame < 7; ++frame) Frame(*logos);
    EXPECT_EQ(Cover(*logos), 0.125f);
    Frame(*logos);
    EXPECT_EQ(logos->GetState(), TheGame::LogoDone);
    EXPECT_EQ(logos->GetRootWindow(), nullptr);
    EXPECT_TRUE(logos->GetLogos().empty());
    Frame(*logos, true);
    EXPECT_EQ(logos->GetState(), TheGame::LogoDone);
}

TEST_F(LogoSequenceTest, ALongFirstFrameStillShowsTheFadeInAndTheWholeHold) {
    // The first frame's time spans the start-up: seconds on a busy machine.
    Picture(0, Flat(16, 12, {200, 0, 0}));
    auto logos = Start();
    world.Cursor(10, 10, false, false);
    world.BeginFrame(4.0f);
    logos->Process(QuestTests::ThisFrame());
    EXPECT_EQ(Cover(*logos), 0.5f);
    EXPECT_EQ(logos->GetCurrentLogo()->elapsed, 0.25f);
    EXPECT_EQ(logos->GetState(), TheGame::LogoFadeIn);
    for (int frame = 0; frame < 2; ++frame) Frame(*logos);
    EXPECT_EQ(logos->GetState(), TheGame::LogoHold);
    // Held until its elapsed time passes 5 s.
    for (int frame = 0; frame < 36; ++frame) Frame(*logos);
    EXPECT_EQ(logos->GetCurrentLogo()->elapsed, 5.0f);
    EXPECT_EQ(logos->GetState(), TheGame::LogoHold);
    Frame(*logos);
    EXPECT_EQ(logos->GetState(), TheGame::LogoFadeOut);
}

TEST_F(LogoSequenceTest, AClickCutsTheHoldShortAndIsIgnoredInTheFades) {
    struct Case {
        const char* when;
        int clickFrame;
        int fadeOutFrame;
        int revealFrame;
    };
    const Case cases[] = {
        {"no click", 0, 41, 45},
        {"in the fade-in", 2, 41, 45},
        {"as the fade-in ends", 4, 41, 45},
        {"in the hold", 10, 10, 14},
        {"at the hold's first frame", 5, 5, 9},
        {"in the fade-out", 42, 41, 45},
    };
    Picture(0, Flat(16, 12, {200, 0, 0}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        variables.Clear();
        auto logos = Start();
        int fadeOut = 0;
        int reveal = 0;
        for (int frame = 1; frame <= 50 && !reveal; ++frame) {
            Frame(*logos, frame == c.clickFrame);
            if (!fadeOut && logos->GetState() == TheGame::LogoFadeOut) fadeOut = frame;
            if (logos->GetState() == TheGame::LogoReveal) reveal = frame;
        }
        EXPECT_EQ(fadeOut, c.fadeOutFrame);
        EXPECT_EQ(reveal, c.revealFrame);
    }
}

TEST_F(LogoSequenceTest, AVideoLogoAfterTheGapPlaysToItsEnd) {
    Picture(0, Flat(16, 12, {200, 0, 0}));
    Video(2, 1.0);
    auto logos = Start();
    ASSERT_EQ(logos->GetLogos().size(), 2u);
    GameFramework::Logo* video = logos->GetLogos()[1].get();
    // Through the picture quickly: a click in its hold.
    for (int frame = 1; frame <= 5; ++frame) Frame(*logos, frame == 5);
    for (int frame = 0; frame < 4; ++frame) Frame(*logos);
    ASSERT_EQ(logos->GetCurrentLogo(), video);
    EXPECT_EQ(logos->GetState(), TheGame::LogoFadeIn);
    EXPECT_TRUE(video->GetPlayer()->GetWindow()->visible);
    EXPECT_EQ(video->GetPlayer()->GetPlayState(), GameTools::VideoPlayPlaying);
    int frames = 0;
    while (logos->GetState() != TheGame::LogoFadeOut && frames < 40) {
        Frame(*logos);
        ++frames;
    }
    // A one-second clip: its end, not the picture's 5 s, ends the hold.
    EXPECT_GE(frames, 8);
    EXPECT_LE(frames, 12);
    EXPECT_NE(video->GetPlayer()->GetPlayState(), GameTools::VideoPlayPlaying);
    for (int frame = 0; frame < 4; ++frame) Frame(*logos);
    EXPECT_EQ(logos->GetState(), TheGame::LogoReveal);
    EXPECT_EQ(Activated(), "1");
    EXPECT_FALSE(video->GetPlayer()->GetWindow()->visible);
}

TEST_F(LogoSequenceTest, WithoutLogosTheCoverFadesOutAndInThenReveals) {
    auto logos = Start();
    EXPECT_TRUE(logos->GetLogos().empty());
    int activated = 0;
    int done = 0;
    for (int frame = 1; frame <= 30 && !done; ++frame) {
        Frame(*logos);
        if (!activated && Activated() == "1") activated = frame;
        if (logos->GetState() == TheGame::LogoDone) done = frame;
    }
    // 0.5 s out, a frame to notice there is nothing to hold, 0.5 s back in; 1 s of reveal.
    EXPECT_EQ(activated, 9);
    EXPECT_EQ(done, 17);
}

TEST_F(LogoSequenceTest, TheSkipFileActivatesTheMenuBeforeAnyFrame) {
    Picture(0, Flat(16, 12, {200, 0, 0}));
    EXPECT_FALSE(TheGame::AreMenusSkipped());
    world.Write("data/ui/skip_menus.txt", "");
    EXPECT_TRUE(TheGame::AreMenusSkipped());
    auto logos = Start();
    EXPECT_EQ(Activated(), "1");
    EXPECT_EQ(logos->GetState(), TheGame::LogoDone);
    EXPECT_TRUE(logos->GetLogos().empty());
    EXPECT_EQ(logos->GetRootWindow(), nullptr);
    Frame(*logos);
    EXPECT_EQ(logos->GetState(), TheGame::LogoDone);
}

class LogoPixelTest : public LogoSequenceTest {
protected:
    LogoPixelTest() : LogoSequenceTest(ShellTests::FullScreen()) {}
    void SetUp() override {
        KX_REQUIRE_OPENGL(world.GetDevice());
    }
};

TEST_F(LogoPixelTest, TheFirstLogoFillsTheScreenExactly) {
    using TestSupport::Rgb;
    const TestSupport::Picture logo = ShellTests::FramedQuarters(1024, 768);
    Picture(0, logo);
    auto logos = Start();
    for (int frame = 0; frame < 4; ++frame) Frame(*logos);
    ASSERT_EQ(logos->GetState(), TheGame::LogoHold);
    world.Draw();

    // JPEG rings a little beside a change of colour; the pixels next to the
    // frame and the middle lines are left out, the frame itself is compared.
    TestSupport::Picture expected = logo;
    const Rgb any = TestSupport::kAnyColor;
    expected.Fill(504, 2, 520, 766, any);
    expected.Fill(2, 376, 1022, 392, any);
    for (uint32_t band = 1; band < 4; ++band) {
        expected.Fill(band, 1, band + 1, 767, any);
        expected.Fill(1023 - band, 1, 1024 - band, 767, any);
        expected.Fill(1, band, 1023, band + 1, any);
        expected.Fill(1, 767 - band, 1023, 768 - band, any);
    }
    EXPECT_TRUE(TestSupport::MatchesPicture(expected, TestSupport::ReadBack(*world.GetDevice()), 12, 0));
}

}  // namespace
