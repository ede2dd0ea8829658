// The PNG reader: every colour type as RGB or RGBA, each picture with only
// its own pixels, and damaged files refused.

#include "engine/graphics/images/Image.h"
#include "engine/graphics/images/ImageReaderBMP.h"
#include "engine/graphics/images/ImageReaderJPEG.h"
#include "engine/graphics/images/ImageReaderPNG.h"
#include "engine/graphics/images/ImageReaderTGA.h"
#include "engine/graphics/images/tests/ImageReading.h"
#include "engine/graphics/images/tests/AllocationProbe.h"
#include "engine/graphics/images/tests/ImageTestFiles.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <vector>

using namespace Kestrix;
using namespace ImageTests;




// The same image receives one successful read after another, so depth and pixels left from the
// previous picture would show up as a wrong value in the next check.
TEST(ImagePNG, ColourTypesBecomeRgbOrRgba)
{
    Image image;

    PngPicture rgb;
    rgb.width = 2;
    rgb.height = 2;
    rgb.rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(rgb), image));
    EXPECT_EQ(image.bitsPerPixel, 24u);
    // The file's first row is the top of the picture: image row 1.
    EXPECT_EQ(PixelAt(image, 0, 1), (Px{1, 2, 3}));
    // Image row 0 is the second file row, and its second pixel is bytes 3 to 5 of that row: 10,
    // 11, 12.
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{10, 11, 12}));

    PngPicture rgba = rgb;
    rgba.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    rgba.rows = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}};
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(rgba), image));
    EXPECT_EQ(image.bitsPerPixel, 32u);
    EXPECT_EQ(image.layout, LayoutRGBA);
    EXPECT_EQ(PixelAt(image, 1, 1), (Px{5, 6, 7, 8}));

    PngPicture deep = rgb;
    deep.bitDepth = 16;
    // Samples of 16 bits are stored high byte first, so a row of two pixels takes 2 x 3 x 2 = 12
    // bytes. The result keeps eight bits a channel: 0x1234 becomes 0x12, 0x5678 becomes 0x56 and
    // 0x9ABC becomes 0x9A.
    deep.rows = {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0, 0, 0, 0, 0, 0}, Bytes(12, 0xFF)};
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(deep), image));
    EXPECT_EQ(image.bitsPerPixel, 24u);
    EXPECT_EQ(PixelAt(image, 0, 1), (Px{0x12, 0x56, 0x9A}));
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{0xFF, 0xFF, 0xFF}));

    PngPicture paletted;
    paletted.width = 3;
    paletted.height = 1;
    paletted.colourType = PNG_COLOR_TYPE_PALETTE;
    paletted.palette = {{10, 20, 30}, {40, 50, 60}};
    // The alpha list is shorter than the palette. Entry 0 gets alpha 0, and entry 1, which has
    // none, counts as opaque, so index 1 reads as 40, 50, 60, 255.
    paletted.paletteAlpha = {0};
    paletted.rows = {{1, 0, 1}};
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(paletted), image));
    EXPECT_EQ(image.bitsPerPixel, 32u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{40, 50, 60, 255}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{10, 20, 30, 0}));

    // Without any palette alpha the same indices must give three channels again, so the depth
    // follows the transparency data and not the colour type alone.
    paletted.paletteAlpha.clear();
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(paletted), image));
    EXPECT_EQ(image.bitsPerPixel, 24u);
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{10, 20, 30}));

    PngPicture grey;
    grey.width = 8;
    grey.height = 1;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    grey.bitDepth = 1;
    // At one bit a pixel the leftmost pixel is the highest bit. 0x80 is 1000 0000, so pixel 0 is
    // set and the rest are clear, and a set bit must be stretched to 255 instead of staying 1.
    grey.rows = {{0x80}};
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(grey), image));
    EXPECT_EQ(image.bitsPerPixel, 24u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{255, 255, 255}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{0, 0, 0}));

    PngPicture greyKeyed;
    greyKeyed.width = 2;
    greyKeyed.height = 1;
    greyKeyed.colourType = PNG_COLOR_TYPE_GRAY;
    // A grey key marks one grey value as transparent. The value 7 matches and gets alpha 0, while
    // 100 gets 255, and the grey is copied into red, green and blue.
    greyKeyed.greyTransparent = true;
    greyKeyed.greyKey = 7;
    greyKeyed.rows = {{7, 100}};
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(greyKeyed), image));
    EXPECT_EQ(image.bitsPerPixel, 32u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{7, 7, 7, 0}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{100, 100, 100, 255}));

    PngPicture greyAlpha = greyKeyed;
    // The copy still carries the key, which has to be switched off because this colour type stores
    // its own alpha. Each pixel is now a grey and alpha pair, so the second one is 70, 80.
    greyAlpha.greyTransparent = false;
    greyAlpha.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    greyAlpha.rows = {{50, 60, 70, 80}};
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(greyAlpha), image));
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{70, 70, 70, 80}));

    PngPicture interlaced;
    // Adam7 works on 8 by 8 tiles, so a side of 9 leaves partial tiles at the right and the
    // bottom.
    interlaced.width = 9;
    interlaced.height = 9;
    interlaced.interlace = PNG_INTERLACE_ADAM7;
    for (uint8_t y = 0; y < 9; ++y) {
        Bytes row;
        // Red holds the column and green the file row, so a pixel put in the wrong place by the
        // interlace passes names where it came from. Column 5 of file row 3 is image row 8 - 3 = 5
        // and must read 5, 3, 42.
        for (uint8_t x = 0; x < 9; ++x) row.insert(row.end(), {x, y, 42});
        interlaced.rows.push_back(row);
    }
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(interlaced), image));
    EXPECT_EQ(PixelAt(image, 5, 8 - 3), (Px{5, 3, 42}));

    // A fresh image is used so that the null pixel pointer says something about this call. The
    // depth must still be the one a full read would give.
    Image shape;
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(rgba), shape, false));
    EXPECT_EQ(shape.bitsPerPixel, 32u);
    EXPECT_EQ(shape.pixels, nullptr);
}

