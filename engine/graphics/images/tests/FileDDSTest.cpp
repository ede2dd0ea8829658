/*
 * Writes small DDS files into a DataFolder, opens them with FileDDS and checks the levels, sizes
 * and errors that come back. The mask of device formats passed to the constructor decides how a
 * DXT payload is stored and returned: with a mask it is a snappy stream, given back as blocks or
 * decoded to RGBA, and with a null pointer it is raw blocks, decoded. Files that cannot be opened
 * raise FileError, while a level that cannot be read makes ReadLevel return false and leaves a new
 * Image empty.
 */
#include "engine/graphics/images/FileDDS.h"

#include "engine/core/Error.h"
#include "engine/graphics/images/DXTDecoder.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/images/tests/AllocationProbe.h"
#include "tools/testsupport/engine/TextureTestFiles.h"

#include <gtest/gtest.h>
#include <snappy.h>

#include <cstring>

using namespace Kestrix;
using namespace TextureTests;
using namespace ImageTests;

namespace {

// A fixed seed gives the same bytes on each run, and a shorter result is the start of a longer
// one. The bytes come from the middle of the state because the low bits of such a generator repeat
// after a few steps.
std::vector<uint8_t> SomeBlocks(size_t bytes) {
    std::vector<uint8_t> blocks(bytes);
    uint32_t state = 12345;
    for (uint8_t& b : blocks) {
        state = state * 1103515245u + 12345u;
        b = uint8_t(state >> 16);
    }
    return blocks;
}

// The stream begins with the unpacked length, seven bits a byte, which the tests of damaged and
// overclaiming streams rely on.
std::string Compressed(const std::vector<uint8_t>& blocks) {
    std::string out;
    snappy::Compress(reinterpret_cast<const char*>(blocks.data()), blocks.size(), &out);
    return out;
}

DdsHeader Dxt(const char* code, uint32_t width, uint32_t height) {
    DdsHeader h;
    h.fourCC = FourCC(code);
    h.width = width;
    h.height = height;
    return h;
}

// An empty string means the file opened, so a test for "not empty" shows that FileError was raised
// without fixing its words.
std::wstring OpenError(const std::string& path, const uint32_t* formats) {
    try {
        FileDDS dds(path, formats);
    } catch (const FileError& error) {
        return error.GetMessage();
    }
    return L"";
}

// One bit for each DXT format, at the place given by its code: FormatDXT1 is 7, so 0x80, and
// FormatDXT5 is 11, so 0x800.
constexpr uint32_t kAllDxt = 0x80 | 0x100 | 0x200 | 0x400 | 0x800;

}  // namespace

