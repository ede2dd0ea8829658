/*
 * Loads a texture file whole into memory and turns a chosen mip level into 32-bit pixels on
 * request. The constructor copies the file into data and decodes the header from it. ReadLevel
 * then checks that header, steps over the larger levels by adding up GetLevelSize, and passes the
 * level's bytes to ExpandToRGBA or to the PVRTC decompressor. It works from data alone, so levels
 * can be asked for in any order.
 */
#include "engine/graphics/images/FilePVR.h"

#include "engine/core/DataFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/images/PVRTCDecoder.h"

#include <algorithm>
#include <cstring>

namespace Kestrix {

namespace {

enum PixelType : uint32_t {
    TypePVRTC2a = 0x0C,
    TypePVRTC4a = 0x0D,
    Type4444 = 0x10,
    Type5551 = 0x11,
    Type8888 = 0x12,
    Type888 = 0x15,
    TypePVRTC2 = 0x18,
    TypePVRTC4 = 0x19,
};

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 34 00 00 00
// gives 0x34, which is 52.
uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Stops at 1, so an 8 x 2 level is followed by 4 x 1, 2 x 1 and 1 x 1.
uint32_t Half(uint32_t size) { return size > 1 ? size / 2 : 1; }

// An uncompressed level's pixels as 8-bit RGBA.
void ExpandToRGBA(uint32_t type, const uint8_t* source, size_t pixelCount, uint8_t* out) {
    if (type == Type4444) {
        // Each nibble lands in the top half of its own byte. The value 0xABCD is stored as CD AB
        // and comes out as A0 B0 C0 D0.
        for (size_t i = 0; i < pixelCount; ++i) {
            const uint8_t low = source[2 * i], high = source[2 * i + 1];
            out[4 * i + 0] = uint8_t(high & 0xF0);
            out[4 * i + 1] = uint8_t(high << 4);
            out[4 * i + 2] = uint8_t(low & 0xF0);
            out[4 * i + 3] = uint8_t(low << 4);
        }
    } else if (type == Type8888) {
        std::memcpy(out, source, pixelCount * 4);
    } else {
        // Any type left over is taken as three bytes a pixel, so the caller must let only Type888
        // reach this branch. Alpha becomes opaque.
        for (size_t i = 0; i < pixelCount; ++i) {
            std::memcpy(out + 4 * i, source + 3 * i, 3);
            out[4 * i + 3] = 255;
        }
    }
}

}  // namespace

FilePVR::FilePVR(const std::string& path) : path_(path) {
    file = OpenDataFile(path, 0);
    data.resize(file->GetSize());
    file->Read(1, data.data(), uint32_t(data.size()));
    if (data.size() < HeaderBytes) throw FileError(L"Failed to read 52 bytes from '" + ShownPath(path) + L"' file");
    uint32_t* fields[] = {&header.headerSize, &header.height, &header.width, &header.mipMapCount,
                          &header.flags, &header.dataLength, &header.bitsPerPixel, &header.redMask,
                          &header.greenMask, &header.blueMask, &header.alphaMask, &header.tag,
                          &header.surfaceCount};
    // The array follows the file's order, height before width. Its 13 fields of 4 bytes fill
    // exactly the 52 bytes checked above.
    for (size_t i = 0; i < 13; ++i) *fields[i] = Read32(data.data() + 4 * i);
    switch (GetPixelType()) {
        case TypePVRTC2a:
        case TypePVRTC2: format = FormatPVRTC2; break;
        case TypePVRTC4a:
        case TypePVRTC4: format = FormatPVRTC4; break;
        case Type4444: format = FormatRGBA4444; break;
        case Type5551: format = FormatRGBA5551; break;
        case Type8888: format = FormatRGBA; break;
        case Type888: format = FormatRGB; break;
        // An unknown type does not fail construction; ReadLevel refuses it later.
        default: format = FormatUnknown; break;
    }
    // Stays 0 without the flag, yet level 0 can still be read because ReadLevel does not consult
    // this count.
    levelCount = (header.flags & FlagMipMaps) ? header.mipMapCount : 0;
}

FilePVR::~FilePVR() = default;

uint32_t FilePVR::GetLevelSize(uint32_t width, uint32_t height) const {
    uint64_t w = width, h = height;
    const uint32_t type = GetPixelType();
    if (type == TypePVRTC2 || type == TypePVRTC2a) {
        // Small PVRTC levels are padded to a minimum of 32 bytes: 16 x 8 at 2 bits here, 8 x 8 at
        // 4 bits below. A 4 x 4 level at 4 bits therefore takes 32 bytes, not 8.
        w = w < 16 ? 16 : w;
        h = h < 8 ? 8 : h;
    } else if (type == TypePVRTC4 || type == TypePVRTC4a) {
        w = w < 8 ? 8 : w;
        h = h < 8 ? 8 : h;
    }
    uint64_t size = (w * h * header.bitsPerPixel + 7) / 8;
    // Capped instead of truncated, so a huge level cannot pass for a small one.
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
}

bool FilePVR::ReadLevel(uint32_t level, Image& image) {
    const std::wstring name = ShownPath(path_);
    try {
        const uint32_t type = GetPixelType();
        // Types without a decoder are refused; they would hand back a texture
        // of undefined pixels.
        const bool pvrtc = type == TypePVRTC2 || type == TypePVRTC2a || type == TypePVRTC4 || type == TypePVRTC4a;
        if (type != Type4444 && type != Type8888 && type != Type888 && !pvrtc)
            throw FileError(L"Unsupported '" + name + L"' file format");
        uint32_t width = header.width, height = header.height;
        // Level 0 is tested at the output depth of 32 bits, which also bounds every smaller level
        // created below.
        if (width == 0 || height == 0 || !Image::IsSaneSize(width, height, 32))
            throw FileError(L"Incorrect '" + name + L"' file format");
        const bool twoBit = type == TypePVRTC2 || type == TypePVRTC2a;
        // Bits that do not fit the type would size the levels wrongly.
        const uint32_t typeBits = pvrtc ? (twoBit ? 2u : 4u) : type == Type4444 ? 16u : type == Type8888 ? 32u : 24u;
        if (header.bitsPerPixel != typeBits) throw FileError(L"Incorrect '" + name + L"' file format");
        // Levels are halved down to 1 x 1 and found where the file stores
        // them; a level past 1 x 1 is none, whatever the header counts.
        uint32_t chain = 1;
        // A size of 8 x 4 gives a chain of 4: 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
        for (uint32_t side = std::max(width, height); side > 1; side /= 2) ++chain;
        if (level >= chain)
            throw FileError(L"Failed to read '" + name + L"' file: no level " + UIntToWString(level));
        uint64_t offset = header.headerSize;
        for (uint32_t i = 0; i < level; ++i) {
            // The size must be added before halving. For 8 x 8 at 32 bits, level 2 starts 256 + 64
            // = 320 bytes after the header.
            offset += GetLevelSize(width, height);
            width = Half(width);
            height = Half(height);
        }
        const uint64_t size = GetLevelSize(width, height);
        // The decoder's own requirement may differ from the stored size, so the larger of the two
        // must be present.
        const uint64_t needed = pvrtc ? std::max<uint64_t>(size, PVRTCDataSize(twoBit, width, height)) : size;
        // Testing offset first keeps the subtraction from wrapping.
        if (offset > data.size() || needed > data.size() - offset)
            throw FileError(L"Failed to read " + UIntToWString(uint32_t(size)) + L" bytes from '" + name + L"' file");
        const uint8_t* source = data.data() + offset;

        // From here GetFormat reports the decoded format, no longer the one stored in the file.
        format = FormatRGBA;
        image.Create(width, height, 32, true);
        uint8_t* out = image.pixels;
        const size_t pixelCount = size_t(width) * height;
        if (type == Type4444 || type == Type8888 || type == Type888) {
            ExpandToRGBA(type, source, pixelCount, out);
        } else if (pvrtc) {
            if (!DecompressPVRTC(source, size_t(data.size() - offset), twoBit, width, height, out))
                throw FileError(L"Failed to read " + UIntToWString(uint32_t(size)) + L" bytes from '" + name + L"' file");
        } else {
            throw FileError(L"Unsupported '" + name + L"' file format");
        }
        return true;
    } catch (const FileError& error) {
        LogError(error.GetMessage());
        image.Clear();
        return false;
    }
}

}  // namespace Kestrix
