/*
 * Checks the BMP, TGA, JPEG and PNG readers against small pictures whose pixels are known, and
 * against damaged files that have to be refused. Test bytes are built in memory and go through one
 * of two ReadAs overloads, chosen by the reader's signature, into an Image that PixelAt then
 * samples. Image rows run from the bottom up, so a file stored top first has its first row at
 * height - 1. Successful reads often share one image to show that a new picture replaces the old
 * one, while refusals are tried on a fresh image whose pixel pointer must stay null.
 */
#include "engine/graphics/images/Image.h"
#include "engine/graphics/images/ImageReaderBMP.h"
#include "engine/graphics/images/ImageReaderJPEG.h"
#include "engine/graphics/images/ImageReaderPNG.h"
#include "engine/graphics/images/ImageReaderTGA.h"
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

namespace {

// Runs a reader that works on a memory block. A FileError becomes false so that refusals can be
// tested like a return value, and any other exception passes through and fails the test. Whether
// this or the next overload is meant follows from the parameter types of the reader passed in.
bool ReadAs(bool (*reader)(const std::string&, const uint8_t*, uint32_t, Image&, bool), const Bytes& b,
            Image& image, bool withPixels = true)
{
    try {
        return reader("test.file", b.data(), static_cast<uint32_t>(b.size()), image, withPixels);
    } catch (const FileError&) {
        return false;
    }
}

// The same over an engine file holding the bytes in memory.
bool ReadAs(bool (*reader)(const std::string&, FileBinary&, Image&, bool), const Bytes& b, Image& image,
            bool withPixels = true)
{
    // An empty block still needs an address, or the file would be looked up on the disk.
    static const uint8_t nothing = 0;
    FileBinary file("test.file", Image::kReadThreshold, static_cast<uint32_t>(b.size()),
                    b.empty() ? &nothing : b.data(), false);
    // Nothing is caught here: a reader working on an engine file has to report damage by returning
    // false, and an exception from it would fail the test.
    return reader("test.file", file, image, withPixels);
}

// Copies one pixel out, so the result stays valid when the image is read into again. It makes no
// range check of its own, so x and y must lie inside a picture that has pixels. Row 0 is the
// bottom of the picture.
std::vector<uint8_t> PixelAt(const Image& image, uint32_t x, uint32_t y)
{
    const uint8_t* p = image.GetRow(y) + x * image.GetBytesPerPixel();
    return std::vector<uint8_t>(p, p + image.GetBytesPerPixel());
}

using Px = std::vector<uint8_t>;

}  // namespace

// Two 3-byte pixels make a 6-byte row, which BMP pads to 8. The 0xEE padding must not turn up in
// any pixel. File order is blue, green, red, so 1, 2, 3 has to come out as 3, 2, 1.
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
    ASSERT_TRUE(ReadAs(ReadBMP, down, image));
    // The sign only gives the row order and must not survive in the stored height.
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(PixelAt(image, 0, 1), (Px{3, 2, 1}));
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{9, 8, 7}));

    // Shape only.
    Image shape;
    ASSERT_TRUE(ReadAs(ReadBMP, b, shape, false));
    EXPECT_EQ(shape.width, 2u);
    EXPECT_EQ(shape.pixels, nullptr);
}

