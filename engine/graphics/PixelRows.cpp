#include "engine/graphics/PixelRows.h"

#include "platform/system/System.h"

#include <cstring>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

namespace Kestrix {

void SwapRedBlueRow(uint8_t* out, const uint8_t* in, uint32_t count) {
    // A word at a time, so that the compiler makes whole vectors of it.
    for (uint32_t x = 0; x < count; ++x) {
        uint32_t word;
        std::memcpy(&word, in + size_t(x) * 4, 4);
        word = (word & 0xFF00FF00u) | ((word >> 16) & 0xFFu) | ((word & 0xFFu) << 16);
        std::memcpy(out + size_t(x) * 4, &word, 4);
    }
}

void ExpandOpaqueRowPortable(uint8_t* out, const uint8_t* in, uint32_t count) {
    // Four pixels are three words in and four out.
    uint32_t x = 0;
    for (; x + 4 <= count; x += 4, in += 12, out += 16) {
        uint32_t w[3];
        std::memcpy(w, in, sizeof(w));
        const uint32_t pixels[4] = {
            0xFF000000u | ((w[0] >> 16) & 0xFFu) | (w[0] & 0xFF00u) | ((w[0] & 0xFFu) << 16),
            0xFF000000u | ((w[1] >> 8) & 0xFFu) | ((w[1] & 0xFFu) << 8) | ((w[0] >> 24) << 16),
            0xFF000000u | (w[2] & 0xFFu) | ((w[1] >> 24) << 8) | (((w[1] >> 16) & 0xFFu) << 16),
            0xFF000000u | (w[2] >> 24) | (((w[2] >> 16) & 0xFFu) << 8) | (((w[2] >> 8) & 0xFFu) << 16),
        };
        std::memcpy(out, pixels, sizeof(pixels));
    }
    for (; x < count; ++x, in += 3, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 255;
    }
}

#if defined(__x86_64__)

namespace {

__attribute__((target("ssse3"))) void ExpandOpaqueSsse3(uint8_t* out, const uint8_t* in, uint32_t count) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Each step reads sixteen bytes for the twelve of its four pixels, so the
    // last steps, whose reads would pass the row's end, go the portable way.
    uint32_t x = 0;
    for (; x + 6 <= count; x += 4, in += 12, out += 16) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_shuffle_epi8(pixels, order), opaque));
    }
    ExpandOpaqueRowPortable(out, in, count - x);
}

}  // namespace

bool ExpandOpaqueRowSsse3(uint8_t* out, const uint8_t* in, uint32_t count) {
    if (!Platform::ProcessorHasSsse3()) return false;
    ExpandOpaqueSsse3(out, in, count);
    return true;
}

void ExpandOpaqueRow(uint8_t* out, const uint8_t* in, uint32_t count) {
    if (!ExpandOpaqueRowSsse3(out, in, count)) ExpandOpaqueRowPortable(out, in, count);
}

#else

void ExpandOpaqueRow(uint8_t* out, const uint8_t* in, uint32_t count) { ExpandOpaqueRowPortable(out, in, count); }

#endif

}  // namespace Kestrix
