/*
 * Sets the public fields of an AnimationControl, calls Update with a frame time and reads back the
 * position, the two frames and the blend between them. Position counts frames from the start of
 * the sequence, so most checks are small sums of speed, time and span. The later tests save the
 * state to a fixed-size byte record, load it from memory or through a FileBinary, and let Update
 * take its time from the published TimerManager.
 */
#include "engine/graphics/AnimationControl.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/TimerManager.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using Kestrix::AnimationControl;

namespace {

// One row: the settings, the position put in, and the frames, blend and position expected after an
// update that lets no time pass.
struct PositionCase {
    const char* what;
    uint32_t first, last;
    uint32_t mode;
    bool loop;
    bool interpolate;
    float position;
    uint32_t current, next;
    float blend;
    float positionAfter;
};

}  // namespace

TEST(AnimationControlTest, PositionsGiveFramesAndBlend) {
    // The span is last minus first: in 0 to 4, position 4.5 wraps to 0.5, and 12.5 loses three
    // spans of 4. In reverse from 7 to 3, position 0.25 stands at frame 6.75, so the pair is still
    // 6 and 7 in rising order, with blend 0.75. Mode 1 adds a step from the last frame back to
    // frame 0, so 4.25 stays as it is.
    const PositionCase cases[] = {
        {"inside a forward range", 0, 4, 0, false, true, 1.25f, 1, 2, 0.25f, 1.25f},
        {"looping past the end wraps", 0, 4, 0, true, true, 4.5f, 0, 1, 0.5f, 0.5f},
        {"looping many spans wraps", 0, 4, 0, true, true, 12.5f, 0, 1, 0.5f, 0.5f},
        {"reversed at the start shows the first frame", 7, 3, 0, false, true, 0.0f, 6, 7, 1.0f, 0.0f},
        {"reversed a quarter in", 7, 3, 0, false, true, 0.25f, 6, 7, 0.75f, 0.25f},
        {"wrap-blend blends the last frame into frame 0", 0, 4, 1, true, true, 4.25f, 4, 0, 0.25f, 4.25f},
        {"no interpolation keeps blend 0", 0, 4, 0, false, false, 2.75f, 2, 3, 0.0f, 2.75f},
        {"the last frame has no next", 0, 4, 0, false, true, 3.5f, 3, 4, 0.5f, 3.5f},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // One frame more than the larger bound makes both ends valid: the reversed 7 to 3 gets 8
        // frames.
        AnimationControl control((c.first > c.last ? c.first : c.last) + 1, c.mode);
        control.AddSequence(0, c.first, c.last);
        control.sequenceId = 0;
        control.loop = c.loop;
        control.interpolate = c.interpolate;
        control.position = c.position;
        control.Update(0.0f);
        EXPECT_EQ(control.currentFrame, c.current);
        EXPECT_EQ(control.nextFrame, c.next);
        EXPECT_FLOAT_EQ(control.blend, c.blend);
        EXPECT_FLOAT_EQ(control.position, c.positionAfter);
    }
}

TEST(AnimationControlTest, NonLoopingSequenceStopsAtItsEnd) {
    AnimationControl control(5);
    control.playing = true;
    control.speed = 10.0f;
    // 10 * 0.45 would reach 4.5, but the last of five frames is 4, so the position is held there
    // and both frames are 4.
    control.Update(0.45f);
    EXPECT_FLOAT_EQ(control.position, 4.0f);
    EXPECT_FALSE(control.playing);
    EXPECT_TRUE(control.finished);
    EXPECT_EQ(control.currentFrame, 4u);
    EXPECT_EQ(control.nextFrame, 4u);
}

