/*
 * Replaces the global operator new and delete with malloc and free, keeping the largest size asked
 * for in one atomic that tests reset before a read and look at afterwards.
 */
#include "engine/graphics/images/tests/AllocationProbe.h"

#include "engine/graphics/images/SpareImageArrays.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> largest{0};

void* Allocate(size_t size)
{
    size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange reloads `seen`, so the loop ends once this size is stored or another
    // thread has stored one at least as large.
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    // malloc may return null for zero bytes, which must not count as a failure here.
    if (void* p = std::malloc(size > 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace ImageTests {

void ResetLargestAllocation()
{
    // A kept pixel array would hide what the reader asks for.
    Kestrix::ReleaseSpareImageArrays();
    largest.store(0, std::memory_order_relaxed);
}
size_t LargestAllocation() { return largest.load(std::memory_order_relaxed); }

}  // namespace ImageTests

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
