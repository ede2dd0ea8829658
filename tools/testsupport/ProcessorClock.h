#pragma once
// The calling thread's processor time, for a test that shows some work ends
// quickly: unlike the wall clock it does not grow when other programs share
// the machine, so a bound on it fails only for work that truly runs long.

#include <ctime>

namespace TestSupport {

inline double ThreadProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The thread's processor seconds spent in `work`.
template <typename Work>
double ProcessorSecondsOf(Work&& work) {
    const double start = ThreadProcessorSeconds();
    work();
    return ThreadProcessorSeconds() - start;
}

}  // namespace TestSupport
