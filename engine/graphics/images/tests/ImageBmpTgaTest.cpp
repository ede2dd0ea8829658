// The BMP and TGA readers: rows, palettes, depths, origins and run lengths,
// and damaged files refused with the file named.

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


// Two pixels take 6 bytes, so each row carries 2 bytes of padding, marked 0xEE to show up if read
// as colour. The file stores blue first and the image red first, so 1, 2, 3 becomes 3, 2, 1. With
// a positive height the first file row is image row 0, the bottom of the picture.
TEST(ImageBMP, TwentyFourBitRowsPadded)
{
    Bytes b = BmpHeader(2, 2, 24);
    const uint8_t rows[] = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE};
    b.insert(b.end(), rows, rows + sizeof(rows));
    Image image;
    ASSERT_TRUE(ReadAs(ReadBMP, b, image));
    EXPECT_EQ(image.bitsPerPixel, 24u);
    EXPECT_EQ(image.layout, LayoutRGB);
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{3, 2, 1}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{6, 5, 4}));
    EXPECT_EQ(PixelAt(image, 0, 1), (Px{9, 8, 7}));

    // Negative height: the first file row is the top of the picture.
    Bytes down = BmpHeader(2, -2, 24);
    down.insert(down.end(), rows, rows + sizeof(rows));
    // Reads into the image that already holds the first picture, so the reader has to replace what
    // was there.
    ASSERT_TRUE(ReadAs(ReadBMP, down, image));
    // The sign only gives the row order; the stored height is its magnitude.
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(PixelAt(image, 0, 1), (Px{3, 2, 1}));
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{9, 8, 7}));

    // Shape only.
    Image shape;
    // The same bytes with the pixel flag off: the size is filled in and no pixel buffer is left
    // behind.
    ASSERT_TRUE(ReadAs(ReadBMP, b, shape, false));
    EXPECT_EQ(shape.width, 2u);
    EXPECT_EQ(shape.pixels, nullptr);
}

TEST(ImageBMP, PaletteAndPixelOffset)
{
    // An offset that leaves no room for the palette counts as absent.
    Bytes b = BmpHeader(3, 1, 8, 0, 54);
    // All 256 entries are present, 1024 bytes, though only three are used. The row therefore
    // starts at 54 + 1024, not at the 54 the header gives.
    Bytes palette(1024, 0);
    const uint8_t entries[3][4] = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
    for (int i = 0; i < 3; ++i) std::memcpy(&palette[i * 4], entries[i], 4);
    b.insert(b.end(), palette.begin(), palette.end());
    // Indices 2, 0, 1 and a padding byte. Out of order on purpose of the check: index 2 picks 70,
    // 80, 90, which comes out red first as 90, 80, 70, and the picture becomes 24-bit.
    const uint8_t row[] = {2, 0, 1, 0xEE};
    b.insert(b.end(), row, row + 4);
    Image image;
    ASSERT_TRUE(ReadAs(ReadBMP, b, image));
    EXPECT_EQ(image.bitsPerPixel, 24u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{90, 80, 70}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{30, 20, 10}));
    EXPECT_EQ(PixelAt(image, 2, 0), (Px{60, 50, 40}));

    // A 32-bit picture whose pixels start after a gap named by the offset.
    Bytes gap = BmpHeader(1, 1, 32, 0, 70);
    // Fills bytes 54 to 69 with 0xAA. A reader that went straight from the header to the pixels
    // would return 0xAA in place of 3, 2, 1, 4.
    gap.resize(70, 0xAA);
    const uint8_t bgra[] = {1, 2, 3, 4};
    gap.insert(gap.end(), bgra, bgra + 4);
    ASSERT_TRUE(ReadAs(ReadBMP, gap, image));
    EXPECT_EQ(image.bitsPerPixel, 32u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{3, 2, 1, 4}));

    // A short palette ends where the pixel offset says.
    Bytes shortPalette = BmpHeader(1, 1, 8, 0, 54 + 8);
    // Two entries of four bytes, then the row. Index 1 picks 200, 100, 50. The file is far shorter
    // than a full 1024-byte palette, so reading one would run out of data.
    const uint8_t two[] = {1, 1, 1, 0, 200, 100, 50, 0, 1, 0, 0, 0};
    shortPalette.insert(shortPalette.end(), two, two + sizeof(two));
    ASSERT_TRUE(ReadAs(ReadBMP, shortPalette, image));
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{50, 100, 200}));

    // A 124-byte info header (colour masks and space after the first 40
    // bytes): the palette follows the whole header, two entries here.
    for (uint32_t offset : {54u + 84u + 8u, 0u}) {
        // The first offset, 146, is the 54 bytes of file and short info header, 84 more header
        // bytes and two palette entries. The second, 0, names no place for the pixels.
        Bytes longHeader = BmpHeader(2, 1, 8, 0, offset);
        // Byte 14 is the low byte of the info header's size, raised from 40 to 124. The 84 bytes
        // inserted next make up the difference; were they taken for palette entries, the colours
        // would be 0x55.
        longHeader[14] = 124;
        longHeader.insert(longHeader.end(), 84, 0x55);
        // Two entries, then the row: indices 1 and 0 with two padding bytes. For offset 0 the 1016
        // zeros go in before these last 4 bytes, which brings the palette to 1024 and keeps the
        // row at the end.
        const uint8_t entriesAndRow[] = {1, 2, 3, 0, 4, 5, 6, 0, 1, 0, 0xEE, 0xEE};
        longHeader.insert(longHeader.end(), entriesAndRow, entriesAndRow + sizeof(entriesAndRow));
        // Without an offset the full palette is read; make room for it.
        if (offset == 0) longHeader.insert(longHeader.end() - 4, 1024 - 8, 0);
        ASSERT_TRUE(ReadAs(ReadBMP, longHeader, image)) << offset;
        EXPECT_EQ(PixelAt(image, 0, 0), (Px{6, 5, 4})) << offset;
        EXPECT_EQ(PixelAt(image, 1, 0), (Px{3, 2, 1})) << offset;
    }
}

