#pragma once
// The calling thread's processor time, for benchmarks that time single
// frames themselves instead of through Google Benchmark's loop.

#include <ctime>

namespace BenchSupport {

inline double ThreadProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

}  // namespace BenchSupport
