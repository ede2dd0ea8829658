#pragma once
// JPEG 2000 reader over OpenJPEG for pictures held in memory: a JP2 box file
// or a bare codestream, one to four components of up to 16 bits (grey,
// grey with alpha, RGB, RGBA), brought to 8 bits a sample.

#include <cstdint>
#include <string>

namespace Kestrix {

class Image;

// True when the bytes start like a JP2 file or a codestream.
bool IsJP2(const uint8_t* data, uint32_t size);

// Raises FileError for damaged or unsupported pictures; `path` names the
// picture in messages. Without pixels only the header is read, so a caller
// can refuse a size before anything is decoded.
bool ReadJP2(const std::string& path, const uint8_t* data, uint32_t size, Image& image, bool withPixels);

}  // namespace Kestrix
