#pragma once
// The image readers over bytes in memory, either as a block or as an engine
// file, and the pixels they give.

#include "engine/graphics/images/Image.h"
#include "engine/graphics/images/tests/ImageTestFiles.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ImageTests {

inline bool ReadAs(bool (*reader)(const std::string&, const uint8_t*, uint32_t, Kestrix::Image&, bool),
                   const Bytes& b, Kestrix::Image& image, bool withPixels = true)
{
    try {
        return reader("test.file", b.data(), static_cast<uint32_t>(b.size()), image, withPixels);
    } catch (const Kestrix::FileError&) {
        return false;
    }
}

// The same over an engine file holding the bytes in memory.
inline bool ReadAs(bool (*reader)(const std::string&, Kestrix::FileBinary&, Kestrix::Image&, bool),
                   const Bytes& b, Kestrix::Image& image, bool withPixels = true)
{
    // An empty block still needs an address, or the file would be looked up on the disk.
    static const uint8_t nothing = 0;
    Kestrix::FileBinary file("test.file", Kestrix::Image::kReadThreshold, static_cast<uint32_t>(b.size()),
                             b.empty() ? &nothing : b.data(), false);
    return reader("test.file", file, image, withPixels);
}

inline std::vector<uint8_t> PixelAt(const Kestrix::Image& image, uint32_t x, uint32_t y)
{
    const uint8_t* p = image.GetRow(y) + x * image.GetBytesPerPixel();
    return std::vector<uint8_t>(p, p + image.GetBytesPerPixel());
}

using Px = std::vector<uint8_t>;

// Top half one colour, bottom half another, 16 x 16.
inline std::vector<uint8_t> TwoBands(int components, const uint8_t top[3], const uint8_t bottom[3])
{
    std::vector<uint8_t> px;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < components; ++c) px.push_back(y < 8 ? top[c] : bottom[c]);
    return px;
}

}  // namespace ImageTests
