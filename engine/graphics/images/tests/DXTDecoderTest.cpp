#include "engine/graphics/images/DXTDecoder.h"
#include "engine/graphics/images/TextureFormat.h"
#include "tools/testsupport/ByteWriter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kestrix;

namespace {

std::vector<uint8_t> Pixel(const uint8_t* pixels, int index) {
    return std::vector<uint8_t>(pixels + index * 4, pixels + index * 4 + 4);
}

}  // namespace

TEST(DXTDecoderTest, Dxt1FourAndThreeColourModes) {
    // Red (0xF800) over blue (0x001F): four opaque colours; indices 0,1,2,3 in
    // the first row.
    const uint8_t four[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
    uint8_t px[64];
    ASSERT_TRUE(DecodeDxtBlock(FormatDXT1, four, px));
    EXPECT_EQ(Pixel(px, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(px, 1), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(px, 2), (std::vector<uint8_t>{170, 0, 85, 255}));
    EXPECT_EQ(Pixel(px, 3), (std::vector<uint8_t>{85, 0, 170, 255}));
    EXPECT_EQ(Pixel(px, 4), (std::vector<uint8_t>{255, 0, 0, 255}));

    // Equal end points: three colours and transparent black for index 3.
    const uint8_t three[8] = {0xE0, 0x07, 0xE0, 0x07, 0xE4, 0, 0, 0};
    ASSERT_TRUE(DecodeDxtBlock(FormatDXT1, three, px));
    EXPECT_EQ(Pixel(px, 2), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(px, 3), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(DXTDecoderTest, AlphaBlocks) {
    uint8_t px[64];
    // DXT3: nibbles 0x1 and 0xF in the first byte, then a white colour block.
    uint8_t dxt3[16] = {0xF1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    for (uint32_t format : {uint32_t(FormatDXT2), uint32_t(FormatDXT3)}) {
        ASSERT_TRUE(DecodeDxtBlock(format, dxt3, px));
        EXPECT_EQ(Pixel(px, 0), (std::vector<uint8_t>{255, 255, 255, 17}));
        EXPECT_EQ(Pixel(px, 1), (std::vector<uint8_t>{255, 255, 255, 255}));
        EXPECT_EQ(px[2 * 4 + 3], 0);
    }
    // DXT5 with a0 > a1: eight-value ramp; pixel p takes index p mod 8.
    uint8_t dxt5[16] = {200, 60, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    uint64_t bits = 0;
    for (int p = 0; p < 16; ++p) bits |= uint64_t(p % 8) << (3 * p);
    TestSupport::PatchLittleEndian(dxt5, 2, bits, 6);
    const uint8_t ramp[8] = {200, 60, 180, 160, 140, 120, 100, 80};
    for (uint32_t format : {uint32_t(FormatDXT4), uint32_t(FormatDXT5)}) {
        ASSERT_TRUE(DecodeDxtBlock(format, dxt5, px));
        for (int p = 0; p < 16; ++p) EXPECT_EQ(px[p * 4 + 3], ramp[p % 8]) << p;
    }
    // a0 <= a1: six-value ramp plus 0 and 255.
    dxt5[0] = 50;
    dxt5[1] = 100;
    const uint8_t ramp6[8] = {50, 100, 60, 70, 80, 90, 0, 255};
    ASSERT_TRUE(DecodeDxtBlock(FormatDXT5, dxt5, px));
    for (int p = 0; p < 8; ++p) EXPECT_EQ(px[p * 4 + 3], ramp6[p]) << p;
}

TEST(DXTDecoderTest, AlphaFormatsAlwaysInterpolateFourColours) {
    // Colour 0 below colour 1 would pick DXT1's three-colour mode; the
    // formats with alpha keep four colours, so index 3 is not transparent.
    uint8_t block[16] = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};
    uint8_t px[64];
    for (uint32_t format : {uint32_t(FormatDXT3), uint32_t(FormatDXT5)}) {
        ASSERT_TRUE(DecodeDxtBlock(format, block, px));
        EXPECT_EQ(Pixel(px, 2)[0], 85);
        EXPECT_EQ(Pixel(px, 2)[2], 170);
        EXPECT_EQ(Pixel(px, 3)[0], 170);
        EXPECT_EQ(Pixel(px, 3)[2], 85);
    }
}

TEST(DXTDecoderTest, LevelDecodingClipsAndChecksSize) {
    // A 6 x 5 level needs 2 x 2 blocks; each block is one flat colour.
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    TestSupport::ByteWriter writer;
    for (uint16_t c : colours) writer.U16(c).U16(c).U32(0);
    const std::vector<uint8_t> blocks(writer.data.begin(), writer.data.end());
    std::vector<uint8_t> out(6 * 5 * 4, 0xAB);
    ASSERT_TRUE(DecodeDxtBlocks(FormatDXT1, blocks.data(), blocks.size(), 6, 5, out.data()));
    auto at = [&](int x, int y) { return Pixel(out.data(), y * 6 + x); };
    EXPECT_EQ(at(0, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(at(5, 0), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(at(0, 4), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(at(5, 4), (std::vector<uint8_t>{255, 255, 255, 255}));

    EXPECT_FALSE(DecodeDxtBlocks(FormatDXT1, blocks.data(), blocks.size() - 1, 6, 5, out.data()));
    EXPECT_FALSE(DecodeDxtBlocks(FormatRGBA, blocks.data(), blocks.size(), 4, 4, out.data()));
}
