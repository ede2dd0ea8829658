#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kestrix;

namespace {

// A millisecond clock the test steps. `stepEvery` > 0 makes it advance by one
// millisecond after that many reads, so a busy-wait can end on its own.
struct SteppedClock {
    uint32_t now = 1000;
    int reads = 0;
    int stepEvery = 0;

    MillisecondClock Function() {
        return [this](bool) {
            ++reads;
            uint32_t value = now;
            if (stepEvery > 0 && reads % stepEvery == 0) {
                ++now;
            }
            return value;
        };
    }
};

class TimerTest : public ::testing::Test {
protected:
    SteppedClock clock;
    std::unique_ptr<TimerManager> manager = std::make_unique<TimerManager>(clock.Function());
};

TEST_F(TimerTest, TimeFollowsTheClockAndSetTimeRestarts) {
    Timer* timer = manager->CreateTimer(2.0f, true);
    EXPECT_FLOAT_EQ(timer->GetTime(), 2.0f);
    // Two reads within the same millisecond agree.
    EXPECT_EQ(timer->GetTime(), timer->GetTime());
    clock.now += 250;
    EXPECT_FLOAT_EQ(timer->GetTime(), 2.25f);
    timer->SetTime(10.0f);
    clock.now += 500;
    EXPECT_FLOAT_EQ(timer->GetTime(), 10.5f);
    manager->DeleteTimer(timer);
}

TEST_F(TimerTest, PausedIntervalIsNotCounted) {
    Timer* timer = manager->CreateTimer(0.0f, true);
    clock.now += 1000;
    timer->SetPaused(true);
    timer->SetPaused(true);  // already paused: the pause start stays
    clock.now += 2000;
    EXPECT_FLOAT_EQ(timer->GetTime(), 1.0f);
    timer->SetPaused(false);
    clock.now += 500;
    EXPECT_FLOAT_EQ(timer->GetTime(), 1.5f);
}

TEST_F(TimerTest, SpeedChangeKeepsElapsedTimeAndAppliesToNewTimers) {
    Timer* before = manager->CreateTimer(0.0f, true);
    clock.now += 1000;
    manager->SetSpeed(2.0f);
    clock.now += 1000;
    EXPECT_FLOAT_EQ(before->GetTime(), 3.0f);
    EXPECT_FLOAT_EQ(manager->GetTime(), 3.0f);

    Timer* after = manager->CreateTimer(0.0f, false);
    EXPECT_FLOAT_EQ(after->speed, 2.0f);
    clock.now += 100;
    EXPECT_FLOAT_EQ(after->GetTime(), 0.2f);
}

TEST_F(TimerTest, ClockWrapStillGivesTheTrueInterval) {
    clock.now = 0xFFFFFF00u;
    Timer* timer = manager->CreateTimer(0.0f, true);
    clock.now += 0x200;  // wraps past 2^32
    EXPECT_EQ(clock.now, 0x100u);
    EXPECT_FLOAT_EQ(timer->GetTime(), 0.512f);
}

TEST_F(TimerTest, DeleteTimerIgnoresForeignPointers) {
    Timer foreign(0.0f, true);
    manager->DeleteTimer(&foreign);
    manager->DeleteTimer(nullptr);
    Timer* owned = manager->CreateTimer(0.0f, true);
    manager->DeleteTimer(owned);
    manager->DeleteTimer(owned);  // gone from the set: nothing happens
    // Timers left over are deleted with the manager (the leak checker watches).
    manager->CreateTimer(0.0f, true);
    manager.reset();
}

TEST_F(TimerTest, FirstFrameCountsFromConstruction) {
    clock.now += 30;
    manager->Update();
    EXPECT_FLOAT_EQ(manager->GetFrameTime(), 0.03f);
    clock.now += 5;
    manager->Update();
    EXPECT_FLOAT_EQ(manager->GetFrameTime(), 0.005f);
}

// The frame step waits for one millisecond of clock time, whatever the
// global speed; at speed 0 it must still return.
TEST_F(TimerTest, FrameStepWaitsOneClockMillisecondAtAnySpeed) {
    struct Case {
        float speed;
        float frameTime;
    };
    const Case cases[] = {{1.0f, 0.001f}, {0.5f, 0.0005f}, {0.0f, 0.0f}, {2.0f, 0.002f}};
    clock.now += 10;
    manager->Update();
    clock.stepEvery = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        manager->SetSpeed(c.speed);
        int readsBefore = clock.reads;
        uint32_t start = clock.now;
        manager->Update();
        EXPECT_EQ(clock.now - start, 1u);
        EXPECT_GT(clock.reads - readsBefore, 1);  // it spun on the clock
        EXPECT_NEAR(manager->GetFrameTime(), c.frameTime, 1e-6f);
    }
}

TEST_F(TimerTest, FramesPerSecondAtSixtyFrames) {
    // 60 frames per second on a millisecond clock: 17, 17, 16 ms.
    const uint32_t steps[] = {17, 17, 16};
    int frame = 0;
    while (manager->framesPerSecond == 0 && frame < 100) {
        clock.now += steps[frame % 3];
        manager->Update();
        ++frame;
    }
    EXPECT_TRUE(manager->framesPerSecond == 60 || manager->framesPerSecond == 61);
    EXPECT_EQ(manager->framesPerSecond, frame);
}

TEST_F(TimerTest, FramesPerSecondKeepsTheExcessForTheNextSecond) {
    // 30 ms frames: the first second ends at frame 34 (1.02 s); its 0.02 s
    // excess lets the next one end after 33 more frames.
    for (int frame = 1; frame <= 67; ++frame) {
        clock.now += 30;
        manager->Update();
        int expected = frame < 34 ? 0 : (frame < 67 ? 34 : 33);
        ASSERT_EQ(manager->framesPerSecond, expected) << "frame " << frame;
    }
}

TEST(TimerClockTest, ManagerInstallsAndRestoresItsClock) {
    SteppedClock outer;
    SteppedClock inner;
    outer.now = 5;
    inner.now = 77;
    SetMillisecondClock(outer.Function());
    {
        TimerManager manager(inner.Function());
        EXPECT_EQ(GetMilliseconds(true), 77u);
    }
    EXPECT_EQ(GetMilliseconds(false), 5u);
    SetMillisecondClock(nullptr);
}

TEST(TimerClockTest, MachineClockResolutionsAgree) {
    uint32_t lowBefore = GetMilliseconds(false);
    uint32_t high = GetMilliseconds(true);
    uint32_t lowAfter = GetMilliseconds(false);
    EXPECT_LE(lowBefore, high);
    EXPECT_LE(high, lowAfter);
}

}  // namespace
