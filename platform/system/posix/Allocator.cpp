#include "platform/system/System.h"

#include <cstdio>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Present only in a program built with a sanitizer.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace Platform {

AllocatorSettings TuneAllocator() {
    AllocatorSettings settings;
    settings.mmapThreshold = size_t(64) << 20;
    settings.trimThreshold = size_t(256) << 20;
#if defined(__GLIBC__)
    // glibc answers 1 for a setting it took.
    settings.applied = mallopt(M_MMAP_THRESHOLD, int(settings.mmapThreshold)) == 1 &&
                       mallopt(M_TRIM_THRESHOLD, int(settings.trimThreshold)) == 1;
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