// Pictures decoded one after another into one image, large then small then
// large (each in the array the last let go of): every pixel is the new
// picture's, interlaced or not.
TEST(ImagePNG, EachPictureReadAfterAnotherHasOnlyItsOwnPixels)
{
    // The sizes are chosen for reuse: the first and third pictures both need 786,432 bytes though
    // their channels and heights differ, with a 96,000-byte picture between them.
    struct Case {
        uint32_t width, height;
        int colourType, interlace;
    } cases[] = {
        {512, 384, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE},
        {160, 200, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7},
        {512, 512, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE},
        {300, 120, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7},
    };
    Image image;
    uint8_t seed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const uint32_t channels = c.colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
        ++seed;
        // The value wraps at 256. The seed is captured by reference and grows by one per picture,
        // which shifts the sample at any given position by 11, so a byte left from the picture
        // before does not pass for a new one.
        auto sample = [&](uint32_t x, uint32_t y, uint32_t k) { return uint8_t(x * 3 + y * 5 + k * 7 + seed * 11); };
        PngPicture picture;
        picture.width = c.width;
        picture.height = c.height;
        picture.colourType = c.colourType;
        picture.interlace = c.interlace;
        for (uint32_t y = 0; y < c.height; ++y) {
            Bytes row;
            for (uint32_t x = 0; x < c.width; ++x)
                for (uint32_t k = 0; k < channels; ++k) row.push_back(sample(x, y, k));
            picture.rows.push_back(row);
        }
        ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(picture), image));
        // The size has to match exactly, with no row padding, because the loop below indexes rows
        // by x * channels + k.
        ASSERT_EQ(image.byteSize, c.width * c.height * channels);
        for (uint32_t y = 0; y < c.height; ++y)
            for (uint32_t x = 0; x < c.width; ++x)
                for (uint32_t k = 0; k < channels; ++k)
                    // The file's first row is the picture's top.
                    ASSERT_EQ(image.GetRow(c.height - 1 - y)[x * channels + k], sample(x, y, k))
                        << x << "," << y << "," << k;
    }
}

// Damage is tried first on bytes in memory, where a new image per case shows that a refused file
// leaves no pixel array behind, then on a file read from disk.
TEST(ImagePNG, DamagedFilesAreRefused)
{
    PngPicture rgb;
    rgb.width = 16;
    rgb.height = 16;
    for (int y = 0; y < 16; ++y) {
        Bytes row;
        for (int x = 0; x < 48; ++x) row.push_back(static_cast<uint8_t>(x * 5 + y * 11));
        rgb.rows.push_back(row);
    }
    const Bytes good = EncodePng(rgb);
    struct Case { const char* name; Bytes bytes; };
    std::vector<Case> cases;
    cases.push_back({"empty", Bytes()});
    Bytes magic = good;
    magic[1] = 'Q';
    cases.push_back({"wrong magic", magic});
    // Twenty bytes cover the 8-byte signature, the first chunk's length and type, and the width.
    // The height is already missing.
    cases.push_back({"cut in the header", Bytes(good.begin(), good.begin() + 20)});
    // A PNG ends with a 12-byte end chunk, so dropping 30 bytes also removes 18 bytes of what
    // stands before it.
    cases.push_back({"cut in the data", Bytes(good.begin(), good.end() - 30)});
    Bytes flipped = good;
    // XOR with a non-zero value is sure to change the byte. PNG chunks carry a checksum, so a
    // single changed byte can be noticed.
    flipped[good.size() / 2] ^= 0x5A;
    cases.push_back({"damaged data", flipped});
    PngPicture huge;
    // 100000 x 100000 is 10,000,000,000 pixels, more than a 32-bit count can hold, so a size
    // worked out in 32 bits would wrap to something smaller.
    huge.width = 100000;
    huge.height = 100000;
    Bytes absurd = EncodePng(huge, true);
    absurd.resize(absurd.size() + 64, 0);
    cases.push_back({"absurd size", absurd});

    for (const auto& c : cases) {
        Image image;
        EXPECT_FALSE(ReadAs(ReadPNG, c.bytes, image)) << c.name;
        EXPECT_EQ(image.pixels, nullptr) << c.name;
    }

    // The same picture read from the disk through the engine file, whole and cut.
    TestSupport::TempDir dir;
    dir.Write("good.png", std::string(good.begin(), good.end()));
    dir.Write("cut.png", std::string(good.begin(), good.end() - 30));
    FileBinary whole(ConvertNarrowToWide(dir.File("good.png").c_str()), false, 0);
    Image image;
    EXPECT_TRUE(ReadPNG("good.png", whole, image, true));
    // Image row 15 is file row 0. Pixel 1 covers bytes 3, 4 and 5, which are 3 x 5, 4 x 5 and 5 x
    // 5.
    EXPECT_EQ(PixelAt(image, 1, 15), (Px{15, 20, 25}));
    FileBinary cut(ConvertNarrowToWide(dir.File("cut.png").c_str()), false, 0);
    Image cutImage;
    EXPECT_FALSE(ReadPNG("cut.png", cut, cutImage, true));
    EXPECT_EQ(cutImage.pixels, nullptr);
}
