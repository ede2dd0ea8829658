#pragma once
// BMP reader over a file's bytes: 8-bit paletted, 24- and 32-bit pictures,
// bottom-up or (negative height) top-down.

#include <cstdint>
#include <string>

namespace Kestrix {

class Image;

// Raises FileError for damaged or unsupported files; `path` names the file
// in messages.
bool ReadBMP(const std::string& path, const uint8_t* data, uint32_t size, Image& image, bool withPixels);

}  // namespace Kestrix