TEST(ImageBMP, PaletteAndPixelOffset)
{
    // An offset that leaves no room for the palette counts as absent.
    Bytes b = BmpHeader(3, 1, 8, 0, 54);
    Bytes palette(1024, 0);
    const uint8_t entries[3][4] = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
    // Three of the 256 four-byte entries are filled in, in the order blue, green, red and one
    // spare byte. The rest stay zero.
    for (int i = 0; i < 3; ++i) std::memcpy(&palette[i * 4], entries[i], 4);
    b.insert(b.end(), palette.begin(), palette.end());
    // Three one-byte indices and one byte of padding. Index 2 picks 70, 80, 90, which comes out as
    // 90, 80, 70.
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
    // The gap is 70 - 54 = 16 bytes of 0xAA. A reader that ignored the offset would return 0xAA in
    // every channel.
    gap.resize(70, 0xAA);
    const uint8_t bgra[] = {1, 2, 3, 4};
    gap.insert(gap.end(), bgra, bgra + 4);
    ASSERT_TRUE(ReadAs(ReadBMP, gap, image));
    EXPECT_EQ(image.bitsPerPixel, 32u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{3, 2, 1, 4}));

    // A short palette ends where the pixel offset says.
    Bytes shortPalette = BmpHeader(1, 1, 8, 0, 54 + 8);
    // Two palette entries fill the 8 bytes before the offset, and the row 1, 0, 0, 0 follows.
    // Index 1 must find 200, 100, 50, although a full palette would run far past the end of this
    // file.
    const uint8_t two[] = {1, 1, 1, 0, 200, 100, 50, 0, 1, 0, 0, 0};
    shortPalette.insert(shortPalette.end(), two, two + sizeof(two));
    ASSERT_TRUE(ReadAs(ReadBMP, shortPalette, image));
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{50, 100, 200}));

    // A 124-byte info header (colour masks and space after the first 40
    // bytes): the palette follows the whole header, two entries here.
    for (uint32_t offset : {54u + 84u + 8u, 0u}) {
        Bytes longHeader = BmpHeader(2, 1, 8, 0, offset);
        // Byte 14 is the low byte of the info header's size. The normal 40 plus the 84 bytes added
        // below make 124, so the palette starts at 54 + 84 = 138 and, with two entries, the pixels
        // at 146.
        longHeader[14] = 124;
        longHeader.insert(longHeader.end(), 84, 0x55);
        // Entry 0 is 1, 2, 3 and entry 1 is 4, 5, 6, and the row's indices are 1 and 0. The first
        // pixel is therefore 6, 5, 4. Had the reader taken the palette from byte 54, the 0x55
        // filler would show instead.
        const uint8_t entriesAndRow[] = {1, 2, 3, 0, 4, 5, 6, 0, 1, 0, 0xEE, 0xEE};
        longHeader.insert(longHeader.end(), entriesAndRow, entriesAndRow + sizeof(entriesAndRow));
        // Without an offset the full palette is read; make room for it.
        if (offset == 0) longHeader.insert(longHeader.end() - 4, 1024 - 8, 0);
        ASSERT_TRUE(ReadAs(ReadBMP, longHeader, image)) << offset;
        EXPECT_EQ(PixelAt(image, 0, 0), (Px{6, 5, 4})) << offset;
        EXPECT_EQ(PixelAt(image, 1, 0), (Px{3, 2, 1})) << offset;
    }
}

// Each case spoils one thing in an otherwise plausible file. Where a format is refused, enough
// pixel bytes are supplied that a short file cannot be the reason.
TEST(ImageBMP, DamagedFilesAreRefused)
{
    Bytes good = BmpHeader(2, 2, 24);
    // Two rows of 8 bytes, the full pixel data for this size.
    good.resize(good.size() + 16, 0);

    struct Case { const char* name; Bytes bytes; };
    std::vector<Case> cases;
    Bytes magic = good;
    magic[0] = 'X';
    cases.push_back({"wrong magic", magic});
    cases.push_back({"header only", Bytes(good.begin(), good.begin() + 30)});
    // Leaves 10 of the 16 pixel bytes: the first row is whole, the second is not.
    cases.push_back({"rows cut short", Bytes(good.begin(), good.end() - 6)});
    // The width alone times three bytes is 6,442,450,941, already past 32 bits, so the row size
    // must not be worked out in 32-bit arithmetic.
    Bytes huge = BmpHeader(0x7FFFFFFF, 0x7FFFFFFF, 24);
    huge.resize(huge.size() + 64, 0);
    cases.push_back({"absurd size", huge});
    // A negative height is normally turned positive, but the positive of INT32_MIN, 2147483648,
    // does not fit in a signed 32-bit number.
    Bytes minHeight = BmpHeader(1, INT32_MIN, 24);
    minHeight.resize(minHeight.size() + 64, 0);
    cases.push_back({"most negative height", minHeight});
    cases.push_back({"zero width", BmpHeader(0, 2, 24)});
    Bytes sixteen = BmpHeader(2, 2, 16);
    sixteen.resize(sixteen.size() + 16, 0);
    cases.push_back({"16-bit", sixteen});
    Bytes rle = BmpHeader(2, 2, 8, 1);
    // A full palette and 16 bytes of data follow, so the refusal has to come from the compression
    // field.
    rle.resize(rle.size() + 1024 + 16, 0);
    cases.push_back({"compressed 8-bit", rle});
    // The offset is 100000 in a file of 70 bytes.
    Bytes farOffset = BmpHeader(2, 2, 24, 0, 100000);
    farOffset.resize(farOffset.size() + 16, 0);
    cases.push_back({"offset past the end", farOffset});

    for (const auto& c : cases) {
        Image image;
        EXPECT_FALSE(ReadAs(ReadBMP, c.bytes, image)) << c.name;
        EXPECT_EQ(image.pixels, nullptr) << c.name;
    }
}

