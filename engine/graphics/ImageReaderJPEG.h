#pragma once
// JPEG reader over libjpeg with a data source over a file's memory image and
// an error handler that returns to the reader instead of ending the process.

#include <cstdint>
#include <string>

struct jpeg_decompress_struct;

namespace Kestrix {

class Image;

// Installs the engine's data source over `size` bytes at `data`; past the
// end it hands out an end-of-image marker.
void JpegSetSource(const uint8_t* data, uint32_t size, jpeg_decompress_struct* decompressor);

// Damaged files are logged as errors and give false with an empty image.
bool ReadJPEG(const std::string& path, const uint8_t* data, uint32_t size, Image& image, bool withPixels);

}  // namespace Kestrix