TEST(ImageBMP, DamagedFilesAreRefused)
{
    Bytes good = BmpHeader(2, 2, 24);
    // Two padded rows of 8 bytes, so the file is complete before each case breaks one thing.
    good.resize(good.size() + 16, 0);

    struct Case { const char* name; Bytes bytes; };
    std::vector<Case> cases;
    Bytes magic = good;
    magic[0] = 'X';
    cases.push_back({"wrong magic", magic});
    // Ends inside the 54-byte header.
    cases.push_back({"header only", Bytes(good.begin(), good.begin() + 30)});
    cases.push_back({"rows cut short", Bytes(good.begin(), good.end() - 6)});
    // Multiplied in 32 bits, these sides would wrap to 1, since (2^31 - 1)^2 leaves a remainder of
    // 1. Such a picture would seem to fit in the 64 bytes that follow.
    Bytes huge = BmpHeader(0x7FFFFFFF, 0x7FFFFFFF, 24);
    huge.resize(huge.size() + 64, 0);
    cases.push_back({"absurd size", huge});
    // The magnitude of INT32_MIN is 2^31, one more than an int32_t holds, so plain negation would
    // overflow.
    Bytes minHeight = BmpHeader(1, INT32_MIN, 24);
    minHeight.resize(minHeight.size() + 64, 0);
    cases.push_back({"most negative height", minHeight});
    cases.push_back({"zero width", BmpHeader(0, 2, 24)});
    Bytes sixteen = BmpHeader(2, 2, 16);
    // Two rows of 4 bytes would be enough, so it is the depth that must cause the refusal, not
    // missing data.
    sixteen.resize(sixteen.size() + 16, 0);
    cases.push_back({"16-bit", sixteen});
    Bytes rle = BmpHeader(2, 2, 8, 1);
    // Room for a full palette and the rows, which leaves the compression field as the reason to
    // refuse.
    rle.resize(rle.size() + 1024 + 16, 0);
    cases.push_back({"compressed 8-bit", rle});
    Bytes farOffset = BmpHeader(2, 2, 24, 0, 100000);
    farOffset.resize(farOffset.size() + 16, 0);
    cases.push_back({"offset past the end", farOffset});

    for (const auto& c : cases) {
        Image image;
        EXPECT_FALSE(ReadAs(ReadBMP, c.bytes, image)) << c.name;
        // A refused read must not leave a pixel buffer in the image either.
        EXPECT_EQ(image.pixels, nullptr) << c.name;
    }
}

