/*
 * Turns a row of separate luma and chroma samples into BGRA by adding one luma term to three
 * chroma terms and clamping the sums. ConvertVideoRow tries AVX2 and falls back to SSE2. The AVX2
 * loop passes its stopping point to the SSE2 code, which passes its own to PortableSpan, so each
 * pixel is written once, left to right. Positions count from the row's start throughout. The
 * vector code floors the same products as the scalar terms, so a factor changed in one place must
 * change in the others.
 */
#include "gametools/VideoRowConversion.h"

#include "platform/system/System.h"

#include <algorithm>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#endif

namespace GameTools {

namespace {

// Each term is floored on its own, exactly as the pixel formula does.
int LumaTerm(int y) { return (298 * y - 4768) >> 8; }
// 409 * 128 is 52352, so v = 128 adds nothing; v = 0 gives -205 and v = 255 gives 202. The shift
// must round down for negative values too.
int RedTerm(int v) { return (409 * v - 52352) >> 8; }
// The two shifts must stay separate: for u = v = 255 they give -50 and -104, together -154, while
// one shift of the whole sum would give -153.
int GreenTerm(int u, int v) { return ((12800 - 100 * u) >> 8) + ((26624 - 208 * v) >> 8); }
// Runs from -259 to 256, wider than a byte, so it is only usable once added to luma and clamped.
int BlueTerm(int u) { return (517 * u - 66176) >> 8; }

// A bare cast would wrap: luma 278 plus blue 256 is 534, which becomes 255 here instead of 22.
uint8_t Clamp(int value) { return uint8_t(std::clamp(value, 0, 255)); }

void WriteOpaque(uint8_t* p, int luma, int red, int green, int blue) {
    p[0] = Clamp(luma + blue);
    p[1] = Clamp(luma + green);
    p[2] = Clamp(luma + red);
    p[3] = 255;
}

// Writes pixels from `from` to the row's end. `out` is the start of the row, not of the span, and
// chromaWidth must be at least 1.
void PortableSpan(const VideoRow& row, int from, uint8_t* out) {
    const int last = row.chromaWidth - 1;
    // No sample has index -1, so the first pixel always computes its terms, wherever the span
    // starts.
    int chroma = -1;
    int red = 0, green = 0, blue = 0;
    for (int x = from; x < row.width; ++x) {
        // With half-width chroma and two samples, pixel 4 would ask for sample 2 and gets sample 1
        // instead of reading past the end.
        const int c = std::min(x >> row.chromaShift, last);
        if (c != chroma) {
            chroma = c;
            red = RedTerm(row.v[c]);
            green = GreenTerm(row.u[c], row.v[c]);
            blue = BlueTerm(row.u[c]);
        }
        WriteOpaque(out + size_t(x) * 4, LumaTerm(row.y[x]), red, green, blue);
    }
}

}  // namespace

// With u and v at 128 the pixel is grey: y = 16 gives 0 and y = 235 gives 254 in all three
// colours.
void ConvertVideoPixel(int y, int u, int v, uint8_t* bgra) {
    WriteOpaque(bgra, LumaTerm(y), RedTerm(v), GreenTerm(u, v), BlueTerm(u));
}

void ConvertVideoRowPortable(const VideoRow& row, uint8_t* out) {
    // Without chroma samples the last index would be -1, so such a row leaves `out` untouched.
    if (row.width <= 0 || row.chromaWidth <= 0) return;
    PortableSpan(row, 0, out);
}

#if defined(__x86_64__) || defined(_M_X64)

namespace {

// (c - 128) << 8 as signed 16-bit lanes from eight chroma bytes.
__m128i CentredChroma(const uint8_t* p) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    // Unpacking after zero puts each byte in the upper half of its lane, and flipping the top bit
    // subtracts 128 from it: 0 becomes -32768, 128 becomes 0, 255 becomes 32512.
    return _mm_xor_si128(_mm_unpacklo_epi8(_mm_setzero_si128(), bytes), _mm_set1_epi16(-32768));
}

// floor(298 * (y - 16) / 256) for eight luma samples widened to 16 bits:
// (y - 16) * 128 fits a lane, and its high product with 596 is the term.
__m128i Luma(__m128i widened) {
    // A shift by 8 would overflow, as 239 * 256 is 61184; with 7 the largest value is 30592, and
    // the factor is doubled from 298 to make up for it.
    const __m128i scaled = _mm_sub_epi16(_mm_slli_epi16(widened, 7), _mm_set1_epi16(16 * 128));
    return _mm_mulhi_epi16(scaled, _mm_set1_epi16(596));
}

// Eight pixels of clamped B, G, R sums to bytes, written as BGRA with alpha 255.
void Store(uint8_t* out, __m128i luma, __m128i red, __m128i green, __m128i blue) {
    // The sums lie between -278 and 534, so the 16-bit additions cannot wrap, and the unsigned
    // pack does the work of Clamp.
    const __m128i b = _mm_packus_epi16(_mm_add_epi16(luma, blue), _mm_setzero_si128());
    const __m128i g = _mm_packus_epi16(_mm_add_epi16(luma, green), _mm_setzero_si128());
    const __m128i r = _mm_packus_epi16(_mm_add_epi16(luma, red), _mm_setzero_si128());
    const __m128i bg = _mm_unpacklo_epi8(b, g);
    const __m128i ra = _mm_unpacklo_epi8(r, _mm_set1_epi8(-1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(bg, ra));
}

// Sixteen pixels, their sums as two halves of eight, packed together.
void Store16(uint8_t* out, __m128i lumaLow, __m128i lumaHigh, __m128i redLow, __m128i redHigh,
             __m128i greenLow, __m128i greenHigh, __m128i blueLow, __m128i blueHigh) {
    // Low half first, so the packed bytes stay in pixel order.
    const __m128i b = _mm_packus_epi16(_mm_add_epi16(lumaLow, blueLow), _mm_add_epi16(lumaHigh, blueHigh));
    const __m128i g = _mm_packus_epi16(_mm_add_epi16(lumaLow, greenLow), _mm_add_epi16(lumaHigh, greenHigh));
    const __m128i r = _mm_packus_epi16(_mm_add_epi16(lumaLow, redLow), _mm_add_epi16(lumaHigh, redHigh));
    const __m128i opaque = _mm_set1_epi8(-1);
    const __m128i bgLow = _mm_unpacklo_epi8(b, g), bgHigh = _mm_unpackhi_epi8(b, g);
    const __m128i raLow = _mm_unpacklo_epi8(r, opaque), raHigh = _mm_unpackhi_epi8(r, opaque);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bgLow, raLow));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(bgLow, raLow));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_unpacklo_epi16(bgHigh, raHigh));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), _mm_unpackhi_epi16(bgHigh, raHigh));
}

