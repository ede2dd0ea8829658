/*
 * Writes small PVR files into a DataFolder and checks how FilePVR maps pixel types to formats,
 * finds levels and converts pixels to 4 bytes each. A missing file or a header cut short raises
 * FileError on opening. An unknown pixel type or too little data still opens, and is refused only
 * when ReadLevel returns false and leaves the image empty.
 */
#include "engine/graphics/images/FilePVR.h"

#include "engine/core/Error.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/images/tests/AllocationProbe.h"
#include "tools/testsupport/engine/TextureTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Kestrix;
using namespace TextureTests;
using namespace ImageTests;

TEST(FilePVRTest, FormatsFromThePixelType) {
    DataFolder folder;
    struct Case {
        uint32_t type, format;
    } cases[] = {{0x0C, FormatPVRTC2}, {0x18, FormatPVRTC2}, {0x0D, FormatPVRTC4}, {0x19, FormatPVRTC4},
                 {0x10, FormatRGBA4444}, {0x11, FormatRGBA5551}, {0x12, FormatRGBA}, {0x15, FormatRGB},
                 {0x42, FormatUnknown}};
    for (const Case& c : cases) {
        PvrHeader header;
        // The extra bit lies above the pixel type, so the reader has to separate the two before it
        // looks up the format.
        header.flags = c.type | 0x100;
        header.mipMapCount = 3;
        folder.Write("data/t.pvr", PvrFile(header, ""));
        FilePVR pvr("data\\t.pvr");
        EXPECT_EQ(pvr.GetFormat(), c.format) << c.type;
        EXPECT_EQ(pvr.GetLevelCount(), 3u);
    }
}

TEST(FilePVRTest, PixelsOf4444888And8888) {
    DataFolder folder;
    PvrHeader header;
    header.width = 2;
    header.height = 1;
    header.flags = 0x10;
    header.bitsPerPixel = 16;
    // Each 4-bit channel lands in the top half of its byte with the low half zero, so 0xF becomes
    // 0xF0 and not 0xFF. This differs from the masked DDS pixels, whose top bits are repeated.
    folder.Write("data/a.pvr", PvrFile(header, Bytes().U16(0x1234).U16(0xF00F).data));
    FilePVR pvr("data\\a.pvr");
    Image image;
    ASSERT_TRUE(pvr.ReadLevel(0, image));
    // After the read the format is that of the pixels given out; the test above sees
    // FormatRGBA4444 for this type on a file just opened.
    EXPECT_EQ(pvr.GetFormat(), uint32_t(FormatRGBA));
    const uint8_t expected4444[8] = {0x10, 0x20, 0x30, 0x40, 0xF0, 0x00, 0x00, 0xF0};
    EXPECT_EQ(std::memcmp(image.pixels, expected4444, 8), 0);

    header.flags = 0x12;
    header.bitsPerPixel = 32;
    // None of these bytes is zero; a zero would end the literal early and shorten the level.
    folder.Write("data/b.pvr", PvrFile(header, "\x01\x02\x03\x04\x05\x06\x07\x08"));
    FilePVR rgba("data\\b.pvr");
    ASSERT_TRUE(rgba.ReadLevel(0, image));
    EXPECT_EQ(std::memcmp(image.pixels, "\x01\x02\x03\x04\x05\x06\x07\x08", 8), 0);

    header.flags = 0x15;
    header.bitsPerPixel = 24;
    folder.Write("data/c.pvr", PvrFile(header, "\x01\x02\x03\x04\x05\x06"));
    FilePVR rgb("data\\c.pvr");
    ASSERT_TRUE(rgb.ReadLevel(0, image));
    // Pixels of 3 bytes gain an opaque alpha of 0xFF.
    EXPECT_EQ(std::memcmp(image.pixels, "\x01\x02\x03\xFF\x04\x05\x06\xFF", 8), 0);
}

