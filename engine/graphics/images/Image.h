#pragma once
// The engine's plain pixel buffer: 8, 24 or 32 bits a pixel with a layout
// code. Rows are stored bottom-up (row 0 is the bottom of the picture) and
// pixels run left to right without padding.

#include "engine/core/math/Color.h"

#include <cstdint>
#include <string>

namespace Kestrix {

enum ImageLayout : int32_t {
    LayoutNone = 0,
    LayoutGrey = 1,
    LayoutRGB = 2,
    LayoutRGBA = 4,
    // Already in the device's order: uploaded without reordering.
    LayoutBGRA = 5,
};

class Image {
public:
    // Readers refuse pictures larger than this; it is far above any texture
    // the game uses and keeps a damaged header from asking for gigabytes.
    static constexpr uint64_t kMaxByteSize = 256u * 1024u * 1024u;
    // Readers open their files with this in-memory threshold.
    static constexpr uint32_t kReadThreshold = 2 * 1024 * 1024;

    Image() = default;
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    void Clear();
    // byteSize 0 means width * height * bits / 8; layout 0 derives it from
    // the depth. The pixel array is kept when the shape does not change. A
    // new array is cleared unless `cleared` is false: a decoder that writes
    // every pixel saves a pass over a picture of megabytes.
    void Create(uint32_t width, uint32_t height, uint32_t bitsPerPixel, bool allocate,
                uint32_t byteSize = 0, int32_t layout = LayoutNone, bool cleared = true);
    // 64x64 yellow and black checkerboard for textures that failed to load.
    void MakeBadTexture();
    void ConvertBitsPerPixel(uint32_t bits);
    void SwapRedBlue();
    void Resize(uint32_t width, uint32_t height);
    void Fill(const Color& colour);

    // Nearest neighbour, corners mapped onto corners.
    static void ResizeFrom(Image& target, const Image& source, uint32_t width, uint32_t height);
    static void Blit(Image& destination, uint32_t x, uint32_t y, const Image& source);
    static void Crop(Image& target, const Image& source, uint32_t x, uint32_t y, uint32_t width,
                     uint32_t height);

    // Chooses the reader by the (case-sensitive) extension. Without pixels
    // only the shape is set.
    bool Load(const std::string& path, bool withPixels);
    static bool LoadBMP(const std::string& path, Image& image, bool withPixels);
    static bool LoadTGA(const std::string& path, Image& image, bool withPixels);
    static bool LoadJPEG(const std::string& path, Image& image, bool withPixels);
    static bool LoadPNG(const std::string& path, Image& image, bool withPixels);

    // True when a picture of this shape stays within kMaxByteSize.
    static bool IsSaneSize(uint64_t width, uint64_t height, uint64_t bitsPerPixel);
    static int32_t LayoutForDepth(uint32_t bitsPerPixel);

    uint32_t GetBytesPerPixel() const { return bitsPerPixel / 8; }
    uint32_t GetRowBytes() const { return width * (bitsPerPixel / 8); }
    uint8_t* GetRow(uint32_t row) { return pixels + static_cast<size_t>(row) * GetRowBytes(); }
    const uint8_t* GetRow(uint32_t row) const { return pixels + static_cast<size_t>(row) * GetRowBytes(); }

    bool empty = true;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t byteSize = 0;
    uint8_t* pixels = nullptr;
    int32_t layout = LayoutNone;

private:
    void FreePixels();
};

}  // namespace Kestrix