// From pixel `from` on, sixteen or eight pixels a step, the ragged end the
// portable way.
void Sse2Span(const VideoRow& row, int from, uint8_t* out) {
    // For half-width chroma `from` must be even, or the pixel pairs would no longer line up with
    // their chroma samples.
    int x = from;
    if (row.chromaShift == 1) {
        // Sixteen pixels share eight chroma samples; the chroma terms are
        // (c - 128) scaled by the formula's factor, floored like its shifts.
        for (; x + 16 <= row.width && (x >> 1) + 8 <= row.chromaWidth; x += 16) {
            const __m128i u = CentredChroma(row.u + (x >> 1));
            const __m128i v = CentredChroma(row.v + (x >> 1));
            const __m128i red = _mm_mulhi_epi16(v, _mm_set1_epi16(409));
            // The factors are negative rather than the products subtracted, because flooring
            // depends on the sign: u = 255 gives -50, while subtracting the floored 49 would give
            // -49.
            const __m128i green =
                _mm_add_epi16(_mm_mulhi_epi16(u, _mm_set1_epi16(-100)), _mm_mulhi_epi16(v, _mm_set1_epi16(-208)));
            const __m128i blue = _mm_mulhi_epi16(u, _mm_set1_epi16(517));
            const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.y + x));
            const __m128i zero = _mm_setzero_si128();
            // Unpacking a term with itself doubles it, so pixels 0 and 1 share sample 0, pixels 2
            // and 3 sample 1, and so on.
            Store16(out + size_t(x) * 4, Luma(_mm_unpacklo_epi8(luma, zero)), Luma(_mm_unpackhi_epi8(luma, zero)),
                    _mm_unpacklo_epi16(red, red), _mm_unpackhi_epi16(red, red), _mm_unpacklo_epi16(green, green),
                    _mm_unpackhi_epi16(green, green), _mm_unpacklo_epi16(blue, blue),
                    _mm_unpackhi_epi16(blue, blue));
        }
    } else if (row.chromaShift == 0) {
        // Both limits are needed: when chroma ends before luma the loop stops early and
        // PortableSpan repeats the last sample.
        for (; x + 8 <= row.width && x + 8 <= row.chromaWidth; x += 8) {
            const __m128i u = CentredChroma(row.u + x);
            const __m128i v = CentredChroma(row.v + x);
            const __m128i green =
                _mm_add_epi16(_mm_mulhi_epi16(u, _mm_set1_epi16(-100)), _mm_mulhi_epi16(v, _mm_set1_epi16(-208)));
            const __m128i luma = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.y + x));
            Store(out + size_t(x) * 4, Luma(_mm_unpacklo_epi8(luma, _mm_setzero_si128())),
                  _mm_mulhi_epi16(v, _mm_set1_epi16(409)), green, _mm_mulhi_epi16(u, _mm_set1_epi16(517)));
        }
    }
    // Also takes the whole span for a chroma shift other than 0 or 1.
    if (x < row.width) PortableSpan(row, x, out);
}

