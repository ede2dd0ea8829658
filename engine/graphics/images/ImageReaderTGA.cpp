#include "engine/graphics/images/ImageReaderTGA.h"

#include "engine/core/Error.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/images/ImageByteReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kestrix {

namespace {

[[noreturn]] void Refuse(const char* what, const std::string& path)
{
    throw FileError(ConvertNarrowToWide(what) + L" '" + ShownPath(path) + L"' file format");
}

// Expands run-length packets into `out`. A packet that would run past the
// picture, or data that stops early, marks a damaged file.
void DecodeRuns(ImageByteReader& in, uint8_t* out, uint64_t pixelCount, uint32_t bytesPerPixel,
                const std::string& path)
{
    uint64_t done = 0;
    while (done < pixelCount) {
        const uint8_t h = in.Byte();
        const uint64_t count = (h & 0x7F) + 1;
        if (count > pixelCount - done) Refuse("Incorrect", path);
        uint8_t* d = out + done * bytesPerPixel;
        if (h & 0x80) {
            uint8_t pixel[4];
            in.Read(pixel, bytesPerPixel);
            for (uint64_t i = 0; i < count; ++i) std::memcpy(d + i * bytesPerPixel, pixel, bytesPerPixel);
        } else {
            in.Read(d, count * bytesPerPixel);
        }
        done += count;
    }
}

// One row of file pixels into the picture's layout: grey and BGR(A) bytes
// turned to RGB(A), 16-bit pixels widened to 32.
void ConvertRow(const uint8_t* s, uint8_t* d, uint32_t width, uint8_t depth)
{
    const uint32_t fileBytes = depth / 8u;
    for (uint32_t x = 0; x < width; ++x, s += fileBytes) {
        switch (depth) {
        case 8:
            d[x] = s[0];
            break;
        case 16: {
            const uint16_t v = static_cast<uint16_t>(s[0] | (s[1] << 8));
            uint8_t* p = d + x * 4;
            p[0] = static_cast<uint8_t>(((v >> 10) & 0x1F) << 3);
            p[1] = static_cast<uint8_t>(((v >> 5) & 0x1F) << 3);
            p[2] = static_cast<uint8_t>((v & 0x1F) << 3);
            p[3] = (v & 0x8000) ? 255 : 0;
            break;
        }
        case 24:
            d[x * 3 + 0] = s[2];
            d[x * 3 + 1] = s[1];
            d[x * 3 + 2] = s[0];
            break;
        default:
            d[x * 4 + 0] = s[2];
            d[x * 4 + 1] = s[1];
            d[x * 4 + 2] = s[0];
            d[x * 4 + 3] = s[3];
            break;
        }
    }
}

}  // namespace

bool ReadTGA(const std::string& path, const uint8_t* data, uint32_t size, Image& image, bool withPixels)
{
    ImageByteReader in(path, data, size);
    const uint8_t idLength = in.Byte();
    in.Byte();  // colour-map type
    const uint8_t imageType = in.Byte();
    in.Word();  // colour-map first entry
    const uint16_t mapLength = in.Word();
    const uint8_t mapEntrySize = in.Byte();
    in.Word();  // x origin
    in.Word();  // y origin
    const uint16_t width = in.Word();
    const uint16_t height = in.Word();
    const uint8_t depth = in.Byte();
    const uint8_t descriptor = in.Byte();

    // An image of a depth we cannot convert is a failure, not an empty success.
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) Refuse("Unsupported", path);
    const uint32_t imageDepth = (depth == 16) ? 32 : depth;
    // A picture without pixels would pass for a loaded one.
    if (width == 0 || height == 0 || !Image::IsSaneSize(width, height, imageDepth)) Refuse("Incorrect", path);
    if (!withPixels) {
        image.Create(width, height, imageDepth, false, 0, LayoutNone);
        return true;
    }

    const uint64_t skip = idLength + static_cast<uint64_t>(mapLength) * mapEntrySize / 8;
    if (skip > 0) in.Skip(skip);

    const uint32_t fileBytes = depth / 8;
    const uint64_t pixelCount = static_cast<uint64_t>(width) * height;
    const uint64_t fileSize = pixelCount * fileBytes;
    const uint8_t* source = nullptr;
    std::vector<uint8_t> decoded;
    if (imageType & 0x8) {
        // A packet gives at most 128 pixels for a byte and one pixel: data
        // shorter than that cannot fill the picture, so nothing is made for it.
        in.Require((pixelCount + 127) / 128 * (1 + fileBytes));
        decoded.resize(fileSize);
        DecodeRuns(in, decoded.data(), pixelCount, fileBytes, path);
        source = decoded.data();
    } else {
        in.Require(fileSize);
        source = in.GetCurrent();
    }

    image.Create(width, height, imageDepth, true, 0, LayoutNone, false);
    const bool topLeft = (descriptor & 0x20) != 0;
    for (uint32_t fileRow = 0; fileRow < height; ++fileRow) {
        const uint8_t* s = source + static_cast<uint64_t>(fileRow) * width * fileBytes;
        uint8_t* d = image.GetRow(topLeft ? height - 1 - fileRow : fileRow);
        ConvertRow(s, d, width, depth);
    }
    return true;
}

}  // namespace Kestrix
