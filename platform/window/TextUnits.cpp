/*
 * Turns UTF-8 into UTF-16 units by taking the length from the lead byte, then six bits from each
 * following byte.
 */
#include "platform/window/TextUnits.h"

namespace Platform {

void AppendUtf16(const char* text, std::vector<uint16_t>& units) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p++;
        int extra = 0;
        if (c >= 0xF0 && c < 0xF8) { c &= 0x07; extra = 3; }
        else if (c >= 0xE0) { c &= 0x0F; extra = 2; }
        else if (c >= 0xC0) { c &= 0x1F; extra = 1; }
        else if (c >= 0x80) { c = 0xFFFD; }
        for (; extra > 0; --extra) {
            // The offending byte is not consumed: it is read next as a start of its own, or ends
            // the text if it is the zero.
            if ((*p & 0xC0) != 0x80) { c = 0xFFFD; break; }
            c = (c << 6) | (*p++ & 0x3F);
        }
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c >= 0x10000) {
            // For example, U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
            c -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (c >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(c));
        }
    }
}

}  // namespace Platform
