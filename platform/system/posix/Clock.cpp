/*
 * Folds the system clocks' seconds and nanoseconds into single 64-bit counts, and suspends the
 * calling thread.
 */
#include "platform/system/System.h"

#include <ctime>

namespace Platform {

uint64_t MonotonicNanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

int64_t WallClockNanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000ll + static_cast<int64_t>(ts.tv_nsec);
}

uint64_t MonotonicMilliseconds() { return MonotonicNanoseconds() / 1000000ull; }

void SleepMilliseconds(uint32_t ms) {
    // 1500 ms becomes 1 s and 500000000 ns; nanosleep rejects a full second in tv_nsec.
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // A signal ends nanosleep early with the unslept time in ts, so each retry sleeps only the
    // rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

}  // namespace Platform
