#pragma once
// PNG reader over libpng: 16-bit samples stripped to 8, palettes, low-depth
// grey and transparency expanded, grey turned into red-green-blue.

#include <cstddef>
#include <cstdint>
#include <string>

struct png_struct_def;

namespace Kestrix {

class Image;

// libpng's read function over the reader's memory source; a short read
// raises the libpng error "Read Error".
void PngReadData(png_struct_def* png, unsigned char* buffer, size_t length);

// Damaged files are logged as errors and give false with an empty image.
bool ReadPNG(const std::string& path, const uint8_t* data, uint32_t size, Image& image, bool withPixels);

}  // namespace Kestrix
