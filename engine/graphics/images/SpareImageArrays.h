#pragma once
// Pictures keep a few of their large pixel arrays after they let go of them,
// to lend to the next pictures (see Image.cpp).

#include <cstddef>

namespace Kestrix {

// At most this many bytes are kept: a full-screen picture, its padded copy
// and its mip levels, with room to spare.
constexpr size_t kSpareImageBytesCap = 16 * 1024 * 1024;

// Frees the arrays kept: the game gives them back when it leaves a level,
// and a test measuring what a reader allocates starts without them.
void ReleaseSpareImageArrays();
// The bytes of the arrays kept.
size_t SpareImageArrayBytes();

}  // namespace Kestrix
