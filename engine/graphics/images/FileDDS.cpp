/*
 * Reads DDS textures with a FourCC code and hands out single levels as images. Open parses the
 * header and settles whether blocks go out as they are or are decoded; ReadLevel then picks one of
 * three paths: masked 32-bit pixels, blocks kept for the device, or blocks decoded to RGBA. When
 * device formats are given to Open, DXT data is taken as one snappy stream holding level 0;
 * otherwise it is plain blocks, level after level. Helpers throw FileError, which ReadLevel turns
 * into a log entry, a cleared image and false.
 */
#include "engine/graphics/images/FileDDS.h"

#include "engine/core/DataFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/images/DXTDecoder.h"
#include "engine/graphics/images/Image.h"

#include <snappy.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kestrix {

namespace {

constexpr uint32_t kReadThreshold = 8388608;

uint32_t FourCC(const char* code) {
    return uint32_t(uint8_t(code[0])) | (uint32_t(uint8_t(code[1])) << 8) |
           (uint32_t(uint8_t(code[2])) << 16) | (uint32_t(uint8_t(code[3])) << 24);
}

uint32_t Half(uint32_t size, uint32_t level) {
    // Shifting a 32-bit value by 32 or more is undefined, hence the test. No side falls below 1: a
    // size of 5 goes 5, 2, 1, 1.
    uint32_t s = level >= 32 ? 0 : size >> level;
    return s < 1 ? 1 : s;
}

// Channel of a masked pixel widened to 8 bits by repeating its bits.
uint8_t MaskedChannel(uint32_t pixel, uint32_t mask) {
    // A zero mask has no lowest set bit, and the search below would never find one.
    if (mask == 0) return 0;
    uint32_t shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    uint32_t bits = 0;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1)) ++bits;
    uint32_t value = (pixel >> shift) & (bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1));
    // Channels of 8 bits or more keep their top 8: a 10-bit value loses its lowest two.
    if (bits >= 8) return uint8_t(value >> (bits - 8));
    uint32_t out = 0;
    // Copies of the value are laid side by side from the top until 8 bits are full. The 5-bit
    // value 22 gives 22 << 3 = 176, then 22 >> 2 = 5 for the last three bits, together 181.
    for (int filled = 0; filled < 8; filled += int(bits)) {
        int room = 8 - filled;
        out |= room >= int(bits) ? value << (room - int(bits)) : value >> (int(bits) - room);
    }
    return uint8_t(out);
}

// Levels past this one are 1 x 1 in any file; a request beyond it is no level
// of the chain.
constexpr uint32_t kMaxLevel = 32;

}  // namespace

FileDDS::FileDDS(const std::string& path, const uint32_t* deviceFormats) { Open(path, deviceFormats); }

FileDDS::~FileDDS() = default;

void FileDDS::Open(const std::string& path, const uint32_t* deviceFormats) {
    path_ = path;
    file = OpenDataFile(path, kReadThreshold);
    try {
        uint32_t words[32];
        // The header is read in one go as 32 words of 4 bytes. The pointer lists below hand the
        // words out in file order, so the order of their entries must not change.
        file->Read(4, words, 32);
        uint32_t* fields[] = {&magic, &headerSize, &flags, &height, &width, &pitchOrLinearSize, &depth,
                              &mipMapCount};
        size_t i = 0;
        for (uint32_t* field : fields) *field = words[i++];
        for (uint32_t& r : reserved1) r = words[i++];
        uint32_t* rest[] = {&pixelFormatSize, &pixelFormatFlags, &fourCC, &rgbBitCount, &redMask,
                            &greenMask, &blueMask, &alphaMask, &caps[0], &caps[1], &caps[2], &caps[3],
                            &reserved2};
        for (uint32_t* field : rest) *field = words[i++];
    } catch (const FileError&) {
        file.reset();
        throw;
    }
    if ((pixelFormatFlags & PixelFourCC) == 0) {
        file.reset();
        throw FileError(L"DDS format not supported (only DXTn)!");
    }
    // This stays the format for masked pixels, for unknown codes and when no device formats are
    // given; in each case ReadLevel delivers 32-bit pixels.
    format = FormatRGBA;
    const uint32_t dxt = DxtFormatOfFourCC();
    // Masked pixels inside a FourCC file are read as 32-bit colour whatever the code says.
    const bool masked = (pixelFormatFlags & PixelRGB) != 0;
    if (dxt != 0 && !masked && deviceFormats != nullptr) {
        // Bit n of the mask stands for format code n, so DXT5, code 11, is looked up in bit 11. A
        // missing bit means the stream is still unpacked but then decoded in software.
        if (*deviceFormats & (1u << dxt))
            format = dxt;
        else
            decodeCompressed_ = true;
    }
}

