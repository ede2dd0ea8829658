#pragma once
// Pictures keep a few of their large pixel arrays after they let go of them,
// to lend to the next pictures (see Image.cpp).

namespace Kestrix {

// Frees the arrays kept: a test measuring what a reader allocates starts
// without them.
void ReleaseSpareImageArrays();

}  // namespace Kestrix