// Calls ReadBMP directly to see the exception itself, where ReadAs only gives true or false. The
// path goes in with a backslash and is expected in the message with a forward slash.
TEST(ImageBMP, MessagesNameTheFile)
{
    Bytes magic = BmpHeader(1, 1, 24);
    magic[1] = 'X';
    // The header stands alone, with no palette or pixels. The message must still name the
    // unsupported compression and not the missing data.
    Bytes packed = BmpHeader(1, 1, 8, 2);
    Image image;
    try {
        ReadBMP("a\\b.bmp", magic.data(), static_cast<uint32_t>(magic.size()), image, true);
        // Reached only if the read did not throw.
        ADD_FAILURE();
    } catch (const FileError& e) {
        EXPECT_EQ(e.GetMessage(), L"Incorrect 'a/b.bmp' file format");
    }
    try {
        ReadBMP("a\\b.bmp", packed.data(), static_cast<uint32_t>(packed.size()), image, true);
        ADD_FAILURE();
    } catch (const FileError& e) {
        EXPECT_EQ(e.GetMessage(), L"Unsupported 'a/b.bmp' file format");
    }
}

TEST(ImageTGA, DepthsAndOrigin)
{
    // Two rows, top-left origin: the first file row is image row 1.
    Bytes b = TgaHeader(2, 1, 2, 24, 0x20);
    const uint8_t rows[] = {1, 2, 3, 4, 5, 6};
    b.insert(b.end(), rows, rows + 6);
    Image image;
    ASSERT_TRUE(ReadAs(ReadTGA, b, image));
    EXPECT_EQ(PixelAt(image, 0, 1), (Px{3, 2, 1}));
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{6, 5, 4}));

    // The same rows with the origin bit clear: the first file row is now image row 0.
    Bytes bottom = TgaHeader(2, 1, 2, 24, 0);
    bottom.insert(bottom.end(), rows, rows + 6);
    ASSERT_TRUE(ReadAs(ReadTGA, bottom, image));
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{3, 2, 1}));

    Bytes sixteen = TgaHeader(2, 2, 1, 16);
    // Five bits a colour, red highest, under one alpha bit. 0xFFFF gives 31 << 3 = 248 three times
    // and alpha 255; 0x7C00 sets only the red bits, so alpha is 0. The result is widened to 32
    // bits a pixel.
    Append(sixteen, TestSupport::ByteWriter().U16(0xFFFF).U16(0x7C00));
    ASSERT_TRUE(ReadAs(ReadTGA, sixteen, image));
    EXPECT_EQ(image.bitsPerPixel, 32u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{248, 248, 248, 255}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{248, 0, 0, 0}));

    // 32-bit with an image id to skip.
    Bytes alpha = TgaHeader(2, 1, 1, 32, 0, 3);
    // The three id bytes come between header and pixel. If they were not skipped, 'i' would be
    // read as blue.
    const uint8_t rest[] = {'i', 'd', '!', 10, 20, 30, 40};
    alpha.insert(alpha.end(), rest, rest + sizeof(rest));
    ASSERT_TRUE(ReadAs(ReadTGA, alpha, image));
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{30, 20, 10, 40}));

    // Grey stays at one byte a pixel and is not expanded to colour.
    Bytes grey = TgaHeader(3, 2, 1, 8);
    grey.push_back(9);
    grey.push_back(99);
    ASSERT_TRUE(ReadAs(ReadTGA, grey, image));
    EXPECT_EQ(image.bitsPerPixel, 8u);
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{99}));

    Image shape;
    // No pixel data follows the header, so the shape must come from the header alone. The depth
    // reported is the 32 bits that a 16-bit file is widened to.
    ASSERT_TRUE(ReadAs(ReadTGA, TgaHeader(2, 300, 200, 16), shape, false));
    EXPECT_EQ(shape.width, 300u);
    EXPECT_EQ(shape.bitsPerPixel, 32u);
    EXPECT_EQ(shape.pixels, nullptr);
}

