#pragma once
// Owns every timer, measures the frame time once per frame and applies one
// global speed to all timers.

#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/Timer.h"

#include <cstdint>
#include <set>

namespace Kestrix {

class TimerManager : public GlobalPointerHolder<TimerManager> {
public:
    // A given clock replaces the machine's for the manager's lifetime (tests).
    explicit TimerManager(MillisecondClock clock = nullptr);
    virtual ~TimerManager();
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

    // The caller keeps the timer and gives it back through DeleteTimer.
    Timer* CreateTimer(float startSeconds, bool highResolution);
    void DeleteTimer(Timer* timer);
    void SetSpeed(float speed);
    float GetSpeed() const { return speed_; }
    float GetTime();
    // The per-frame step: waits for at least one millisecond of clock time
    // since the last frame, then publishes the frame time and framesPerSecond.
    void Update();

    // The frame's time step, as Update measured it.
    float GetFrameTime() const { return frameTime_; }
    // A stepped clock's frame (tests and benchmarks): the step the next
    // readers see, in place of a measured one.
    void SetFrameTime(float seconds) { frameTime_ = seconds; }
    int32_t GetFramesPerSecond() const { return framesPerSecond; }

    // 0 until the first second has passed.
    int32_t framesPerSecond = 0;

private:
    float frameTime_ = 0.0f;
    std::set<Timer*> timers_;
    Timer* mainTimer_ = nullptr;
    float speed_ = 1.0f;
    int32_t frameCount_ = 0;
    float fpsAccumulator_ = 0.0f;
    float lastFrameTime_ = 0.0f;
    // The unscaled clock at the last frame: the one-millisecond minimum is
    // measured on it, so a global speed of 0 cannot stall the frame loop.
    uint32_t lastFrameStamp_ = 0;
    bool ownsClock_ = false;
    MillisecondClock previousClock_;
};

}  // namespace Kestrix
