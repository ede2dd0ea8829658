#pragma once
// Watches the program's allocations so a test can show that a reader made
// nothing big for a file that cannot hold what its header claims, and
// measures the processor time of the read.

#include "tools/testsupport/ProcessorClock.h"

#include <cstddef>

namespace ImageTests {

// The largest single allocation since the last Reset.
void ResetLargestAllocation();
size_t LargestAllocation();

// The most processor time a read of a damaged or oversized file may take:
// forty times what the slowest of them takes under the sanitizers, a small
// part of what a read that walked the pixels or levels its header claims
// would take.
constexpr double kQuickReadSeconds = 0.25;

// Runs `read`, returning the processor seconds it took on this thread and
// leaving the largest allocation it made in LargestAllocation().
template <typename Read>
double Probe(Read read)
{
    ResetLargestAllocation();
    return TestSupport::ProcessorSecondsOf(read);
}

}  // namespace ImageTests