TEST(ImageTGA, RunLength)
{
    // A repeat packet of two, then a literal packet of one.
    Bytes b = TgaHeader(10, 3, 1, 24);
    // 0x81 is a run of 1 + 1 = 2 pixels sharing one colour; 0x00 is 0 + 1 = 1 literal pixel.
    const uint8_t data[] = {0x81, 1, 2, 3, 0x00, 4, 5, 6};
    b.insert(b.end(), data, data + sizeof(data));
    Image image;
    ASSERT_TRUE(ReadAs(ReadTGA, b, image));
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{3, 2, 1}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{3, 2, 1}));
    EXPECT_EQ(PixelAt(image, 2, 0), (Px{6, 5, 4}));

    // One packet may cross rows.
    Bytes across = TgaHeader(10, 2, 2, 8);
    // A run of 3 + 1 = 4 pixels fills both rows of the 2 x 2 picture.
    across.push_back(0x83);
    across.push_back(77);
    ASSERT_TRUE(ReadAs(ReadTGA, across, image));
    EXPECT_EQ(PixelAt(image, 1, 1), (Px{77}));
}

TEST(ImageTGA, DamagedFilesAreRefused)
{
    struct Case { const char* name; Bytes bytes; };
    std::vector<Case> cases;
    // Shorter than the 18-byte header.
    cases.push_back({"header cut", Bytes(10, 0)});
    Bytes raw = TgaHeader(2, 4, 4, 24);
    // 40 of the 48 bytes needed.
    raw.resize(raw.size() + 40, 0);
    cases.push_back({"raw rows cut short", raw});
    Bytes runs = TgaHeader(10, 4, 4, 24);
    // One run of 4 pixels where the picture needs 16.
    const uint8_t few[] = {0x83, 1, 2, 3};
    runs.insert(runs.end(), few, few + sizeof(few));
    cases.push_back({"runs end early", runs});
    Bytes halfPixel = TgaHeader(10, 4, 1, 32);
    // The run's pixel needs 4 bytes and only 2 are there.
    const uint8_t half[] = {0x83, 1, 2};
    halfPixel.insert(halfPixel.end(), half, half + sizeof(half));
    cases.push_back({"run pixel cut", halfPixel});
    Bytes overRun = TgaHeader(10, 2, 1, 24);
    // 0xFF is a run of 128 pixels for a picture of two. Its colour is complete, so only the pixel
    // count can stop it.
    const uint8_t longRun[] = {0xFF, 7, 8, 9};
    overRun.insert(overRun.end(), longRun, longRun + sizeof(longRun));
    cases.push_back({"run past the picture", overRun});
    Bytes overLiteral = TgaHeader(10, 1, 1, 8);
    // Four literal pixels for a picture of one, all present in the file, so the input never runs
    // out.
    const uint8_t longLiteral[] = {0x03, 5, 6, 7, 8};
    overLiteral.insert(overLiteral.end(), longLiteral, longLiteral + sizeof(longLiteral));
    cases.push_back({"literal past the picture", overLiteral});
    // 65535 x 65535 pixels of 4 bytes come to about 17 GB, claimed by a bare header.
    cases.push_back({"absurd size", TgaHeader(10, 65535, 65535, 32)});
    cases.push_back({"zero width", TgaHeader(2, 0, 4, 24)});
    cases.push_back({"zero height", TgaHeader(10, 4, 0, 24)});
    Bytes fifteen = TgaHeader(2, 1, 1, 15);
    fifteen.resize(fifteen.size() + 4, 0);
    cases.push_back({"depth 15", fifteen});
    // The header announces 200 id bytes and a single byte follows.
    Bytes idPast = TgaHeader(2, 1, 1, 8, 0, 200);
    idPast.push_back(0);
    cases.push_back({"id past the end", idPast});

    for (const auto& c : cases) {
        Image image;
        EXPECT_FALSE(ReadAs(ReadTGA, c.bytes, image)) << c.name;
        EXPECT_EQ(image.pixels, nullptr) << c.name;
    }
    // Even the shape query refuses a depth it cannot read.
    Image shape;
    EXPECT_FALSE(ReadAs(ReadTGA, TgaHeader(2, 1, 1, 15), shape, false));
    EXPECT_TRUE(shape.empty);
}
