#include "platform/system/System.h"

namespace Platform {

#if defined(__x86_64__)

// Each asked once, after the compiler's library has read the processor's
// identity (a static initialiser may run before it would on its own).
bool ProcessorHasSsse3() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") != 0);
    return has;
}

bool ProcessorHasAvx2() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
    return has;
}

#else

bool ProcessorHasSsse3() { return false; }
bool ProcessorHasAvx2() { return false; }

#endif

}  // namespace Platform
