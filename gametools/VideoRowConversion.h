#pragma once
// One row of a planar YUV picture to opaque BGRA with the player's integer
// formula, a whole vector of pixels at a time where the processor has one.
// Every path writes the same bytes as the formula pixel by pixel.

#include <cstdint>

namespace GameTools {

// One row: `width` luma samples, the chroma samples of the row, and how far
// chroma is subsampled across (0 full width, 1 half). Chroma beyond
// `chromaWidth` repeats its last sample. `out` receives width * 4 bytes.
struct VideoRow {
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int width = 0;
    int chromaWidth = 0;
    int chromaShift = 0;
};

// The formula for one pixel; the sums are clamped over their whole range.
void ConvertVideoPixel(int y, int u, int v, uint8_t* bgra);

// Portable: computes each chroma term once for the pixels that share it.
void ConvertVideoRowPortable(const VideoRow& row, uint8_t* out);
#if defined(__x86_64__) || defined(_M_X64)
// SSE2, sixteen pixels a step; the ragged end goes the portable way.
void ConvertVideoRowSse2(const VideoRow& row, uint8_t* out);
// AVX2, thirty-two pixels a step where chroma is half width, the rest the
// SSE2 way; false (and nothing written) where the processor has no AVX2.
bool ConvertVideoRowAvx2(const VideoRow& row, uint8_t* out);
#endif
// The fastest of the above on this machine.
void ConvertVideoRow(const VideoRow& row, uint8_t* out);

}  // namespace GameTools