// Calls the reader directly because ReadAs would swallow the exception whose text is checked. The
// name is given with a backslash and must appear in the message with a forward slash. ADD_FAILURE
// is reached if the reader does not throw.
TEST(ImageBMP, MessagesNameTheFile)
{
    Bytes magic = BmpHeader(1, 1, 24);
    magic[1] = 'X';
    // The signature is right but the compression value is not supported, which must give the
    // second message and not the first. Nothing follows the header, so this has to be found before
    // any complaint about missing data.
    Bytes packed = BmpHeader(1, 1, 8, 2);
    Image image;
    try {
        ReadBMP("a\\b.bmp", magic.data(), static_cast<uint32_t>(magic.size()), image, true);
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

// Covers the origin flag, the 16, 24, 32 and 8-bit depths, the image id and the shape query.
// Pixels are stored blue first, as in BMP, but rows have no padding.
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

    Bytes bottom = TgaHeader(2, 1, 2, 24, 0);
    bottom.insert(bottom.end(), rows, rows + 6);
    // The same bytes without the origin flag: the first file row is now image row 0.
    ASSERT_TRUE(ReadAs(ReadTGA, bottom, image));
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{3, 2, 1}));

    Bytes sixteen = TgaHeader(2, 2, 1, 16);
    // A 16-bit pixel holds one alpha bit and five bits each of red, green and blue. A full channel
    // is 31, shifted up to 31 x 8 = 248 and not stretched to 255. In 0x7C00 only the red bits are
    // set, and its clear top bit gives alpha 0.
    Append(sixteen, TestSupport::ByteWriter().U16(0xFFFF).U16(0x7C00));
    ASSERT_TRUE(ReadAs(ReadTGA, sixteen, image));
    EXPECT_EQ(image.bitsPerPixel, 32u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{248, 248, 248, 255}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{248, 0, 0, 0}));

    // 32-bit with an image id to skip.
    Bytes alpha = TgaHeader(2, 1, 1, 32, 0, 3);
    // The header gives an id length of 3, so the first three bytes are passed over and the pixel
    // starts at 10. Its alpha, 40, is stored last and stays last.
    const uint8_t rest[] = {'i', 'd', '!', 10, 20, 30, 40};
    alpha.insert(alpha.end(), rest, rest + sizeof(rest));
    ASSERT_TRUE(ReadAs(ReadTGA, alpha, image));
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{30, 20, 10, 40}));

    Bytes grey = TgaHeader(3, 2, 1, 8);
    grey.push_back(9);
    grey.push_back(99);
    ASSERT_TRUE(ReadAs(ReadTGA, grey, image));
    EXPECT_EQ(image.bitsPerPixel, 8u);
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{99}));

    Image shape;
    // The file is a bare header with no pixel bytes, so a shape query must not insist on them. The
    // depth reported is that of the decoded image: 16 bits in the file give 32.
    ASSERT_TRUE(ReadAs(ReadTGA, TgaHeader(2, 300, 200, 16), shape, false));
    EXPECT_EQ(shape.width, 300u);
    EXPECT_EQ(shape.bitsPerPixel, 32u);
    EXPECT_EQ(shape.pixels, nullptr);
}

// In a packet header the top bit means repeat, and the low seven bits hold the pixel count minus
// one.
TEST(ImageTGA, RunLength)
{
    // A repeat packet of two, then a literal packet of one.
    Bytes b = TgaHeader(10, 3, 1, 24);
    // 0x81 repeats the next pixel 1 + 1 = 2 times, and 0x00 announces 0 + 1 = 1 literal pixel,
    // together the three pixels of the row.
    const uint8_t data[] = {0x81, 1, 2, 3, 0x00, 4, 5, 6};
    b.insert(b.end(), data, data + sizeof(data));
    Image image;
    ASSERT_TRUE(ReadAs(ReadTGA, b, image));
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{3, 2, 1}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{3, 2, 1}));
    EXPECT_EQ(PixelAt(image, 2, 0), (Px{6, 5, 4}));

    // One packet may cross rows.
    Bytes across = TgaHeader(10, 2, 2, 8);
    // 0x83 repeats the value 3 + 1 = 4 times, which fills both rows of the 2 by 2 picture.
    across.push_back(0x83);
    across.push_back(77);
    ASSERT_TRUE(ReadAs(ReadTGA, across, image));
    EXPECT_EQ(PixelAt(image, 1, 1), (Px{77}));
}