TEST(FileDDSTest, DeviceBlocksExpandFromSnappyUnchanged) {
    struct Case {
        const char* code;
        uint32_t format, blockBytes;
    } cases[] = {{"DXT1", FormatDXT1, 8}, {"DXT3", FormatDXT3, 16}, {"DXT5", FormatDXT5, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        DataFolder folder;
        // An 8 x 8 level is four blocks of 4 x 4 pixels.
        const std::vector<uint8_t> blocks = SomeBlocks(4 * c.blockBytes);
        DdsHeader header = Dxt(c.code, 8, 8);
        header.flags |= FileDDS::FlagMipMapCount;
        header.mipMapCount = 4;
        folder.Write("data/t.dds", DdsFile(header, Compressed(blocks)));

        FileDDS dds("data\\t.dds", &kAllDxt);
        EXPECT_EQ(dds.GetFormat(), c.format);
        EXPECT_EQ(dds.GetWidth(), 8u);
        EXPECT_EQ(dds.GetLevelCount(), 4u);
        Image image;
        ASSERT_TRUE(dds.ReadLevel(0, image));
        EXPECT_EQ(image.width, 8u);
        EXPECT_EQ(image.byteSize, 4 * c.blockBytes);
        EXPECT_EQ(std::memcmp(image.pixels, blocks.data(), blocks.size()), 0);

        // The stream holds level 0 only.
        Image level1;
        // The header counts four levels, so level 1 is a valid number and fails only for want of
        // data. The folder is made anew for each case, so the single error counted belongs to this
        // read.
        EXPECT_FALSE(dds.ReadLevel(1, level1));
        EXPECT_TRUE(level1.empty);
        EXPECT_EQ(folder.Count(MessageError), 1u);
    }
}

TEST(FileDDSTest, BlocksTheDeviceLacksAreDecodedInSoftware) {
    DataFolder folder;
    const std::vector<uint8_t> blocks = SomeBlocks(4 * 16);
    folder.Write("data/t.dds", DdsFile(Dxt("DXT5", 8, 8), Compressed(blocks)));
    std::vector<uint8_t> expected(8 * 8 * 4);
    // The expected pixels come from the decoder itself, so this test shows that the right blocks
    // reach it, not that its arithmetic is right; DXTDecoderTest covers that.
    ASSERT_TRUE(DecodeDxtBlocks(FormatDXT5, blocks.data(), blocks.size(), 8, 8, expected.data()));

    // Clears the bit of FormatDXT5 alone, so the reader has to report FormatRGBA and decode.
    const uint32_t withoutDxt5 = kAllDxt & ~0x800u;
    FileDDS dds("data\\t.dds", &withoutDxt5);
    EXPECT_EQ(dds.GetFormat(), uint32_t(FormatRGBA));
    Image image;
    ASSERT_TRUE(dds.ReadLevel(0, image));
    ASSERT_EQ(image.bitsPerPixel, 32u);
    EXPECT_EQ(std::memcmp(image.pixels, expected.data(), expected.size()), 0);

    // Without any device the blocks are read from the file as they are.
    folder.Write("data/raw.dds", DdsFile(Dxt("DXT5", 8, 8), std::string(blocks.begin(), blocks.end())));
    FileDDS raw("data\\raw.dds", nullptr);
    Image rawImage;
    ASSERT_TRUE(raw.ReadLevel(0, rawImage));
    EXPECT_EQ(std::memcmp(rawImage.pixels, expected.data(), expected.size()), 0);
}

TEST(FileDDSTest, MaskedPixelsWidenEachChannel) {
    DataFolder folder;
    DdsHeader header = Dxt("DXT1", 2, 1);
    header.pixelFlags = 0x4 | 0x40;
    header.rgbBits = 32;
    // 5-5-5-1 masks in the low half, to show the bit repetition.
    header.red = 0x7C00;
    header.green = 0x03E0;
    header.blue = 0x001F;
    header.alpha = 0x8000;
    Bytes pixels;
    // The first pixel has all bits set and must give 255 everywhere, even from the one alpha bit.
    // In the second, red 10000 becomes 10000100, which is 0x84, and green 00001 becomes 00001000,
    // which is 0x08.
    pixels.U32(0xFFFF).U32((0x10u << 10) | (0x01u << 5) | 0x00);
    folder.Write("data/rgb.dds", DdsFile(header, pixels.data));
    FileDDS dds("data\\rgb.dds", &kAllDxt);
    EXPECT_EQ(dds.GetFormat(), uint32_t(FormatRGBA));
    Image image;
    ASSERT_TRUE(dds.ReadLevel(0, image));
    const uint8_t expected[8] = {255, 255, 255, 255, 0x84, 0x08, 0, 0};
    EXPECT_EQ(std::memcmp(image.pixels, expected, 8), 0);

    // Without an alpha mask the pixels would be 3 bytes wide: refused.
    header.alpha = 0;
    folder.Write("data/rgb3.dds", DdsFile(header, pixels.data));
    // The file still opens; the refusal comes when the level is read.
    FileDDS rgb3("data\\rgb3.dds", &kAllDxt);
    EXPECT_FALSE(rgb3.ReadLevel(0, image));
}

TEST(FileDDSTest, LevelSizes) {
    DataFolder folder;
    // Level 2 of 16 x 8 is 4 x 2 pixels, which still takes one block of 16 bytes. A 6 x 5 level
    // takes 2 x 2 blocks of 8 bytes, so 32.
    struct Case {
        const char* what;
        DdsHeader header;
        uint32_t level, size;
    } cases[] = {
        {"4 x 4 DXT1", Dxt("DXT1", 4, 4), 0, 8},
        {"1 x 1 DXT3 is one block", Dxt("DXT3", 1, 1), 0, 16},
        {"level 2 of 16 x 8 DXT5", Dxt("DXT5", 16, 8), 2, 16},
        {"6 x 5 DXT1 rounds up to blocks", Dxt("DXT1", 6, 5), 0, 32},
        {"unknown FourCC", Dxt("ATI2", 8, 8), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The payload is empty, so the sizes can come only from the header.
        folder.Write("data/s.dds", DdsFile(c.header, ""));
        FileDDS dds("data\\s.dds", &kAllDxt);
        EXPECT_EQ(dds.GetLevelSize(c.level), c.size);
    }
    // Missing width and height count as 1.
    DdsHeader noSize = Dxt("DXT1", 64, 64);
    // The header still says 64 x 64, but without the flags that mark those fields as present they
    // are not used.
    noSize.flags = 0;
    folder.Write("data/n.dds", DdsFile(noSize, ""));
    FileDDS dds("data\\n.dds", &kAllDxt);
    EXPECT_EQ(dds.GetWidth(), 1u);
    EXPECT_EQ(dds.GetHeight(), 1u);
}

TEST(FileDDSTest, RefusedFiles) {
    DataFolder folder;
    DdsHeader rgbOnly = Dxt("DXT1", 4, 4);
    rgbOnly.pixelFlags = 0x40;
    folder.Write("data/rgb.dds", DdsFile(rgbOnly, ""));
    EXPECT_EQ(OpenError("data\\rgb.dds", &kAllDxt), L"DDS format not supported (only DXTn)!");

    // 100 bytes end inside the header, which takes 128 bytes in a DDS file.
    folder.Write("data/short.dds", DdsFile(Dxt("DXT1", 4, 4), "").substr(0, 100));
    EXPECT_NE(OpenError("data\\short.dds", &kAllDxt), L"");
    EXPECT_NE(OpenError("data\\missing.dds", &kAllDxt), L"");

    // Payloads that open but cannot give the level: each read fails cleanly.
    const std::vector<uint8_t> blocks = SomeBlocks(4 * 16);
    std::string good = Compressed(blocks);
    std::string corrupt = good;
    corrupt[corrupt.size() / 2] ^= 0x5A;
    // The unpacked length, 64, fits in byte 0, so byte 1 is the first tag. 0xFF turns it into a
    // copy from earlier output when there is none yet, which snappy rejects.
    corrupt[1] = char(0xFF);
    // Three blocks and five blocks, where an 8 x 8 level needs four. Both streams are sound in
    // themselves, so only the length they unpack to can give them away.
    const std::vector<uint8_t> shorter(blocks.begin(), blocks.begin() + 48);
    const std::vector<uint8_t> longer = SomeBlocks(80);
    struct Case {
        const char* what;
        std::string payload;
        const uint32_t* formats;
    } cases[] = {
        {"damaged stream", corrupt, &kAllDxt},
        {"stream of fewer bytes than the level", Compressed(shorter), &kAllDxt},
        {"stream of more bytes than the level", Compressed(longer), &kAllDxt},
        {"not snappy at all", std::string(64, '\xFF'), &kAllDxt},
        {"empty payload", "", &kAllDxt},
        {"payload above 4 MiB", std::string(4194305, '\0'), &kAllDxt},
        {"raw blocks cut short", std::string(blocks.begin(), blocks.begin() + 40), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("data/bad.dds", DdsFile(Dxt("DXT5", 8, 8), c.payload));
        // The constructor has to succeed here: a FileError would end the test before the read.
        FileDDS dds("data\\bad.dds", c.formats);
        Image image;
        EXPECT_FALSE(dds.ReadLevel(0, image));
        EXPECT_TRUE(image.empty);
    }
}

TEST(FileDDSTest, HeadersClaimingMoreThanTheFileHoldsMakeNothing) {
    DataFolder folder;
    // A snappy stream that claims the whole 8192 x 8192 DXT5 level (64 MiB)
    // but holds a few kilobytes of nothing.
    std::string claiming;
    // Writes 8192 x 8192, which is 2 to the power 26, as snappy's length: seven bits a byte,
    // lowest first, with the top bit set while more follow. The loop gives 0x80 three times and
    // stops at 32, which the next line appends as the last byte.
    for (uint32_t v = 8192u * 8192u; v >= 0x80; v >>= 7) claiming += char(0x80 | (v & 0x7F));
    claiming += char((8192u * 8192u) >> 21);
    claiming += std::string(4000, '\x01');
    const std::string small = Compressed(SomeBlocks(64));
    DdsHeader masked = Dxt("DXT1", 8192, 8192);
    masked.pixelFlags = 0x4 | 0x40;
    masked.rgbBits = 32;
    masked.alpha = 0xFF000000;
    const uint32_t withoutDxt5 = kAllDxt & ~0x800u;
    // A picture 4 wide and 0x10000000 high takes 2 to the power 32 bytes at 4 bytes a pixel, which
    // is 0 in a 32-bit count, so a size kept in 32 bits would look small enough.
    struct Case {
        const char* what;
        DdsHeader header;
        std::string payload;
        const uint32_t* formats;
    } cases[] = {
        {"device blocks, small stream", Dxt("DXT5", 8192, 8192), small, &kAllDxt},
        {"device blocks, stream claiming the level", Dxt("DXT5", 8192, 8192), claiming, &kAllDxt},
        {"decoded blocks, small stream", Dxt("DXT5", 8192, 8192), small, &withoutDxt5},
        {"decoded blocks, stream claiming the level", Dxt("DXT5", 8192, 8192), claiming, &withoutDxt5},
        {"raw blocks", Dxt("DXT5", 8192, 8192), std::string(4000, 'x'), nullptr},
        {"raw blocks, width 0xFFFFFF", Dxt("DXT5", 0xFFFFFF, 4), std::string(4000, 'x'), nullptr},
        {"raw blocks, height 0x10000000", Dxt("DXT5", 4, 0x10000000), std::string(4000, 'x'), nullptr},
        {"masked pixels", masked, std::string(4000, 'x'), &kAllDxt},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.header.flags |= FileDDS::FlagMipMapCount;
        // 8192 halves 13 times down to 1, which makes 14 levels.
        c.header.mipMapCount = 14;
        folder.Write("data/big.dds", DdsFile(c.header, c.payload));
        FileDDS dds("data\\big.dds", c.formats);
        Image image;
        // Starts as true, so the check below passes only if ReadLevel itself returned false.
        bool read = true;
        const double seconds = Probe([&] { read = dds.ReadLevel(0, image); });
        EXPECT_FALSE(read);
        EXPECT_TRUE(image.empty);
        // 1 MiB is far above these payloads of at most a few kilobytes and far below the 64 MiB or
        // more that the headers claim.
        EXPECT_LT(LargestAllocation(), 1u << 20);
        EXPECT_LT(seconds, kQuickReadSeconds);
    }
}

TEST(FileDDSTest, BlocksOfAnUnknownKindAreRefused) {
    DataFolder folder;
    // 64 bytes would be enough for four blocks of 16, so the refusal is about the kind of block
    // and not the length.
    folder.Write("data/ati.dds", DdsFile(Dxt("ATI2", 8, 8), std::string(64, 'x')));
    FileDDS dds("data\\ati.dds", nullptr);
    Image image;
    EXPECT_FALSE(dds.ReadLevel(0, image));
    EXPECT_TRUE(image.empty);
    EXPECT_TRUE(folder.Logged(MessageError, L"Unsupported 'data/ati.dds' file format"));
}
