#pragma once
// Text as the window hands typed characters on: UTF-16 code units, so a
// character beyond the basic plane arrives as its two surrogates. Anything
// else that feeds text to the input (the clipboard) converts it here, by the
// same rules.

#include <cstdint>
#include <vector>

namespace Platform {

// Decodes UTF-8 into UTF-16 code units; a broken sequence gives U+FFFD.
void AppendUtf16(const char* text, std::vector<uint16_t>& units);

}  // namespace Platform
