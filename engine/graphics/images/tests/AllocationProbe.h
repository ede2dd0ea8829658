#pragma once
// Watches the program's allocations so a test can show that a reader made
// nothing big for a file that cannot hold what its header claims, and times
// the read.

#include <chrono>
#include <cstddef>

namespace ImageTests {

// The largest single allocation since the last Reset.
void ResetLargestAllocation();
size_t LargestAllocation();

// Runs `read`, returning its seconds and leaving the largest allocation it
// made in LargestAllocation().
template <typename Read>
double Probe(Read read)
{
    ResetLargestAllocation();
    const auto start = std::chrono::steady_clock::now();
    read();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace ImageTests