// Besides short files, these cases cover packets whose length does not agree with the picture, in
// either direction.
TEST(ImageTGA, DamagedFilesAreRefused)
{
    struct Case { const char* name; Bytes bytes; };
    std::vector<Case> cases;
    // A TGA header is 18 bytes long, so 10 cannot hold one.
    cases.push_back({"header cut", Bytes(10, 0)});
    Bytes raw = TgaHeader(2, 4, 4, 24);
    // The picture needs 4 x 4 x 3 = 48 bytes and gets 40.
    raw.resize(raw.size() + 40, 0);
    cases.push_back({"raw rows cut short", raw});
    Bytes runs = TgaHeader(10, 4, 4, 24);
    // One run of 4 pixels, then the data stops with 12 of the 16 pixels still to come.
    const uint8_t few[] = {0x83, 1, 2, 3};
    runs.insert(runs.end(), few, few + sizeof(few));
    cases.push_back({"runs end early", runs});
    Bytes halfPixel = TgaHeader(10, 4, 1, 32);
    // The repeated pixel needs four bytes and only two are left.
    const uint8_t half[] = {0x83, 1, 2};
    halfPixel.insert(halfPixel.end(), half, half + sizeof(half));
    cases.push_back({"run pixel cut", halfPixel});
    Bytes overRun = TgaHeader(10, 2, 1, 24);
    // 0xFF asks for 128 pixels in a picture of two. Writing them without a check would run past
    // the end of the pixel array.
    const uint8_t longRun[] = {0xFF, 7, 8, 9};
    overRun.insert(overRun.end(), longRun, longRun + sizeof(longRun));
    cases.push_back({"run past the picture", overRun});
    Bytes overLiteral = TgaHeader(10, 1, 1, 8);
    // Four literal pixels for a picture of one. All four are present, so the limit has to come
    // from the picture and not from the end of the input.
    const uint8_t longLiteral[] = {0x03, 5, 6, 7, 8};
    overLiteral.insert(overLiteral.end(), longLiteral, longLiteral + sizeof(longLiteral));
    cases.push_back({"literal past the picture", overLiteral});
    // 65535 x 65535 pixels still fit in 32 bits, but at four bytes each they need 17,179,344,900
    // bytes, which do not.
    cases.push_back({"absurd size", TgaHeader(10, 65535, 65535, 32)});
    cases.push_back({"zero width", TgaHeader(2, 0, 4, 24)});
    cases.push_back({"zero height", TgaHeader(10, 4, 0, 24)});
    Bytes fifteen = TgaHeader(2, 1, 1, 15);
    fifteen.resize(fifteen.size() + 4, 0);
    cases.push_back({"depth 15", fifteen});
    // The id is said to be 200 bytes long and one byte follows, so skipping it must be checked
    // against the file's length.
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

namespace {

// Top half one colour, bottom half another, 16 x 16.
std::vector<uint8_t> TwoBands(int components, const uint8_t top[3], const uint8_t bottom[3])
{
    // Channels are interleaved and rows run from the top. The colour arrays hold three entries, so
    // components must not exceed three; with one, just the first entry is used.
    std::vector<uint8_t> px;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < components; ++c) px.push_back(y < 8 ? top[c] : bottom[c]);
    return px;
}

// JPEG is lossy, so values are compared within a tolerance. The size is asserted first because the
// loop indexes both vectors by the length of the first; a mismatch ends this helper but not the
// test that called it.
void ExpectNear(const Px& got, const Px& want, int tolerance)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << i;
}

}  // namespace

// Samples are taken from rows 0 and 15, well away from the edge between the bands, where lossy
// coding disturbs the colours most.
TEST(ImageJPEG, ColourAndGrey)
{
    const uint8_t red[3] = {220, 30, 40}, blue[3] = {20, 40, 210};
    const Bytes colour = EncodeJpeg(16, 16, 3, TwoBands(3, red, blue));
    Image image;
    ASSERT_TRUE(ReadAs(ReadJPEG, colour, image));
    EXPECT_EQ(image.bitsPerPixel, 24u);
    EXPECT_EQ(image.layout, LayoutRGB);
    // The file's first scan line is the top: image row 15.
    ExpectNear(PixelAt(image, 3, 15), Px{220, 30, 40}, 6);
    ExpectNear(PixelAt(image, 3, 0), Px{20, 40, 210}, 6);

    // The entries not given are zero and go unused, since one component is encoded.
    const uint8_t light[3] = {200}, dark[3] = {30};
    const Bytes grey = EncodeJpeg(16, 16, 1, TwoBands(1, light, dark));
    ASSERT_TRUE(ReadAs(ReadJPEG, grey, image));
    EXPECT_EQ(image.bitsPerPixel, 8u);
    ExpectNear(PixelAt(image, 0, 15), Px{200}, 3);
    ExpectNear(PixelAt(image, 0, 0), Px{30}, 3);

    Image shape;
    ASSERT_TRUE(ReadAs(ReadJPEG, colour, shape, false));
    EXPECT_EQ(shape.width, 16u);
    EXPECT_EQ(shape.pixels, nullptr);
}

