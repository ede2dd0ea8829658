#include "engine/core/Timer.h"

#include "platform/system/System.h"

#include <utility>

namespace Kestrix {

namespace {

MillisecondClock& InstalledClock() {
    static MillisecondClock clock;
    return clock;
}

}  // namespace

MillisecondClock SetMillisecondClock(MillisecondClock clock) {
    return std::exchange(InstalledClock(), std::move(clock));
}

uint32_t GetMilliseconds(bool highResolution) {
    const MillisecondClock& clock = InstalledClock();
    if (clock) {
        return clock(highResolution);
    }
    // The monotonic clock serves both resolutions; the low one keeps the
    // coarser millisecond reading of the machine.
    if (highResolution) {
        return static_cast<uint32_t>(Platform::MonotonicNanoseconds() / 1000000ull);
    }
    return static_cast<uint32_t>(Platform::MonotonicMilliseconds());
}

Timer::Timer(float startSeconds, bool highResolution)
    : highResolution(highResolution), lastStamp(GetMilliseconds(highResolution)), seconds(startSeconds) {}

void Timer::Update() {
    uint32_t now = GetMilliseconds(highResolution);
    if (!paused) {
        // Unsigned difference: a clock that wrapped past 2^32 ms still gives
        // the true interval.
        uint32_t elapsed = now - lastStamp;
        seconds = static_cast<float>(seconds + speed * static_cast<float>(elapsed) * 0.001);
    }
    lastStamp = now;
}

float Timer::GetTime() {
    Update();
    return seconds;
}

void Timer::SetTime(float newSeconds) {
    Update();
    seconds = newSeconds;
}

void Timer::SetPaused(bool pause) {
    if (paused == pause) {
        return;
    }
    Update();
    paused = pause;
}

}  // namespace Kestrix
