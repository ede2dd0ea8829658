#include "platform/system/System.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace Platform
