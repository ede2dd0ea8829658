// The picture check the pixel tests rely on: what it compares and skips, and
// that a mismatch leaves both pictures behind as PNG files that decode to
// what was compared.

#include "tools/testsupport/Picture.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include "platform/system/System.h"

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

Picture Solid(uint32_t w, uint32_t h, Rgb color) {
    Picture p(w, h);
    p.Fill(0, 0, w, h, color);
    return p;
}

TEST(PictureTest, ToleranceOutliersAndAnyPixels) {
    // Two black pixels are the outliers; the other 30 differ from the expected colour by 2 in red
    // and green. A tolerance of 2 with two outliers therefore passes, while one outlier fewer, or
    // a tolerance of 1, fails.
    Picture actual = Solid(8, 4, {100, 150, 200});
    actual.Set(3, 1, {0, 0, 0});
    actual.Set(5, 2, {0, 0, 0});
    Picture expected = Solid(8, 4, {102, 148, 200});
    EXPECT_TRUE(MatchesPicture(expected, actual, 2, 2));
    EXPECT_FALSE(MatchesPicture(expected, actual, 2, 1, "outliers"));
    EXPECT_FALSE(MatchesPicture(expected, actual, 1, 2, "tolerance"));
    // Pixels left as "any" are not compared.
    Picture probes(8, 4);
    // The probes sit in opposite corners, away from the black pixels, so those fall on "any" and
    // the match holds with no outliers allowed.
    probes.Set(0, 0, {100, 150, 200});
    probes.Set(7, 3, {100, 150, 200});
    EXPECT_TRUE(MatchesPicture(probes, actual));
    // A tolerance of 255 and 100 outliers would forgive every pixel, so only the size can fail
    // this.
    EXPECT_FALSE(MatchesPicture(Solid(8, 5, {100, 150, 200}), actual, 255, 100, "size"));
}

TEST(PictureTest, ChannelsLeftOutAndExactFrames) {
    Picture actual = Solid(4, 2, {10, 20, 30});
    Picture expected(4, 2);
    // Red matches and green is left out, so blue, 99 against 30, is the only cause of the
    // mismatch.
    expected.Set(1, 1, {10, kAnyChannel, 99});
    EXPECT_FALSE(MatchesPicture(expected, actual, 0, 0, "blue"));
    expected.Set(1, 1, {10, kAnyChannel, kAnyChannel});
    EXPECT_TRUE(MatchesPicture(expected, actual));
    expected.Set(1, 1, {10, 21, 30});  // every channel counts again
    EXPECT_FALSE(MatchesPicture(expected, actual, 0, 0, "green"));

    // Alpha counts in an exact comparison, and "any" means nothing there.
    Picture other = actual;
    EXPECT_TRUE(SamePicture(actual, other));
    // Index 3 is alpha; the colours stay equal, so alpha alone makes the pictures differ.
    other.At(2, 0)[3] = 7;
    EXPECT_FALSE(SamePicture(actual, other, "alpha"));
    EXPECT_FALSE(SamePicture(actual, Solid(4, 3, {10, 20, 30}), "size"));
}

TEST(PictureTest, AMismatchWritesBothPicturesAsPng) {
    Picture expected = Solid(6, 4, {255, 0, 0});
    expected.Set(0, 0, {0, 0, 255});  // bottom left, to tell the rows apart
    Picture actual = Solid(6, 4, {0, 255, 0});
    // Must follow the name the check builds: suite, test and the label passed to it. Renaming the
    // test or the label means changing this too.
    const std::string stem = PixelFailureFolder() + "/PictureTest.AMismatchWritesBothPicturesAsPng-forced";
    // Leftovers of an earlier run would let the reads below succeed without anything being
    // written.
    Platform::DeleteTree(stem + "-expected.png");
    Platform::DeleteTree(stem + "-actual.png");

    // The result is kept instead of being expected true, so the forced mismatch can be examined
    // without failing the test.
    const ::testing::AssertionResult result = MatchesPicture(expected, actual, 0, 0, "forced");
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(stem + "-expected.png"), std::string::npos) << result.message();
    // All 6 x 4 pixels count, since the blue corner differs from green as well.
    EXPECT_NE(std::string(result.message()).find("24 pixels differ"), std::string::npos) << result.message();

    Picture readExpected, readActual;
    ASSERT_TRUE(ReadPng(stem + "-expected.png", readExpected));
    ASSERT_TRUE(ReadPng(stem + "-actual.png", readActual));
    EXPECT_EQ(readExpected.rgba, expected.rgba);
    EXPECT_EQ(readActual.rgba, actual.rgba);
    // The mismatch was intended, so its pictures are removed rather than left among those of real
    // failures.
    Platform::DeleteTree(stem + "-expected.png");
    Platform::DeleteTree(stem + "-actual.png");
}

// The set-up publishes what it makes, steps time only when told, and puts the
// previous pointers back.
TEST(HeadlessEngineTest, PublishesSteppedTimersFilesAndDevicesAndRestores) {
    // A log published beforehand shows that the engine restores the previous pointer and doesn't
    // just clear it.
    Kestrix::MessageManager outer(L"outer", L"", false, false, L"");
    ScopedGlobal<Kestrix::MessageManager> outerLog(&outer);
    {
        HeadlessOptions options;
        options.graphics = GraphicsKind::Recording;
        options.sound = SoundKind::Null;
        HeadlessEngine engine(options);
        EXPECT_EQ(Kestrix::MessageManager::Get(), &engine.Log());
        EXPECT_EQ(Kestrix::RenderSystem::Get(), engine.Render());
        EXPECT_EQ(Kestrix::SoundManager::Get(), engine.Sounds());
        ASSERT_NE(engine.Recorder(), nullptr);
        EXPECT_EQ(engine.Device(), engine.Recorder());

        // Two readings without an advance must agree, which shows the clock doesn't run by itself.
        const float start = engine.Timers().GetTime();
        EXPECT_FLOAT_EQ(engine.Timers().GetTime(), start);
        engine.AdvanceMs(250);
        EXPECT_FLOAT_EQ(engine.Timers().GetTime() - start, 0.25f);
        // The time moves with AdvanceMs, 250 ms being 0.25 s; the frame time is read after an
        // update has taken the step in.
        engine.Timers().Update();
        EXPECT_FLOAT_EQ(engine.Timers().GetFrameTime(), 0.25f);

        engine.Write("a/b.txt", "hello");
        EXPECT_TRUE(engine.Files().Exists("a/b.txt"));
        // Logged through the global function, so it reaches the engine's log only because that log
        // is the published one.
        Kestrix::LogMessageText(L"noted", Kestrix::MessageError);
        EXPECT_TRUE(engine.Logged(Kestrix::MessageError, L"noted"));
    }
    // The inner block has ended and the engine with it: the log pointer is the outer one again,
    // and the others return to null because nothing was published before.
    EXPECT_EQ(Kestrix::MessageManager::Get(), &outer);
    EXPECT_EQ(Kestrix::RenderSystem::Get(), nullptr);
    EXPECT_EQ(Kestrix::TimerManager::Get(), nullptr);
    EXPECT_EQ(Kestrix::SoundManager::Get(), nullptr);
}

}  // namespace
