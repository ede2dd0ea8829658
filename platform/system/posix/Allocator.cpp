#include "platform/system/System.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

// Present only in a program built with a sanitizer.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace Platform {

namespace {

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
// The heap's address space from its present top to `bytes` beyond, taken
// now and marked for huge pages; answers the bytes marked. The heap grows by
// the pad on every growth and a trim keeps as much at its top, so the
// marked range stays mapped and is never handed back and taken afresh
// (which would lose the mark).
size_t ReserveHugePageHeap(size_t bytes, size_t blockLimit) {
    static size_t reserved = 0;
    if (reserved) return reserved;
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(::sbrk(0)) + page - 1) & ~(page - 1);
    if (mallopt(M_TOP_PAD, int(bytes)) != 1) return 0;
    // A block larger than any free space the heap has makes it grow (by the
    // block and the pad); it is below the threshold of mapped blocks.
    // (Kept from the optimiser, which drops an unused pair of calls.)
    void* volatile grow = std::malloc(blockLimit / 2);
    std::free(grow);
    const uintptr_t end = reinterpret_cast<uintptr_t>(::sbrk(0)) & ~(page - 1);
    // No growth: the heap could not move its top (its memory is mapped
    // elsewhere), and nothing is marked.
    if (end <= begin) return 0;
    if (::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) != 0) return 0;
    reserved = end - begin;
    return reserved;
}
#endif

}  // namespace

AllocatorSettings TuneAllocator() {
    AllocatorSettings settings;
    settings.mmapThreshold = size_t(64) << 20;
    settings.trimThreshold = size_t(256) << 20;
#if defined(__GLIBC__)
    // glibc answers 1 for a setting it took.
    settings.applied = mallopt(M_MMAP_THRESHOLD, int(settings.mmapThreshold)) == 1 &&
                       mallopt(M_TRIM_THRESHOLD, int(settings.trimThreshold)) == 1;
#if defined(MADV_HUGEPAGE)
    if (settings.applied) settings.hugePageBytes = ReserveHugePageHeap(settings.trimThreshold, settings.mmapThreshold);
#endif
#endif
    return settings;
}

size_t HeapBytesInUse() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

size_t ResidentBytes() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long long pages = 0, resident = 0;
    const bool read = std::fscanf(statm, "%llu %llu", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? size_t(resident) * size_t(::sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace Platform