// Each case starts from one good picture, so a refusal can be put down to the single change made
// to it.
TEST(ImageJPEG, DamagedFilesAreRefused)
{
    const uint8_t red[3] = {220, 30, 40}, blue[3] = {20, 40, 210};
    const Bytes good = EncodeJpeg(16, 16, 3, TwoBands(3, red, blue));
    struct Case { const char* name; Bytes bytes; };
    std::vector<Case> cases;
    cases.push_back({"empty", Bytes()});
    Bytes magic = good;
    magic[0] = 0x00;
    cases.push_back({"wrong magic", magic});
    cases.push_back({"header cut", Bytes(good.begin(), good.begin() + 100)});
    cases.push_back({"data cut", Bytes(good.begin(), good.end() - good.size() / 3)});
    Bytes garbage = good;
    // The last two bytes are left alone, so the file still ends with its end marker and does not
    // look cut off.
    for (size_t i = garbage.size() / 2; i < garbage.size() - 2; ++i) garbage[i] = 0xFF;
    cases.push_back({"garbage data", garbage});
    // The frame header claims 32767 x 32767, which libjpeg itself accepts:
    // gigabytes no picture may ask for.
    Bytes absurd = good;
    for (size_t i = 0; i + 8 < absurd.size(); ++i) {
        if (absurd[i] == 0xFF && absurd[i + 1] == 0xC0) {
            // Height then width, high byte first. They start at i + 5, after the 2-byte marker,
            // the 2-byte length and the precision byte. The bound i + 8 in the loop keeps all four
            // bytes inside the file.
            const uint8_t size[] = {0x7F, 0xFF, 0x7F, 0xFF};
            std::copy(size, size + 4, absurd.begin() + static_cast<std::ptrdiff_t>(i + 5));
            break;
        }
    }
    // Had no frame header been found, the copy would still be the good picture and the case would
    // say nothing about size.
    ASSERT_NE(absurd, good);
    cases.push_back({"absurd size", absurd});

    for (const auto& c : cases) {
        Image image;
        EXPECT_FALSE(ReadAs(ReadJPEG, c.bytes, image)) << c.name;
        EXPECT_EQ(image.pixels, nullptr) << c.name;
    }
}

namespace {

// A linear congruential generator with a fixed start, so every run gets the same bytes. Overflow
// is intended and well defined for unsigned numbers. The top byte is used because the low bits of
// such a generator repeat after short periods. The first byte is 65.
std::vector<uint8_t> Noise(size_t size)
{
    std::vector<uint8_t> noise(size);
    uint32_t state = 1;
    for (auto& v : noise) {
        state = state * 1103515245u + 12345u;
        v = static_cast<uint8_t>(state >> 24);
    }
    return noise;
}

// libjpeg's own decoding, rows top-down.
Bytes DecodeWithLibjpeg(const Bytes& jpeg)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The error handler must be set before the decompressor is created. The standard one ends the
    // process on a fatal error, so this helper is meant for sound pictures.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // The output size is settled once decompression has started, which is why the buffer is made
    // here and not after reading the header.
    const size_t stride = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
    Bytes out(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &out[cinfo.output_scanline * stride];
        // Reading a line moves output_scanline on by one, which both picks the next row's place in
        // the buffer and ends the loop.
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// The first scan's entropy-coded data starts after its header.
size_t FirstScanData(const Bytes& jpeg)
{
    // Starts behind the 2-byte start marker and looks for FF DA. The two bytes after it give the
    // header's length, high byte first, counting themselves but not the marker. A length of 12
    // puts the data at i + 14.
    for (size_t i = 2; i + 4 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) return i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
    // Zero stands for no scan found. It cannot be confused with a real result, since data never
    // starts before the marker itself.
    return 0;
}

}  // namespace

// Compares the reader with libjpeg's own result byte for byte, with no tolerance, for grey and
// colour. Noise leaves no flat areas in which a misplaced row or block could go unnoticed.
TEST(ImageJPEG, ProgressivePicturesDecodeAsLibjpegDecodesThem)
{
    const std::vector<uint8_t> noise = Noise(48 * 40 * 3);
    for (int components : {1, 3}) {
        SCOPED_TRACE(components);
        const Bytes jpeg = EncodeJpeg(48, 40, components, noise, true);
        ASSERT_NE(JpegFrameHeader(jpeg), 0u);
        // 0xC2 marks a progressive frame. The check makes sure the test does not pass on an
        // ordinary baseline picture.
        ASSERT_EQ(jpeg[JpegFrameHeader(jpeg) + 1], 0xC2);
        const Bytes want = DecodeWithLibjpeg(jpeg);
        Image image;
        ASSERT_TRUE(ReadAs(ReadJPEG, jpeg, image));
        const size_t stride = 48u * static_cast<size_t>(components);
        // libjpeg's rows run from the top and the image's from the bottom, so row y is compared
        // with image row 39 - y.
        for (uint32_t y = 0; y < 40; ++y)
            ASSERT_EQ(0, std::memcmp(image.GetRow(39 - y), &want[y * stride], stride)) << "row " << y;
    }
}

// A scan whose data stops at a marker before the picture is complete is a
// cut file, although the file itself goes on to its end marker.
TEST(ImageJPEG, DataSegmentsCutShortAreRefused)
{
    const std::vector<uint8_t> noise = Noise(64 * 64 * 3);
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive);
        const Bytes whole = EncodeJpeg(64, 64, 3, noise, progressive);
        const size_t data = FirstScanData(whole);
        // Zero would mean that no scan was found, and the cut below would then fall in the headers
        // and test something else.
        ASSERT_GT(data, 0u);
        // Half the first scan's data, then straight on to the end marker.
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(data + 200));
        // The bytes FF D9 are the end marker. libjpeg on its own only warns when data runs out at
        // a marker and fills in the rest, so the reader has to treat that as a failure for this
        // test to pass.
        cut.push_back(0xFF);
        cut.push_back(0xD9);
        Image image;
        EXPECT_FALSE(ReadAs(ReadJPEG, cut, image));
        EXPECT_EQ(image.pixels, nullptr);
    }
}

