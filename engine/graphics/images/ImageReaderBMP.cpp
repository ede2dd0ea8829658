#include "engine/graphics/images/ImageReaderBMP.h"

#include "engine/core/Error.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/images/ImageByteReader.h"

namespace Kestrix {

namespace {

[[noreturn]] void Refuse(const char* what, const std::string& path)
{
    throw FileError(ConvertNarrowToWide(what) + L" '" + ShownPath(path) + L"' file format");
}

// Past the info header to the pixels, reading an 8-bit file's palette on
// the way.
void SeekPixels(ImageByteReader& in, uint32_t headerSize, uint32_t pixelOffset, uint16_t bitCount,
                uint8_t (&palette)[1024], const std::string& path)
{
    // Newer files carry a longer info header than the 40 bytes read here;
    // their palette (or, without an offset, their pixels) follows all of it.
    uint32_t headerEnd = in.GetPosition();
    if (headerSize > 40 && headerSize - 40 <= in.GetRemaining()) {
        headerEnd += headerSize - 40;
        in.Skip(headerSize - 40);
    }
    // An offset that leaves no room for a palette is taken as not given.
    const bool offsetGiven = (bitCount == 8) ? pixelOffset > headerEnd : pixelOffset >= headerEnd;
    if (bitCount == 8) {
        // Files may carry fewer than 256 entries; the pixel offset tells.
        uint32_t paletteBytes = 1024;
        if (offsetGiven && pixelOffset - headerEnd < paletteBytes) paletteBytes = (pixelOffset - headerEnd) & ~3u;
        in.Read(palette, paletteBytes);
    }
    if (offsetGiven && !in.SeekTo(pixelOffset)) Refuse("Incorrect", path);
}

}  // namespace

bool ReadBMP(const std::string& path, const uint8_t* data, uint32_t size, Image& image, bool withPixels)
{
    ImageByteReader in(path, data, size);
    const uint16_t magic = in.Word();
    if (magic != 0x4D42) Refuse("Incorrect", path);
    in.Skip(8);
    const uint32_t pixelOffset = in.Dword();
    const uint32_t headerSize = in.Dword();
    const int32_t rawWidth = static_cast<int32_t>(in.Dword());
    const int32_t rawHeight = static_cast<int32_t>(in.Dword());
    in.Skip(2);
    const uint16_t bitCount = in.Word();
    const uint16_t compression = static_cast<uint16_t>(in.Dword() & 0xFFFF);
    in.Skip(20);

    // Other depths would be read as if they were 24-bit and give garbage.
    if (bitCount != 8 && bitCount != 24 && bitCount != 32) Refuse("Unsupported", path);
    if (bitCount == 8 && compression != 0) Refuse("Unsupported", path);
    // A negative height marks rows stored top-down.
    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
    if (rawWidth <= 0 || height == 0) Refuse("Incorrect", path);
    const uint32_t width = static_cast<uint32_t>(rawWidth);
    const uint32_t depth = (bitCount == 32) ? 32 : 24;
    if (!Image::IsSaneSize(width, static_cast<uint64_t>(height), depth)) Refuse("Incorrect", path);
    const uint32_t rows = static_cast<uint32_t>(height);

    uint8_t palette[1024] = {};
    SeekPixels(in, headerSize, pixelOffset, bitCount, palette, path);

    const uint32_t fileBytesPerPixel = bitCount / 8;
    const uint64_t rowBytes = static_cast<uint64_t>(width) * fileBytesPerPixel;
    const uint64_t padding = (4 - rowBytes % 4) % 4;
    // The whole pixel block must be present before the image is touched.
    in.Require((rowBytes + padding) * rows - padding);

    image.Create(width, rows, depth, withPixels, 0, LayoutNone);
    if (!withPixels) return true;

    for (uint32_t fileRow = 0; fileRow < rows; ++fileRow) {
        uint8_t* d = image.GetRow(topDown ? rows - 1 - fileRow : fileRow);
        if (bitCount == 8) {
            const uint8_t* s = in.GetCurrent();
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* entry = palette + s[x] * 4;
                d[x * 3 + 0] = entry[2];
                d[x * 3 + 1] = entry[1];
                d[x * 3 + 2] = entry[0];
            }
            in.Skip(rowBytes);
        } else {
            in.Read(d, rowBytes);
        }
        if (fileRow + 1 < rows) in.Skip(padding);
    }
    if (bitCount != 8) image.SwapRedBlue();
    return true;
}

}  // namespace Kestrix
