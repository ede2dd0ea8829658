#pragma once
// Rows of decoded pixels into the device's blue-green-red-alpha order, a
// whole vector at a time where the processor has one. Every path writes the
// same bytes.

#include <cstdint>

namespace Kestrix {

// Four-byte red-green-blue-alpha pixels with red and blue exchanged.
void SwapRedBlueRow(uint8_t* out, const uint8_t* in, uint32_t count);

// Three-byte red-green-blue pixels to four, red and blue exchanged, alpha
// opaque.
void ExpandOpaqueRowPortable(uint8_t* out, const uint8_t* in, uint32_t count);
#if defined(__x86_64__)
// SSSE3, four pixels a byte shuffle; false (and nothing written) where the
// processor has no SSSE3.
bool ExpandOpaqueRowSsse3(uint8_t* out, const uint8_t* in, uint32_t count);
#endif
// The fastest of the above on this machine.
void ExpandOpaqueRow(uint8_t* out, const uint8_t* in, uint32_t count);

}  // namespace Kestrix
