#pragma once
// JPEG reader over libjpeg with a data source over an engine file and an
// error handler that returns to the reader instead of ending the process.

#include <cstdint>
#include <string>

struct jpeg_decompress_struct;

namespace Kestrix {

class FileBinary;
class Image;

// Installs the engine's data source over the file: its memory image in place
// when it is held in memory, else read in 4 KB blocks. Past the end it hands
// out an end-of-image marker.
void JpegSetSource(FileBinary* file, jpeg_decompress_struct* decompressor);

// Damaged files are logged as errors and give false; the image is then left
// empty if the reader had started to fill it.
bool ReadJPEG(const std::string& path, FileBinary& file, Image& image, bool withPixels);

}  // namespace Kestrix
