#pragma once
// TGA reader over a file's bytes: 8-bit grey, 16-, 24- and 32-bit colour,
// raw or run-length encoded.

#include <cstdint>
#include <string>

namespace Kestrix {

class Image;

// Raises FileError for damaged or unsupported files.
bool ReadTGA(const std::string& path, const uint8_t* data, uint32_t size, Image& image, bool withPixels);

}  // namespace Kestrix