// Reads one picture from memory and again from the disk, expecting identical bytes, then repeats
// the disk read with half the file missing.
TEST(ImageJPEG, StreamsFromDiskInBlocks)
{
    // Noise does not compress, so the file spans several 4 KB blocks.
    const std::vector<uint8_t> noise = Noise(128 * 128 * 3);
    const Bytes jpeg = EncodeJpeg(128, 128, 3, noise);
    ASSERT_GT(jpeg.size(), 3u * 4096);
    TestSupport::TempDir dir;
    dir.Write("noise.jpg", std::string(jpeg.begin(), jpeg.end()));
    Image fromMemory, fromDisk;
    ASSERT_TRUE(ReadAs(ReadJPEG, jpeg, fromMemory));
    FileBinary file(ConvertNarrowToWide(dir.File("noise.jpg").c_str()), false, 0);
    // A null data pointer shows that the file is not held in memory, so the read below really has
    // to fetch its input from the disk.
    ASSERT_EQ(file.GetData(), nullptr);
    ASSERT_TRUE(ReadJPEG("noise.jpg", file, fromDisk, true));
    ASSERT_EQ(fromDisk.byteSize, fromMemory.byteSize);
    EXPECT_EQ(std::memcmp(fromDisk.pixels, fromMemory.pixels, fromDisk.byteSize), 0);

    dir.Write("cut.jpg", std::string(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    FileBinary cut(ConvertNarrowToWide(dir.File("cut.jpg").c_str()), false, 0);
    Image image;
    EXPECT_FALSE(ReadJPEG("cut.jpg", cut, image, true));
    EXPECT_EQ(image.pixels, nullptr);
}


// Runs through the PNG colour types with one reused image. The results come in two shapes, 24-bit
// RGB, or 32-bit RGBA as soon as the file has any kind of transparency.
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
    // Two pixels of three 16-bit samples take 12 bytes a row. The first byte of each pair is what
    // the 8-bit result must show: 0x12, 0x56, 0x9A.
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
    // Alpha is given for entry 0 alone. Entry 1 falls back to 255, as PNG lays down for a list
    // shorter than the palette.
    paletted.paletteAlpha = {0};
    paletted.rows = {{1, 0, 1}};
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(paletted), image));
    EXPECT_EQ(image.bitsPerPixel, 32u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{40, 50, 60, 255}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{10, 20, 30, 0}));

    paletted.paletteAlpha.clear();
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(paletted), image));
    EXPECT_EQ(image.bitsPerPixel, 24u);
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{10, 20, 30}));

    PngPicture grey;
    grey.width = 8;
    grey.height = 1;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    grey.bitDepth = 1;
    // The highest bit is the leftmost pixel, so 0x80 makes one white pixel followed by seven black
    // ones.
    grey.rows = {{0x80}};
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(grey), image));
    EXPECT_EQ(image.bitsPerPixel, 24u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{255, 255, 255}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{0, 0, 0}));

    PngPicture greyKeyed;
    greyKeyed.width = 2;
    greyKeyed.height = 1;
    greyKeyed.colourType = PNG_COLOR_TYPE_GRAY;
    greyKeyed.greyTransparent = true;
    // The pixel equal to 7 becomes transparent but keeps its grey, 7, 7, 7, 0. The other pixel is
    // opaque.
    greyKeyed.greyKey = 7;
    greyKeyed.rows = {{7, 100}};
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(greyKeyed), image));
    EXPECT_EQ(image.bitsPerPixel, 32u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{7, 7, 7, 0}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{100, 100, 100, 255}));

    PngPicture greyAlpha = greyKeyed;
    // Left on, the copied key would describe a transparency that this colour type already stores
    // with each pixel.
    greyAlpha.greyTransparent = false;
    greyAlpha.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    greyAlpha.rows = {{50, 60, 70, 80}};
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(greyAlpha), image));
    EXPECT_EQ(PixelAt(image, 1, 0), (Px{70, 70, 70, 80}));

    PngPicture interlaced;
    interlaced.width = 9;
    interlaced.height = 9;
    interlaced.interlace = PNG_INTERLACE_ADAM7;
    for (uint8_t y = 0; y < 9; ++y) {
        Bytes row;
        // The pixel carries its own column and file row as red and green, so one misplaced by the
        // seven interlace passes can be told from its value.
        for (uint8_t x = 0; x < 9; ++x) row.insert(row.end(), {x, y, 42});
        interlaced.rows.push_back(row);
    }
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(interlaced), image));
    EXPECT_EQ(PixelAt(image, 5, 8 - 3), (Px{5, 3, 42}));

    Image shape;
    // The depth is wanted even though no pixels are made, so it has to be worked out from the
    // header alone.
    ASSERT_TRUE(ReadAs(ReadPNG, EncodePng(rgba), shape, false));
    EXPECT_EQ(shape.bitsPerPixel, 32u);
    EXPECT_EQ(shape.pixels, nullptr);
}

