#include "engine/graphics/images/PVRTCDecoder.h"
#include "tools/testsupport/ByteWriter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kestrix;

namespace {

// Colour word: mode bit, colour A in bits 1-15, colour B in bits 16-31.
uint32_t OpaqueWord(uint32_t r, uint32_t g, uint32_t b4, uint32_t rB, uint32_t gB, uint32_t bB, bool mode) {
    uint32_t a = 0x8000 | (r << 10) | (g << 5) | (b4 << 1);
    uint32_t colourB = 0x8000 | (rB << 10) | (gB << 5) | bB;
    return (colourB << 16) | a | (mode ? 1 : 0);
}

void PutBlock(std::vector<uint8_t>& data, size_t index, uint32_t modulation, uint32_t colours) {
    if (data.size() < (index + 1) * 8) data.resize((index + 1) * 8);
    TestSupport::PatchLittleEndian(data, index * 8, modulation);
    TestSupport::PatchLittleEndian(data, index * 8 + 4, colours);
}

std::vector<int> PixelAt(const std::vector<uint8_t>& image, uint32_t width, uint32_t x, uint32_t y) {
    const uint8_t* p = image.data() + (y * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(PVRTCDecoderTest, FourBitWeightsAndPunchThrough) {
    // Every block: A black, B white; the first row's values are 0, 1, 2, 3.
    const uint32_t rowValues = 0 | (1 << 2) | (2 << 4) | (3 << 6);
    struct Case {
        bool mode;
        std::vector<int> expected[4];
    } cases[] = {
        {false, {{0, 0, 0, 255}, {95, 95, 95, 255}, {159, 159, 159, 255}, {255, 255, 255, 255}}},
        {true, {{0, 0, 0, 255}, {127, 127, 127, 255}, {127, 127, 127, 0}, {255, 255, 255, 255}}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data;
        for (size_t i = 0; i < 4; ++i) PutBlock(data, i, rowValues, OpaqueWord(0, 0, 0, 31, 31, 31, c.mode));
        std::vector<uint8_t> image(8 * 8 * 4);
        ASSERT_TRUE(DecompressPVRTC(data.data(), data.size(), false, 8, 8, image.data()));
        for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(image, 8, x, 0), c.expected[x]) << c.mode << x;
    }
}

TEST(PVRTCDecoderTest, BlocksAreTwiddledAndColoursInterpolated) {
    // A 16 x 8 four-bit level: 4 x 2 blocks; block (column, row) is stored at
    // the Morton index with the column's high bit above the interleaved bits.
    struct Place {
        uint32_t column, row, index;
    } places[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {1, 1, 3}, {2, 0, 4}, {2, 1, 5}, {3, 0, 6}, {3, 1, 7}};
    std::vector<uint8_t> data;
    for (const Place& p : places) PutBlock(data, p.index, 0, OpaqueWord(p.column * 8, p.row * 31, 0, 0, 0, 0, false));
    std::vector<uint8_t> image(16 * 8 * 4);
    ASSERT_TRUE(DecompressPVRTC(data.data(), data.size(), false, 16, 8, image.data()));
    // Block centres show their own colour A (red from the column, green from the row).
    for (const Place& p : places) {
        std::vector<int> pixel = PixelAt(image, 16, p.column * 4 + 2, p.row * 4 + 2);
        int red8 = int(p.column * 8) * 8;
        EXPECT_EQ(pixel[0], red8 + (red8 >> 5)) << p.column << "," << p.row;
        EXPECT_EQ(pixel[1], p.row ? 255 : 0);
    }
    // Half way between the centres of columns 0 and 1: the average red.
    EXPECT_EQ(PixelAt(image, 16, 4, 2)[0], 32 + (32 >> 5));
    // Pixel 0 lies half way between the last column (wrapping) and column 0.
    EXPECT_EQ(PixelAt(image, 16, 0, 2)[0], 96 + (96 >> 5));
}

TEST(PVRTCDecoderTest, TwoBitModes) {
    // Mode 0: one bit a pixel; bit 1 of the first row set -> weight 8.
    std::vector<uint8_t> data;
    for (size_t i = 0; i < 4; ++i) PutBlock(data, i, 0x2, OpaqueWord(0, 0, 0, 31, 31, 31, false));
    std::vector<uint8_t> image(16 * 8 * 4);
    ASSERT_TRUE(DecompressPVRTC(data.data(), data.size(), true, 16, 8, image.data()));
    EXPECT_EQ(PixelAt(image, 16, 0, 0)[0], 0);
    EXPECT_EQ(PixelAt(image, 16, 1, 0)[0], 255);

    // Mode 1: stored pixels on the checkerboard; pixel (1, 1) stored value 3
    // (index (1*8+1)/2 = 4); its neighbour (1, 0) averages (0, 8, 0, 8) of
    // (0,0), (2,0), (1,-1) in the block above (wrapping) and (1,1).
    data.clear();
    for (size_t i = 0; i < 4; ++i) PutBlock(data, i, 3u << 8, OpaqueWord(0, 0, 0, 31, 31, 31, true));
    ASSERT_TRUE(DecompressPVRTC(data.data(), data.size(), true, 16, 8, image.data()));
    EXPECT_EQ(PixelAt(image, 16, 1, 1)[0], 255);
    EXPECT_EQ(PixelAt(image, 16, 0, 0)[0], 0);
    // Neighbours of (1, 0): (0,0)=0, (2,0)=0, (1,1)=8, (1,3) of the block above = 0 -> (8+2)/4 = 2.
    EXPECT_EQ(PixelAt(image, 16, 1, 0)[0], 255 * 2 / 8);
}

TEST(PVRTCDecoderTest, ShortDataIsRefusedAndSmallLevelsUseTwoBlocks) {
    EXPECT_EQ(PVRTCDataSize(false, 4, 4), 32u);
    EXPECT_EQ(PVRTCDataSize(true, 64, 64), 8u * 16 * 8);
    std::vector<uint8_t> data(31);
    std::vector<uint8_t> image(4 * 4 * 4);
    EXPECT_FALSE(DecompressPVRTC(data.data(), data.size(), false, 4, 4, image.data()));
    data.resize(32);
    EXPECT_TRUE(DecompressPVRTC(data.data(), data.size(), false, 4, 4, image.data()));
}
