#pragma once
// Marks memory the program keeps for reuse as out of bounds for the address
// checker, so that a use of it between its users is still reported; nothing
// in a build without the checker.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KX_POISON(start, size) ASAN_POISON_MEMORY_REGION(start, size)
#define KX_UNPOISON(start, size) ASAN_UNPOISON_MEMORY_REGION(start, size)
#else
#define KX_POISON(start, size) ((void)(start), (void)(size))
#define KX_UNPOISON(start, size) ((void)(start), (void)(size))
#endif
