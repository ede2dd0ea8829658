// Scene timers on a clock the test steps in 0.1 s frames: when a timer reads
// as elapsed, where its duration comes from, and its saved state.

#include "engine/core/FileBinary.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "scenetools/managers/SceneTimerManager.h"
#include "scenetools/managers/SceneTimerManagerState.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <vector>

using SceneTools::SceneTimerManager;

namespace {

// Each test makes timers by name, runs them through Frame or ElapsedFrames, and compares the frame
// numbers in which a timer read as elapsed with its duration divided by the 0.1 s step. The
// engine's clock and the manager under test are shared by a test's helpers, and every test gets a
// fresh pair. The generator is seeded before each test, so a duration drawn from a range is
// repeatable, and is set to 1 afterwards.
class SceneTimerManagerTest : public ::testing::Test {
protected:
    SceneTimerManagerTest() { Kestrix::SetRandomSeed(1235); }
    ~SceneTimerManagerTest() override { Kestrix::SetRandomSeed(1); }

    // A scene's frame outside a group: advance, the scripts' poll, purge.
    bool Frame(const std::string& name) {
        // The order matters: the clock moves before the timers advance on it, and the poll comes
        // before the purge, which would otherwise remove an elapsed timer unseen.
        engine.AdvanceMs(100);
        engine.Timers().Update();
        timers.Advance();
        const bool elapsed = timers.IsTimerElapsed(name);
        timers.PurgeElapsed();
        return elapsed;
    }
    // The frames (from 1) in which the timer read as elapsed.
    std::vector<int> ElapsedFrames(const std::string& name, int frames) {
        // Numbering restarts at 1 with each call, whatever frames ran before.
        std::vector<int> seen;
        for (int frame = 1; frame <= frames; ++frame)
            if (Frame(name)) seen.push_back(frame);
        return seen;
    }

    TestSupport::HeadlessEngine engine;
    SceneTimerManager timers;
};

}  // namespace

TEST_F(SceneTimerManagerTest, ATimerReadsElapsedInTheOneFrameItsTimeIsReachedAndIsGoneAfter) {
    timers.CreateTimer("t", 2.0f, 0.0f);
    // 2.0 s at 0.1 s a frame is frame 20; the ten further frames show that it does not read as
    // elapsed again.
    EXPECT_EQ(ElapsedFrames("t", 30), std::vector<int>{20});
    EXPECT_EQ(timers.FindTimer("t"), nullptr);
    EXPECT_FALSE(timers.IsTimerElapsed("never made"));
}

TEST_F(SceneTimerManagerTest, DurationsAreDrawnFromTheSharedGeneratorOnlyForARealRange) {
    struct Case {
        float minimum;
        float maximum;
        bool draws;
    };
    const Case cases[] = {
        {2.0f, 0.0f, false},      // one value
        {2.0f, 2.00005f, false},  // a range narrower than 0.0001
        {0.5f, 0.00005f, false},  // a maximum of nothing
        {1.0f, 3.0f, true},
        {3.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum);
        Kestrix::SetRandomSeed(1235);
        // The expected value is drawn first from the same seed; after reseeding, CreateTimer has
        // to make the same draw and leave the generator in the same state, or leave it untouched
        // where no draw is due.
        const float expected = c.draws ? Kestrix::RandomFloat(c.minimum, c.maximum) : c.minimum;
        const uint32_t seedAfter = Kestrix::GetRandomSeed();
        Kestrix::SetRandomSeed(1235);
        timers.CreateTimer("t", c.minimum, c.maximum);
        EXPECT_EQ(timers.FindTimer("t")->duration, expected);
        EXPECT_EQ(Kestrix::GetRandomSeed(), seedAfter);
    }
}

TEST_F(SceneTimerManagerTest, CreatingUnderATakenNameStartsOverAndAnElapsedNameCanBeReused) {
    timers.CreateTimer("t", 1.0f, 0.0f);
    ElapsedFrames("t", 5);
    timers.CreateTimer("t", 1.0f, 0.0f);
    EXPECT_EQ(timers.FindTimer("t")->elapsed, 0.0f);
    // Had the first five frames still counted, this would be frame 5.
    EXPECT_EQ(ElapsedFrames("t", 12), std::vector<int>{10});

    timers.CreateTimer("t", 0.35f, 0.0f);
    // Three frames give 0.3 s, short of 0.35; the fourth gives 0.4.
    EXPECT_EQ(ElapsedFrames("t", 6), std::vector<int>{4});
}

TEST_F(SceneTimerManagerTest, TimersThatAreNotAdvancedStandStill) {
    timers.CreateTimer("t", 1.55f, 0.0f);
    ElapsedFrames("t", 5);
    // Ten seconds of a paused scene: frames pass, the timers are not advanced.
    for (int frame = 0; frame < 100; ++frame) {
        engine.AdvanceMs(100);
        engine.Timers().Update();
        timers.PurgeElapsed();
    }
    // 0.5 s had passed before the pause, so 1.05 s remain: ten frames fall short and the eleventh
    // reaches it.
    EXPECT_EQ(ElapsedFrames("t", 15), std::vector<int>{11});
}

TEST_F(SceneTimerManagerTest, SavedTimersComeBackThroughTheStateFileInNameOrderReplacingTheRunningOnes) {
    // Made in the order b, a, so that the saved order a, b can only come from the names.
    timers.CreateTimer("b", 2.0f, 0.0f);
    timers.CreateTimer("a", 1.0f, 3.0f);
    // Both timers advance whichever name is polled, so each is saved with about 0.2 s elapsed.
    Frame("a");
    Frame("a");
    SceneTools::SceneTimerManagerState saved;
    timers.SaveState(saved);
    ASSERT_EQ(saved.timers.size(), 2u);
    EXPECT_EQ(saved.timers[0]->name, "a");
    EXPECT_EQ(saved.timers[1]->name, "b");

    const std::wstring path = Kestrix::FromUtf8(engine.DataPath() + "/timers.bin");
    SceneTools::SceneTimerManagerState::Write(saved, *engine.Files().OpenBinary(path, true, 0));
    SceneTools::SceneTimerManagerState read;
    SceneTools::SceneTimerManagerState::Read(read, *engine.Files().OpenBinary(path, false, 1u << 21));

    SceneTimerManager restored;
    restored.CreateTimer("c", 5.0f, 0.0f);
    restored.LoadState(read);
    ASSERT_EQ(restored.GetTimers().size(), 2u);
    EXPECT_EQ(restored.FindTimer("c"), nullptr);
    for (const char* name : {"a", "b"}) {
        SCOPED_TRACE(name);
        const SceneTools::SceneTimer* before = timers.FindTimer(name);
        const SceneTools::SceneTimer* after = restored.FindTimer(name);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->elapsed, before->elapsed);
        EXPECT_EQ(after->duration, before->duration);
        // Negative while a timer still runs: about 0.2 - 2.0 = -1.8 for "b".
        EXPECT_EQ(after->Overshoot(), before->elapsed - before->duration);
    }
}