// Pictures decoded one after another into one image, large then small then
// large (each in the array the last let go of): every pixel is the new
// picture's, interlaced or not.
TEST(ImagePNG, EachPictureReadAfterAnotherHasOnlyItsOwnPixels)
{
    // Pictures one and three take the same 786,432 bytes, 512 x 384 x 4 and 512 x 512 x 3, and the
    // small one between them takes 96,000. The last is interlaced, so its passes fill the array
    // piece by piece.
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
        // A sample depends on position, channel and picture. For example, the first sample of the
        // first picture is 11 and that of the second is 22.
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
        ASSERT_EQ(image.byteSize, c.width * c.height * channels);
        for (uint32_t y = 0; y < c.height; ++y)
            for (uint32_t x = 0; x < c.width; ++x)
                for (uint32_t k = 0; k < channels; ++k)
                    // The file's first row is the picture's top.
                    ASSERT_EQ(image.GetRow(c.height - 1 - y)[x * channels + k], sample(x, y, k))
                        << x << "," << y << "," << k;
    }
}

// Refusals must be clean for input from memory and from disk alike: false is returned and no pixel
// array remains.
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
    // The cut falls after the width, in the middle of the first chunk.
    cases.push_back({"cut in the header", Bytes(good.begin(), good.begin() + 20)});
    // Takes the 12-byte end chunk and 18 bytes before it, so the picture itself is no longer
    // complete.
    cases.push_back({"cut in the data", Bytes(good.begin(), good.end() - 30)});
    Bytes flipped = good;
    flipped[good.size() / 2] ^= 0x5A;
    cases.push_back({"damaged data", flipped});
    PngPicture huge;
    huge.width = 100000;
    huge.height = 100000;
    // The claimed 10,000,000,000 pixels do not fit in a 32-bit count, and 64 zero bytes are all
    // that is added behind what the encoder wrote.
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
    // This is the second pixel of the file's first row, made from x = 3, 4 and 5 with y = 0.
    EXPECT_EQ(PixelAt(image, 1, 15), (Px{15, 20, 25}));
    FileBinary cut(ConvertNarrowToWide(dir.File("cut.png").c_str()), false, 0);
    Image cutImage;
    EXPECT_FALSE(ReadPNG("cut.png", cut, cutImage, true));
    EXPECT_EQ(cutImage.pixels, nullptr);
}

// Goes through Image::Load, which is given a path and no reader, so the kind of file has to be
// worked out on the way. Both pictures hold the same pixel and must give the same result.
TEST(ImageLoad, ReadsThroughTheFileManager)
{
    TestSupport::TempDir dir;
    FileManager files(ConvertNarrowToWide(dir.Path().c_str()), false);
    TestSupport::ScopedGlobal<FileManager> publishFiles(&files);

    Bytes bmp = BmpHeader(1, 1, 24);
    const uint8_t px[] = {1, 2, 3, 0};
    // BMP needs the 3-byte row padded to 4 bytes; the TGA below is given 3.
    bmp.insert(bmp.end(), px, px + 4);
    dir.Write("data/pictures/dot.bmp", std::string(bmp.begin(), bmp.end()));
    Bytes tga = TgaHeader(2, 1, 1, 24);
    tga.insert(tga.end(), px, px + 3);
    dir.Write("data/pictures/dot.tga", std::string(tga.begin(), tga.end()));
    dir.Write("data/pictures/bad.png", "not a png at all");

    Image image;
    EXPECT_TRUE(image.Load("data\\pictures\\dot.bmp", true));
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{3, 2, 1}));
    EXPECT_TRUE(image.Load("data\\pictures\\dot.tga", true));
    EXPECT_EQ(PixelAt(image, 0, 0), (Px{3, 2, 1}));

    // A missing or damaged file is a logged failure that leaves the image as it was.
    Image untouched;
    EXPECT_FALSE(untouched.Load("data\\pictures\\missing.jpg", true));
    EXPECT_FALSE(untouched.Load("data\\pictures\\bad.png", true));
    EXPECT_FALSE(Image::LoadBMP("data\\pictures\\dot.tga", untouched, true));
    EXPECT_TRUE(untouched.empty);
}