uint32_t FileDDS::DxtFormatOfFourCC() const {
    static const char* codes[] = {"DXT1", "DXT2", "DXT3", "DXT4", "DXT5"};
    for (uint32_t i = 0; i < 5; ++i)
        if (fourCC == FourCC(codes[i])) return FormatDXT1 + i;
    // Zero can mean "none" because the DXT codes start at 7.
    return 0;
}

// The size is worked out in 64 bits so large dimensions cannot wrap. Blocks are rounded up: 100 x
// 50 in DXT1 is 25 * 13 * 8 = 2600 bytes. An unknown code gives 0.
uint32_t FileDDS::GetLevelSize(uint32_t level) const {
    const uint64_t w = Half(GetWidth(), level), h = Half(GetHeight(), level);
    uint64_t size = 0;
    if (pixelFormatFlags & PixelFourCC) {
        const uint32_t dxt = DxtFormatOfFourCC();
        if (dxt == FormatDXT1)
            size = 8 * ((w + 3) / 4) * ((h + 3) / 4);
        else if (dxt != 0)
            size = 16 * ((w + 3) / 4) * ((h + 3) / 4);
    } else {
        const uint64_t d = Half((flags & FlagDepth) && depth > 0 ? depth : 1, level);
        // Each row is padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes, stored as
        // 12.
        size = ((w * ((rgbBitCount + 7) / 8) + 3) / 4) * 4 * h * d;
    }
    // Sizes beyond 32 bits cannot be in a file the engine opens.
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
}

bool FileDDS::ReadLevel(uint32_t level, Image& image) {
    try {
        if (!file) throw FileError(L"Failed to read '" + ShownPath(path_) + L"' file");
        if (level > kMaxLevel)
            throw FileError(L"Failed to read '" + ShownPath(path_) + L"' file: no level " + UIntToWString(level));
        const uint32_t levelWidth = Half(GetWidth(), level), levelHeight = Half(GetHeight(), level);
        if (!Image::IsSaneSize(levelWidth, levelHeight, 32))
            throw FileError(L"Incorrect '" + ShownPath(path_) + L"' file format");
        // Plain levels lie one after another, so level 1 of a 100 x 50 DXT1 file starts 2600 bytes
        // after the header.
        uint64_t offset = HeaderBytes;
        for (uint32_t i = 0; i < level; ++i) offset += GetLevelSize(i);
        // The position is capped at the end of the file, so an offset that is too large shows up
        // later as missing bytes in RequireBytes, whose subtraction relies on the position not
        // being past the end.
        file->Seek(int32_t(std::min<uint64_t>(offset, file->GetSize())), FromStart);

        // Masked pixels are tested first, in line with Open, which ignores the DXT code for them.
        if (pixelFormatFlags & PixelRGB) {
            if (alphaMask == 0) throw FileError(L"Unsupported '" + ShownPath(path_) + L"' file format");
            ReadMaskedPixels(levelWidth, levelHeight, image);
        } else if (IsDxtFormat(format)) {
            ReadDeviceBlocks(level, levelWidth, levelHeight, image);
        } else {
            DecodeBlocks(level, levelWidth, levelHeight, image);
        }
        return true;
    } catch (const FileError& error) {
        LogError(error.GetMessage());
        image.Clear();
        return false;
    }
}

void FileDDS::RequireBytes(uint64_t count) {
    if (count > uint64_t(file->GetSize() - file->GetPosition()))
        throw FileError(L"Failed to read " + ToWide(std::to_string(count)) + L" bytes from '" + ShownPath(path_) +
                        L"' file");
}

void FileDDS::ReadMaskedPixels(uint32_t levelWidth, uint32_t levelHeight, Image& image) {
    // Checked before the image is created, so a header that claims more than the file holds costs
    // no pixel memory.
    RequireBytes(uint64_t(levelWidth) * 4 * levelHeight);
    image.Create(levelWidth, levelHeight, 32, true);
    for (uint32_t row = 0; row < levelHeight; ++row) {
        uint8_t* pixels = image.GetRow(row);
        file->Read(1, pixels, levelWidth * 4);
        for (uint32_t x = 0; x < levelWidth; ++x) {
            uint8_t* p = pixels + x * 4;
            // The row is converted in place, so the whole pixel has to be gathered before its
            // first byte is overwritten.
            const uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                               (uint32_t(p[3]) << 24);
            p[0] = MaskedChannel(v, redMask);
            p[1] = MaskedChannel(v, greenMask);
            p[2] = MaskedChannel(v, blueMask);
            p[3] = MaskedChannel(v, alphaMask);
        }
    }
}

