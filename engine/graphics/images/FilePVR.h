#pragma once
// Reader of PVR files (header version 2) holding 4444, 8888, 888 or PVRTC
// pixels; every level comes out as 32-bit red-green-blue-alpha.

#include "engine/graphics/images/TextureFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

class FileBinary;
class Image;

class FilePVR {
public:
    static constexpr uint32_t HeaderBytes = 52;
    static constexpr uint32_t FlagMipMaps = 0x100;

    // Reads the whole file; raises FileError.
    explicit FilePVR(const std::string& path);
    virtual ~FilePVR();
    FilePVR(const FilePVR&) = delete;
    FilePVR& operator=(const FilePVR&) = delete;

    // Reads one level as 32-bit pixels; false (logged, image cleared) when
    // the file does not hold it or its pixel type cannot be decoded.
    bool ReadLevel(uint32_t level, Image& image);
    // Bytes of a level of the given size, with the pixel type's padding.
    uint32_t GetLevelSize(uint32_t width, uint32_t height) const;

    uint32_t GetPixelType() const { return header.flags & 0xFF; }
    uint32_t GetFormat() const { return format; }
    uint32_t GetWidth() const { return header.width; }
    uint32_t GetHeight() const { return header.height; }
    uint32_t GetLevelCount() const { return levelCount; }

    struct Header {
        uint32_t headerSize = 0;
        uint32_t height = 0;
        uint32_t width = 0;
        uint32_t mipMapCount = 0;
        uint32_t flags = 0;
        uint32_t dataLength = 0;
        uint32_t bitsPerPixel = 0;
        uint32_t redMask = 0;
        uint32_t greenMask = 0;
        uint32_t blueMask = 0;
        uint32_t alphaMask = 0;
        uint32_t tag = 0;
        uint32_t surfaceCount = 0;
    };

    std::unique_ptr<FileBinary> file;
    Header header;
    uint32_t levelCount = 0;
    std::vector<uint8_t> data;
    uint32_t format = FormatUnknown;

private:
    std::string path_;
};

}  // namespace Kestrix