// Headers that ask for a picture far larger than the rest of the file could
// hold are refused before pixels are made for them, and quickly.
TEST(ImageLoad, HeadersClaimingMoreThanTheFileHoldsMakeNothing)
{
    const uint8_t red[3] = {220, 30, 40}, blue[3] = {20, 40, 210};
    const Bytes jpeg = EncodeJpeg(16, 16, 3, TwoBands(3, red, blue));
    const Bytes progressive = EncodeJpeg(16, 16, 3, TwoBands(3, red, blue), true);
    PngPicture picture;
    picture.width = picture.height = 16;
    picture.rows.assign(16, Bytes(48, 0x33));
    Bytes png = EncodePng(picture);
    // The new size would need 8192 x 8192 x 3 = 201,326,592 bytes. Deflate expands data by about
    // 1032 to 1 at most, so the compressed 16 by 16 picture cannot supply them.
    SetPngHeaderField(png, kPngWidth, 4, 8192);
    SetPngHeaderField(png, kPngHeight, 4, 8192);
    Bytes runs = TgaHeader(10, 8192, 8192, 32);
    runs.resize(runs.size() + 4096, 0xFF);
    Bytes raw = TgaHeader(2, 8192, 8192, 32);
    // 4096 bytes stand against the 268,435,456 that an uncompressed picture of this size needs.
    raw.resize(raw.size() + 4096, 0);
    Bytes bmp = BmpHeader(8192, 8192, 32);
    bmp.resize(bmp.size() + 4096, 0);
    // The two pointer types match the two ReadAs overloads. A row sets one of them and leaves the
    // other null, which is how the loop knows which to call.
    struct Case {
        const char* what;
        bool (*memoryReader)(const std::string&, const uint8_t*, uint32_t, Image&, bool);
        bool (*fileReader)(const std::string&, FileBinary&, Image&, bool);
        Bytes bytes;
    } cases[] = {
        {"run-length TGA", ReadTGA, nullptr, runs},
        {"raw TGA", ReadTGA, nullptr, raw},
        {"BMP", ReadBMP, nullptr, bmp},
        {"PNG", nullptr, ReadPNG, png},
        {"JPEG", nullptr, ReadJPEG, WithJpegFrameSize(jpeg, 8192, 8192)},
        {"JPEG of 65535 rows", nullptr, ReadJPEG, WithJpegFrameSize(jpeg, 16, 65535)},
        {"progressive JPEG", nullptr, ReadJPEG, WithJpegFrameSize(progressive, 8192, 8192)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        bool read = true;
        // Only the read runs inside the probe, so building the test bytes does not count towards
        // the time.
        const double seconds = Probe([&] {
            read = c.memoryReader != nullptr ? ReadAs(c.memoryReader, c.bytes, image)
                                             : ReadAs(c.fileReader, c.bytes, image);
        });
        EXPECT_FALSE(read);
        EXPECT_EQ(image.pixels, nullptr);
        // Every size claimed above needs more than 3 MB of pixels, so a largest allocation under 1
        // MiB shows that the refusal came before the pixel array was made.
        EXPECT_LT(LargestAllocation(), 1u << 20);
        EXPECT_LT(seconds, kQuickReadSeconds);
    }
}

// Four components are ink (CMYK or YCCK), not red, green, blue and alpha.
TEST(ImageJPEG, FourComponentPicturesAreRefused)
{
    TestSupport::TempDir dir;
    // The reader returns just false, so the reason has to be found in the log. The manager is
    // published for the length of the test, and the guard, declared later, is destroyed first.
    MessageManager log(L"test", L"log", false, false, ConvertNarrowToWide(dir.Path().c_str()));
    TestSupport::ScopedGlobal<MessageManager> publishLog(&log);
    // One byte for each of the four components of a 16 by 16 picture.
    const std::vector<uint8_t> ink(16 * 16 * 4, 0x40);
    Image image;
    EXPECT_FALSE(ReadAs(ReadJPEG, EncodeJpeg(16, 16, 4, ink), image));
    EXPECT_TRUE(image.empty);
    // Asserted rather than expected, because calling back() on an empty history is undefined.
    ASSERT_FALSE(log.GetHistory().empty());
    EXPECT_EQ(log.GetHistory().back()->kind, MessageError);
    // The name in the message is the one ReadAs hands to the reader.
    EXPECT_NE(log.GetHistory().back()->text.find(L"Incorrect 'test.file' file format: Unsupported colour space"),
              std::wstring::npos);
}