// The AVX2 forms of CentredChroma and Luma, for sixteen samples.
__attribute__((target("avx2"))) __m256i CentredChroma16(const uint8_t* p) {
    const __m256i widened = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    return _mm256_xor_si256(_mm256_slli_epi16(widened, 8), _mm256_set1_epi16(-32768));
}

// AVX2 is enabled per function, so the rest of the file can run on processors without it; callers
// must check the processor first.
__attribute__((target("avx2"))) __m256i Luma16(const uint8_t* p) {
    const __m256i widened = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    const __m256i scaled = _mm256_sub_epi16(_mm256_slli_epi16(widened, 7), _mm256_set1_epi16(16 * 128));
    return _mm256_mulhi_epi16(scaled, _mm256_set1_epi16(596));
}

// Luma plus a chroma term shared by pixel pairs, clamped to bytes.
__attribute__((target("avx2"))) __m256i Sums16(__m256i lumaLow, __m256i lumaHigh, __m256i term) {
    // Low and high luma hold pixels 0-7 | 8-15 and 16-23 | 24-31, so `term` must arrive with its
    // quarters already reordered for each doubled half to meet its own pixels.
    return _mm256_packus_epi16(_mm256_add_epi16(lumaLow, _mm256_unpacklo_epi16(term, term)),
                               _mm256_add_epi16(lumaHigh, _mm256_unpackhi_epi16(term, term)));
}