std::vector<uint8_t> FileDDS::ReadPayload(uint32_t size) {
    const std::wstring name = ShownPath(path_);
    // The comparison keeps the unsigned subtraction from wrapping on a file no longer than its
    // header; such a file gives an empty payload, which the length check below rejects.
    const uint32_t payloadSize = file->GetSize() > HeaderBytes ? file->GetSize() - HeaderBytes : 0;
    if (payloadSize > MaxPayload) throw FileError(L"Incorrect '" + name + L"' file format");
    std::vector<uint8_t> payload(payloadSize);
    // The stream starts right after the header, so the position set by ReadLevel is replaced here.
    file->Seek(HeaderBytes, FromStart);
    file->Read(1, payload.data(), payloadSize);
    size_t expanded = 0;
    const char* compressed = reinterpret_cast<const char*>(payload.data());
    // The stream must expand to exactly the level's blocks: less leaves the
    // texture half undefined, more would write past the pixels. It is walked
    // once without output, so a stream that claims more than it holds costs
    // no buffer for the level.
    if (!snappy::GetUncompressedLength(compressed, payloadSize, &expanded) || expanded != size ||
        !snappy::IsValidCompressedBuffer(compressed, payloadSize))
        throw FileError(L"Incorrect '" + name + L"' file format");
    return payload;
}

// The unpacking call is not told how large the destination is. The payload must therefore come
// from ReadPayload, called with a size that the destination can hold.
void FileDDS::Expand(const std::vector<uint8_t>& payload, uint8_t* destination) {
    if (!snappy::RawUncompress(reinterpret_cast<const char*>(payload.data()), payload.size(),
                               reinterpret_cast<char*>(destination)))
        throw FileError(L"Incorrect '" + ShownPath(path_) + L"' file format");
}

void FileDDS::ReadDeviceBlocks(uint32_t level, uint32_t levelWidth, uint32_t levelHeight, Image& image) {
    // The stream holds level 0 only; smaller levels are not in the file.
    if (level > 0)
        throw FileError(L"Failed to read '" + ShownPath(path_) + L"' file: no level " + UIntToWString(level));
    // Bytes in one row of blocks: a width of 100 in DXT1 is 25 * 8 = 200.
    const uint32_t rowBlocks = ((levelWidth + 3) / 4) * (format == FormatDXT1 ? 8 : 16);
    const uint32_t levelSize = GetLevelSize(0);
    // The payload is checked before the image is created, so a bad stream fails before any pixel
    // memory is requested.
    const std::vector<uint8_t> payload = ReadPayload(levelSize);
    image.Create(levelWidth, levelHeight, 32, true, std::max(levelSize, rowBlocks));
    Expand(payload, image.pixels);
}

void FileDDS::DecodeBlocks(uint32_t level, uint32_t levelWidth, uint32_t levelHeight, Image& image) {
    const uint32_t dxt = DxtFormatOfFourCC();
    // Blocks of an unknown kind would come out as an empty texture that
    // passes for a loaded one.
    if (dxt == 0) throw FileError(L"Unsupported '" + ShownPath(path_) + L"' file format");
    const uint32_t levelSize = GetLevelSize(level);
    std::vector<uint8_t> blocks;
    // Set by Open when the device lacks the format: the blocks are then unpacked from the stream.
    // Otherwise they are read directly from where ReadLevel placed the file position.
    if (decodeCompressed_) {
        if (level > 0)
            throw FileError(L"Failed to read '" + ShownPath(path_) + L"' file: no level " + UIntToWString(level));
        const std::vector<uint8_t> payload = ReadPayload(levelSize);
        blocks.resize(levelSize);
        Expand(payload, blocks.data());
    } else {
        RequireBytes(levelSize);
        blocks.resize(levelSize);
        file->Read(1, blocks.data(), levelSize);
    }
    // The buffer never gets less than 64 bytes, the size of one decoded 4 x 4 block, even for a 1
    // x 1 level.
    image.Create(levelWidth, levelHeight, 32, true, std::max(levelWidth * levelHeight * 4, 64u));
    // The decoder needs the code from the header, since format holds FormatRGBA on this path.
    DecodeDxtBlocks(dxt, blocks.data(), blocks.size(), levelWidth, levelHeight, image.pixels);
}

}  // namespace Kestrix
