#pragma once
// A stopwatch that reads the millisecond clock each time it is read or set.

#include <cstdint>
#include <functional>

namespace Kestrix {

// The clock under every timer: the machine's monotonic clock unless replaced.
// Tests install a clock they step, so time moves only when they say.
using MillisecondClock = std::function<uint32_t(bool highResolution)>;

// Replaces the clock; an empty function brings back the machine's clock.
// Returns the clock that was installed before (empty for the machine's).
MillisecondClock SetMillisecondClock(MillisecondClock clock);

// Milliseconds of the current clock, cut to 32 bits (callers take unsigned
// differences, so a wrap between two reads does no harm).
uint32_t GetMilliseconds(bool highResolution);

struct Timer {
    Timer(float startSeconds, bool highResolution);

    float GetTime();
    void SetTime(float seconds);
    void SetPaused(bool paused);
    // Adds the clock time since the last update, scaled by speed, unless paused.
    void Update();

    bool paused = false;
    bool highResolution = true;
    float speed = 1.0f;
    uint32_t lastStamp = 0;
    float seconds = 0.0f;
};

}  // namespace Kestrix
