#pragma once
// Reader of the engine's DDS files: a DDS header, then one snappy stream that
// expands to the level-0 DXT blocks. Blocks the device cannot take are decoded
// in software.

#include "engine/graphics/images/TextureFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

class FileBinary;
class Image;

class FileDDS {
public:
    static constexpr uint32_t HeaderBytes = 128;
    static constexpr uint32_t MaxPayload = 4194304;
    static constexpr uint32_t FlagHeight = 0x2, FlagWidth = 0x4, FlagMipMapCount = 0x20000,
                              FlagDepth = 0x800000;
    static constexpr uint32_t PixelFourCC = 0x4, PixelRGB = 0x40;

    // Opens the file and reads its header; the device's format mask (null:
    // no device) decides which DXT formats go to the device as they are.
    // Raises FileError.
    FileDDS(const std::string& path, const uint32_t* deviceFormats);
    virtual ~FileDDS();
    FileDDS(const FileDDS&) = delete;
    FileDDS& operator=(const FileDDS&) = delete;

    // Reads one level into `image`; failures are logged, the image cleared
    // and false returned. Nothing is made for a level the file cannot hold.
    bool ReadLevel(uint32_t level, Image& image);
    uint32_t GetLevelSize(uint32_t level) const;

    uint32_t GetFormat() const { return format; }
    uint32_t GetWidth() const { return (flags & FlagWidth) ? width : 1; }
    uint32_t GetHeight() const { return (flags & FlagHeight) ? height : 1; }
    uint32_t GetLevelCount() const { return (flags & FlagMipMapCount) && mipMapCount > 0 ? mipMapCount : 1; }

    std::unique_ptr<FileBinary> file;
    uint32_t magic = 0;
    uint32_t headerSize = 0;
    uint32_t flags = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t pitchOrLinearSize = 0;
    uint32_t depth = 0;
    uint32_t mipMapCount = 0;
    uint32_t reserved1[11] = {};
    uint32_t pixelFormatSize = 0;
    uint32_t pixelFormatFlags = 0;
    uint32_t fourCC = 0;
    uint32_t rgbBitCount = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    uint32_t caps[4] = {};
    uint32_t reserved2 = 0;
    uint32_t format = FormatRGBA;

private:
    void Open(const std::string& path, const uint32_t* deviceFormats);
    // The DXT format code of the FourCC, or 0.
    uint32_t DxtFormatOfFourCC() const;
    void ReadMaskedPixels(uint32_t levelWidth, uint32_t levelHeight, Image& image);
    void ReadDeviceBlocks(uint32_t level, uint32_t levelWidth, uint32_t levelHeight, Image& image);
    void DecodeBlocks(uint32_t level, uint32_t levelWidth, uint32_t levelHeight, Image& image);
    // The snappy payload, checked to expand to exactly `size` bytes; raises
    // FileError.
    std::vector<uint8_t> ReadPayload(uint32_t size);
    void Expand(const std::vector<uint8_t>& payload, uint8_t* destination);
    // Raises FileError unless `count` bytes remain from the file position.
    void RequireBytes(uint64_t count);

    std::string path_;
    // The device lacks the DXT format: the snappy blocks are decoded here.
    bool decodeCompressed_ = false;
};

}  // namespace Kestrix
