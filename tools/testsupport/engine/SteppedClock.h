#pragma once
// The engine's millisecond clock replaced, for as long as this object lives,
// by one that moves only when told: a program driven frame by frame then
// sees the same times however busy the machine is.

#include "engine/core/Timer.h"

#include <cstdint>

namespace TestSupport {

class SteppedClock {
public:
    // Starts at the real clock's reading, so no timer sees time go back.
    SteppedClock() : now(Kestrix::GetMilliseconds(false)) {
        previous = Kestrix::SetMillisecondClock([this](bool) { return now; });
    }
    ~SteppedClock() { Kestrix::SetMillisecondClock(previous); }
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

    void Advance(uint32_t ms) { now += ms; }

private:
    uint32_t now;
    Kestrix::MillisecondClock previous;
};

}  // namespace TestSupport