// Thirty-two pixels of half-width chroma a step. The vector instructions
// unpack and pack within 128-bit halves, so the chroma terms' quarters are
// put in the order those halves take them, and the packed pixels' halves
// are exchanged back before they are stored.
__attribute__((target("avx2"))) int Avx2HalfChromaSpan(const VideoRow& row, uint8_t* out) {
    // Returns how many pixels were written, a multiple of 32 and 0 for a short row, so the SSE2
    // code resumes on an even pixel.
    int x = 0;
    for (; x + 32 <= row.width && (x >> 1) + 16 <= row.chromaWidth; x += 32) {
        // 0xD8 swaps the middle quarters: samples 0-3, 4-7, 8-11, 12-15 become 0-3, 8-11, 4-7,
        // 12-15.
        const __m256i u = _mm256_permute4x64_epi64(CentredChroma16(row.u + (x >> 1)), 0xD8);
        const __m256i v = _mm256_permute4x64_epi64(CentredChroma16(row.v + (x >> 1)), 0xD8);
        const __m256i red = _mm256_mulhi_epi16(v, _mm256_set1_epi16(409));
        const __m256i green = _mm256_add_epi16(_mm256_mulhi_epi16(u, _mm256_set1_epi16(-100)),
                                               _mm256_mulhi_epi16(v, _mm256_set1_epi16(-208)));
        const __m256i blue = _mm256_mulhi_epi16(u, _mm256_set1_epi16(517));
        // Pixels 0-15 and 16-31, each in order.
        const __m256i lumaLow = Luma16(row.y + x), lumaHigh = Luma16(row.y + x + 16);
        // Bytes of pixels 0-7, 16-23 | 8-15, 24-31.
        const __m256i b = Sums16(lumaLow, lumaHigh, blue), g = Sums16(lumaLow, lumaHigh, green),
                      r = Sums16(lumaLow, lumaHigh, red);
        const __m256i opaque = _mm256_set1_epi8(-1);
        const __m256i bgLow = _mm256_unpacklo_epi8(b, g), bgHigh = _mm256_unpackhi_epi8(b, g);
        const __m256i raLow = _mm256_unpacklo_epi8(r, opaque), raHigh = _mm256_unpackhi_epi8(r, opaque);
        // Pixels 0-3 | 8-11, 4-7 | 12-15, 16-19 | 24-27, 20-23 | 28-31.
        const __m256i p0 = _mm256_unpacklo_epi16(bgLow, raLow), p1 = _mm256_unpackhi_epi16(bgLow, raLow);
        const __m256i p2 = _mm256_unpacklo_epi16(bgHigh, raHigh), p3 = _mm256_unpackhi_epi16(bgHigh, raHigh);
        __m256i* target = reinterpret_cast<__m256i*>(out + size_t(x) * 4);
        // 0x20 joins the two lower halves, pixels 0-3 and 4-7; 0x31 below joins the upper ones,
        // 8-11 and 12-15.
        _mm256_storeu_si256(target, _mm256_permute2x128_si256(p0, p1, 0x20));
        _mm256_storeu_si256(target + 1, _mm256_permute2x128_si256(p0, p1, 0x31));
        _mm256_storeu_si256(target + 2, _mm256_permute2x128_si256(p2, p3, 0x20));
        _mm256_storeu_si256(target + 3, _mm256_permute2x128_si256(p2, p3, 0x31));
    }
    return x;
}

}  // namespace

void ConvertVideoRowSse2(const VideoRow& row, uint8_t* out) {
    if (row.width <= 0 || row.chromaWidth <= 0) return;
    Sse2Span(row, 0, out);
}

bool ConvertVideoRowAvx2(const VideoRow& row, uint8_t* out) {
    // Must come before any AVX2 instruction runs.
    if (!Platform::ProcessorHasAvx2()) return false;
    // An empty row counts as handled, so ConvertVideoRow does not try it again with SSE2.
    if (row.width <= 0 || row.chromaWidth <= 0) return true;
    // The AVX2 span is an argument and so finishes first. A half-width row of 50 pixels gets 0-31
    // from AVX2, 32-47 from SSE2 and the last two from PortableSpan; full-width chroma starts at 0
    // with SSE2.
    Sse2Span(row, row.chromaShift == 1 ? Avx2HalfChromaSpan(row, out) : 0, out);
    return true;
}

void ConvertVideoRow(const VideoRow& row, uint8_t* out) {
    if (!ConvertVideoRowAvx2(row, out)) ConvertVideoRowSse2(row, out);
}

#else

void ConvertVideoRow(const VideoRow& row, uint8_t* out) { ConvertVideoRowPortable(row, out); }

#endif

}  // namespace GameTools