TEST(AnimationControlTest, StepDependsOnSpeedPauseAndSingleStep) {
    // The 100 frames leave room, so no expected value comes from stopping at the end. In the
    // threshold row, 0.0001 * 1000 would move the position by a visible 0.1 if the speed counted.
    struct Case {
        const char* what;
        float speed;
        bool paused, singleStep;
        float frameTime, expected;
    } cases[] = {
        {"speed times frame time", 4.0f, false, false, 0.5f, 2.0f},
        {"speed at the threshold stands still", 0.0001f, false, false, 1000.0f, 0.0f},
        {"paused stands still", 4.0f, true, false, 0.5f, 0.0f},
        {"single step limits to one frame", 10.0f, false, true, 1.0f, 1.0f},
        {"single step keeps smaller steps", 1.0f, false, true, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationControl control(100);
        control.playing = true;
        control.paused = c.paused;
        control.singleStep = c.singleStep;
        control.speed = c.speed;
        control.Update(c.frameTime);
        EXPECT_FLOAT_EQ(control.position, c.expected);
    }
}

TEST(AnimationControlTest, SingleFrameAndUnknownSequence) {
    AnimationControl single(1);
    single.playing = true;
    single.speed = 5.0f;
    // A lone frame gives a span of zero, so a step of 5 has nowhere to go.
    single.Update(1.0f);
    EXPECT_FLOAT_EQ(single.position, 0.0f);

    // An unknown id becomes the sequence {0, 0}: it ends at once.
    AnimationControl control(5);
    control.sequenceId = 42;
    control.playing = true;
    control.Update(0.0f);
    // Has to come before the lookup below, since operator[] on a map would itself insert {0, 0}
    // for a missing id.
    ASSERT_EQ(control.sequences.count(42), 1u);
    EXPECT_EQ(control.sequences[42], std::make_pair(0u, 0u));
    EXPECT_TRUE(control.finished);
    EXPECT_EQ(control.currentFrame, 0u);
}

TEST(AnimationControlTest, NonFinitePositionDoesNotHang) {
    AnimationControl control(5);
    control.loop = true;
    control.position = std::numeric_limits<float>::infinity();
    control.Update(0.0f);
    EXPECT_FLOAT_EQ(control.position, 0.0f);
    // Floats near 1e30 lie far more than 4 apart, so taking off one span at a time would leave the
    // value unchanged and never finish.
    control.position = 1e30f;
    control.Update(0.0f);
    EXPECT_LT(control.position, 4.0f);
}

TEST(AnimationControlTest, StateRecordRoundTripsAndIsClamped) {
    AnimationControl source(10);
    source.speed = 12.5f;
    source.position = 3.5f;
    source.loop = true;
    source.interpolate = false;
    source.playing = true;
    source.finished = false;
    source.sequenceId = 7;
    source.currentFrame = 3;
    source.nextFrame = 4;
    source.blend = 0.5f;
    uint8_t record[AnimationControl::StateSize];
    source.SaveState(record);
    // Little-endian: 12.5f is 0x41480000 and 3.5f is 0x40600000. Then come one byte each for loop,
    // interpolate, playing and finished, and the sequence id in four bytes.
    const uint8_t expectedStart[] = {0x00, 0x00, 0x48, 0x41, 0x00, 0x00, 0x60, 0x40, 1, 0, 1, 0, 7, 0, 0, 0};
    EXPECT_EQ(std::memcmp(record, expectedStart, sizeof expectedStart), 0);

    // Mode and pause are set before loading, so the checks below show that LoadState leaves both
    // alone.
    AnimationControl loaded(10, 1);
    loaded.paused = true;
    loaded.LoadState(record);
    EXPECT_FLOAT_EQ(loaded.speed, 12.5f);
    EXPECT_FLOAT_EQ(loaded.position, 3.5f);
    EXPECT_TRUE(loaded.loop);
    EXPECT_FALSE(loaded.interpolate);
    EXPECT_TRUE(loaded.playing);
    EXPECT_EQ(loaded.sequenceId, 7);
    EXPECT_EQ(loaded.currentFrame, 3u);
    EXPECT_EQ(loaded.nextFrame, 4u);
    EXPECT_FLOAT_EQ(loaded.blend, 0.5f);
    EXPECT_EQ(loaded.mode, 1u);  // not part of the record
    EXPECT_TRUE(loaded.paused);

    // Damaged values: a NaN position, frames beyond the control, bytes 2 as true.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Offset 4 holds the position, 8 the loop flag and 16 the current frame. The frame becomes
    // 0x7FFFFFFF, which loading brings down to 9, the last of ten.
    std::memcpy(record + 4, &nan, 4);
    record[8] = 2;
    const uint8_t big[4] = {0xFF, 0xFF, 0xFF, 0x7F};
    std::memcpy(record + 16, big, 4);
    AnimationControl damaged(10);
    damaged.LoadState(record);
    EXPECT_FLOAT_EQ(damaged.position, 0.0f);
    EXPECT_TRUE(damaged.loop);
    EXPECT_EQ(damaged.currentFrame, 9u);
}

TEST(AnimationControlTest, StateGoesThroughFilesAndTheTimersFrameTime) {
    AnimationControl source(6);
    source.position = 2.5f;
    source.playing = true;
    uint8_t expected[AnimationControl::StateSize];
    source.SaveState(expected);

    Kestrix::FileBinary memory("state", 0, AnimationControl::StateSize, expected, false);
    AnimationControl loaded(6);
    loaded.LoadState(memory);
    EXPECT_FLOAT_EQ(loaded.position, 2.5f);
    EXPECT_TRUE(loaded.playing);

    // A record cut short is refused before the control changes.
    Kestrix::FileBinary shortFile("state", 0, 10, expected, false);
    AnimationControl untouched(6);
    EXPECT_THROW(untouched.LoadState(shortFile), Kestrix::FileError);
    EXPECT_FLOAT_EQ(untouched.position, 0.0f);

    Kestrix::TimerManager timers;
    {
        // Published only until the closing brace, which is what leaves the last Update without
        // timers. Inside, 2.0 * 0.5 moves the position one frame, from 2.5 to 3.5.
        TestSupport::ScopedGlobal<Kestrix::TimerManager> published(&timers);
        timers.SetFrameTime(0.5f);
        loaded.speed = 2.0f;
        loaded.Update();
        EXPECT_FLOAT_EQ(loaded.position, 3.5f);
    }
    loaded.Update();  // no timers: no time passes
    EXPECT_FLOAT_EQ(loaded.position, 3.5f);
}
