#pragma once
// PNG reader over libpng: 16-bit samples stripped to 8, palettes, low-depth
// grey and transparency expanded, grey turned into red-green-blue.

#include <cstddef>
#include <cstdint>
#include <string>

struct png_struct_def;

namespace Kestrix {

class FileBinary;
class Image;

// libpng's read function over the engine file set as its io pointer; a short
// read raises the libpng error "Read Error".
void PngReadData(png_struct_def* png, unsigned char* buffer, size_t length);

// Damaged files are logged as errors and give false; the image is then left
// empty if the reader had started to fill it.
bool ReadPNG(const std::string& path, FileBinary& file, Image& image, bool withPixels);

}  // namespace Kestrix