TEST(FilePVRTest, LevelsAreFoundWhereTheFileStoresThem) {
    DataFolder folder;
    // 64 x 64 PVRTC 4: levels of 2048, 512, 128, then padded to 8 x 8 (32 bytes).
    PvrHeader header;
    header.width = header.height = 64;
    header.flags = 0x19 | 0x100;
    header.mipMapCount = 7;
    header.bitsPerPixel = 4;
    std::string levels;
    // At 4 bits a pixel 64 x 64 takes 2048 bytes and 8 x 8 takes 32. The smaller levels stay at
    // 32, since PVRTC needs at least 2 x 2 blocks of 8 bytes.
    const uint32_t sizes[] = {2048, 512, 128, 32, 32, 32, 32};
    for (uint32_t i = 0; i < 7; ++i) levels += std::string(sizes[i], char('a' + i));
    folder.Write("data/p.pvr", PvrFile(header, levels));
    FilePVR pvr("data\\p.pvr");
    EXPECT_EQ(pvr.GetLevelSize(64, 64), 2048u);
    EXPECT_EQ(pvr.GetLevelSize(32, 32), 512u);
    EXPECT_EQ(pvr.GetLevelSize(2, 2), 32u);
    for (uint32_t level = 0; level < 7; ++level) {
        Image image;
        ASSERT_TRUE(pvr.ReadLevel(level, image)) << level;
        // The image has the level's true size, down to 1 x 1 at level 6, not the padded size of
        // its data.
        EXPECT_EQ(image.width, 64u >> level);
        EXPECT_EQ(image.height, 64u >> level);
    }
    Image beyond;
    EXPECT_FALSE(pvr.ReadLevel(7, beyond));
}

TEST(FilePVRTest, RefusedFiles) {
    DataFolder folder;
    PvrHeader header;
    header.width = header.height = 4;
    // A 4 x 4 level takes 64 bytes at 32 bits a pixel, 32 at 16 bits and 32 as PVRTC, so the two
    // short payloads lack a single byte. The others are long enough and can fail only by their
    // type or bits.
    struct Case {
        const char* what;
        uint32_t flags, bits;
        std::string levels;
    } cases[] = {
        {"level data cut short", 0x12, 32, std::string(63, 'x')},
        {"pixel type without a decoder", 0x11, 16, std::string(32, 'x')},
        {"unknown pixel type", 0x42, 32, std::string(64, 'x')},
        {"bits per pixel that do not fit the type", 0x12, 8, std::string(64, 'x')},
        {"PVRTC data cut short", 0x19, 4, std::string(31, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        header.flags = c.flags;
        header.bitsPerPixel = c.bits;
        folder.Write("data/bad.pvr", PvrFile(header, c.levels));
        FilePVR pvr("data\\bad.pvr");
        Image image;
        EXPECT_FALSE(pvr.ReadLevel(0, image));
        EXPECT_TRUE(image.empty);
    }
    folder.Write("data/short.pvr", PvrFile(header, "").substr(0, 40));
    EXPECT_THROW(FilePVR("data\\short.pvr"), FileError);
    EXPECT_THROW(FilePVR("data\\none.pvr"), FileError);
}

TEST(FilePVRTest, HeadersClaimingMoreThanTheFileHoldsMakeNothing) {
    DataFolder folder;
    // A level of zero bytes would fit in any file, so a check of the length alone would let 8192 x
    // 8192 pixels through to be converted from 4096 bytes.
    struct Case {
        const char* what;
        uint32_t flags, bits, side, level;
    } cases[] = {
        // No bits a pixel would make every level zero bytes long.
        {"8888 of no bits", 0x12, 0, 8192, 0},
        {"4444 of no bits", 0x10, 0, 8192, 0},
        {"PVRTC of no bits", 0x19, 0, 8192, 0},
        {"8888 of 8 bits", 0x12, 8, 8192, 0},
        // Past 1 x 1 there are no levels, however many the header counts.
        {"level past 1 x 1", 0x12 | 0x100, 32, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PvrHeader header;
        header.width = header.height = c.side;
        header.flags = c.flags;
        header.bitsPerPixel = c.bits;
        // The largest possible count means that level 1 of the 1 x 1 picture cannot be refused by
        // the header's count, only by the picture's size.
        header.mipMapCount = 0xFFFFFFFF;
        folder.Write("data/big.pvr", PvrFile(header, std::string(4096, 'x')));
        FilePVR pvr("data\\big.pvr");
        Image image;
        bool read = true;
        // Only the read is measured; the file is opened before the largest allocation is reset.
        const double seconds = Probe([&] { read = pvr.ReadLevel(c.level, image); });
        EXPECT_FALSE(read);
        EXPECT_TRUE(image.empty);
        EXPECT_LT(LargestAllocation(), 1u << 20);
        EXPECT_LT(seconds, kQuickReadSeconds);
    }
}
