/*
 * Exercises Image through its public calls: laying out and reusing a pixel array, converting
 * depth, swapping, resizing, filling, blitting, cropping and failing to load. Geometry tests paint
 * each pixel with its own coordinates, so a copied pixel tells where it came from. The later tests
 * look at the spare pixel arrays, which outlive a single Image and are shared between pictures.
 * Those that count or identify kept arrays therefore empty the store first, and let pictures go
 * out of scope to hand arrays back.
 */
#include "engine/graphics/images/Image.h"

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/images/SpareImageArrays.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Kestrix;

namespace {

// A 24-bit picture whose pixel (x, y) is (x, y, 7).
void MakeCoordinates(Image& image, uint32_t w, uint32_t h)
{
    image.Create(w, h, 24, true);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = image.GetRow(y) + x * 3;
            // One byte holds a coordinate, so positions are unique only up to 255; the pictures
            // here are 4 x 4.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            // The constant is not zero, so a written pixel differs from a blank one even at (0,
            // 0).
            p[2] = 7;
        }
}

// Points into the picture's own array, so the result must not be kept across a call that may
// replace that array. The step follows the picture's depth, which lets one helper serve grey,
// 24-bit and 32-bit pictures.
const uint8_t* Pixel(const Image& image, uint32_t x, uint32_t y)
{
    return image.GetRow(y) + x * image.GetBytesPerPixel();
}

}  // namespace

TEST(Image, CreateDerivesLayoutAndReusesPixels)
{
    Image image;
    EXPECT_TRUE(image.empty);
    // 16 bits is a valid depth for the size, 4 * 2 * 16 / 8 = 16 bytes, but has no layout to
    // derive.
    struct { uint32_t bits; int32_t layout; } cases[] = {{8, LayoutGrey}, {24, LayoutRGB}, {32, LayoutRGBA}, {16, LayoutNone}};
    for (const auto& c : cases) {
        image.Create(4, 2, c.bits, true);
        EXPECT_EQ(image.layout, c.layout) << c.bits;
        EXPECT_EQ(image.byteSize, 4u * 2 * c.bits / 8);
    }
    // A byte size of 0 leaves the size to be computed, and a layout passed in wins over the RGBA
    // that 32 bits would give.
    image.Create(4, 2, 32, true, 0, LayoutBGRA);
    EXPECT_EQ(image.layout, LayoutBGRA);

    uint8_t* before = image.pixels;
    image.Create(4, 2, 32, true);
    // An unchanged shape keeps the same array, so the address must not move.
    EXPECT_EQ(image.pixels, before);

    // A larger byte size for the same shape gets an array that holds it.
    image.Create(4, 2, 32, true, 4096);
    EXPECT_EQ(image.byteSize, 4096u);
    // Writes to the very end, so an array still sized for 4 * 2 * 4 = 32 bytes would be overrun
    // here.
    std::memset(image.pixels, 1, image.byteSize);

    // Without pixels the picture has a shape but no array. It does not count as empty, so code
    // must check pixels before reading them.
    image.Create(8, 8, 24, false);
    EXPECT_FALSE(image.empty);
    EXPECT_EQ(image.pixels, nullptr);

    image.Clear();
    EXPECT_TRUE(image.empty);
    EXPECT_EQ(image.width, 0u);
    EXPECT_EQ(image.bitsPerPixel, 0u);
}

TEST(Image, BadTextureIsACheckerboard)
{
    Image image;
    image.MakeBadTexture();
    ASSERT_EQ(image.width, 64u);
    ASSERT_EQ(image.byteSize, 12288u);
    // The squares are 8 pixels wide, yellow where x / 8 + y / 8 is even: (63, 63) gives 7 + 7 =
    // 14, yellow, and (63, 0) gives 7, black.
    struct { uint32_t x, y; bool yellow; } cases[] = {{0, 0, true}, {7, 7, true}, {8, 0, false}, {0, 8, false}, {8, 8, true}, {63, 63, true}, {63, 0, false}};
    for (const auto& c : cases) {
        const uint8_t* p = Pixel(image, c.x, c.y);
        EXPECT_EQ(p[0], c.yellow ? 255 : 0) << c.x << "," << c.y;
        EXPECT_EQ(p[1], c.yellow ? 255 : 0) << c.x << "," << c.y;
        EXPECT_EQ(p[2], 0) << c.x << "," << c.y;
    }
}

TEST(Image, ConvertBitsPerPixel)
{
    Image image;
    image.Create(1, 1, 24, true);
    const uint8_t rgb[3] = {100, 200, 50};
    std::memcpy(image.pixels, rgb, 3);
    image.ConvertBitsPerPixel(32);
    EXPECT_EQ(image.layout, LayoutRGBA);
    EXPECT_EQ(image.byteSize, 4u);
    // A 24-bit source has no alpha, so the new byte is opaque.
    EXPECT_EQ(image.pixels[3], 255);
    image.pixels[3] = 77;
    image.ConvertBitsPerPixel(8);  // the alpha byte becomes the grey value
    EXPECT_EQ(image.pixels[0], 77);
    EXPECT_EQ(image.layout, LayoutGrey);
    image.ConvertBitsPerPixel(32);  // grey repeated into every byte
    for (int i = 0; i < 4; ++i) EXPECT_EQ(image.pixels[i], 77);
    image.ConvertBitsPerPixel(24);
    EXPECT_EQ(image.byteSize, 3u);

    Image colour;
    colour.Create(1, 1, 24, true);
    std::memcpy(colour.pixels, rgb, 3);
    colour.ConvertBitsPerPixel(8);
    // Green weighs most, then the first byte, then the third: 141.4 + 22.2 + 3.55 = 167.15, cut to
    // 167.
    EXPECT_EQ(colour.pixels[0], static_cast<uint8_t>(0.707f * 200 + 0.222f * 100 + 0.071f * 50));
}

TEST(Image, SwapRedBlue)
{
    Image image;
    image.Create(2, 1, 32, true, 0, LayoutBGRA);
    const uint8_t px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(image.pixels, px, 8);
    image.SwapRedBlue();
    // Bytes 0 and 2 of each pixel trade places and the fourth stays.
    const uint8_t want[8] = {3, 2, 1, 4, 7, 6, 5, 8};
    EXPECT_EQ(std::memcmp(image.pixels, want, 8), 0);
    // Only bytes move; the layout field keeps its value, so a caller that needs it to match must
    // set it.
    EXPECT_EQ(image.layout, LayoutBGRA);

    Image grey;
    grey.Create(3, 1, 8, true);
    std::memcpy(grey.pixels, px, 3);
    grey.SwapRedBlue();
    // With one byte per pixel there is nothing to trade.
    EXPECT_EQ(std::memcmp(grey.pixels, px, 3), 0);
}

TEST(Image, ResizeFromMapsCorners)
{
    Image source, target;
    MakeCoordinates(source, 4, 4);
    Image::ResizeFrom(target, source, 2, 2);
    ASSERT_EQ(target.width, 2u);
    // The last column and row of the target take the last of the source, so target 1 reads source
    // 3, not 2.
    struct { uint32_t x, y, sx, sy; } cases[] = {{0, 0, 0, 0}, {1, 0, 3, 0}, {0, 1, 0, 3}, {1, 1, 3, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(Pixel(target, c.x, c.y)[0], c.sx);
        EXPECT_EQ(Pixel(target, c.x, c.y)[1], c.sy);
    }

    // A width or height of 1 takes the source's first column or row.
    Image::ResizeFrom(target, source, 1, 3);
    ASSERT_EQ(target.width, 1u);
    EXPECT_EQ(Pixel(target, 0, 2)[0], 0);
    EXPECT_EQ(Pixel(target, 0, 2)[1], 3);
    Image::ResizeFrom(target, source, 1, 1);
    EXPECT_EQ(Pixel(target, 0, 0)[0], 0);

    // Same size: an exact copy, layout included.
    source.layout = LayoutBGRA;
    Image::ResizeFrom(target, source, 4, 4);
    EXPECT_EQ(target.layout, LayoutBGRA);
    EXPECT_EQ(std::memcmp(target.pixels, source.pixels, source.byteSize), 0);

    source.Resize(8, 2);
    EXPECT_EQ(source.width, 8u);
    // Resizing in place follows the same rule: the last pixel (7, 1) comes from (3, 3).
    EXPECT_EQ(Pixel(source, 7, 1)[0], 3);
    EXPECT_EQ(Pixel(source, 7, 1)[1], 3);
}

TEST(Image, FillByDepth)
{
    Image image;
    // Channels are cut, not rounded: 0.5 * 255 = 127.5 gives 127. Grey uses the weights of the
    // depth conversion, so pure red is 0.222 * 255 = 56.6, stored as 56.
    struct { uint32_t bits; Color colour; uint8_t want[4]; } cases[] = {
        {8, Color(1, 1, 1, 1), {255}},
        {8, Color(1, 0, 0, 1), {56}},
        {24, Color(1, 0.5f, 0, 1), {255, 127, 0}},
        {32, Color(0, 0.2f, 1, 0.5f), {0, 51, 255, 127}},
    };
    for (const auto& c : cases) {
        image.Create(2, 2, c.bits, true);
        image.Fill(c.colour);
        const uint32_t bpp = c.bits / 8;
        // Walks the four pixels as one run, which relies on rows following each other without
        // padding.
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(std::memcmp(image.pixels + i * bpp, c.want, bpp), 0) << c.bits;
    }
}

TEST(Image, BlitClipsAtTheEdges)
{
    Image destination, source;
    destination.Create(4, 4, 24, true);
    MakeCoordinates(source, 4, 4);
    // Only source columns 0 and 1 fit, at columns 2 and 3; the other two fall off the right edge.
    Image::Blit(destination, 2, 0, source);
    for (uint32_t y = 0; y < 4; ++y) {
        // The source holds 7 in this byte everywhere, so 0 shows the column was left alone.
        EXPECT_EQ(Pixel(destination, 1, y)[2], 0) << y;
        EXPECT_EQ(Pixel(destination, 2, y)[0], 0) << y;  // source column 0
        EXPECT_EQ(Pixel(destination, 3, y)[0], 1) << y;
        EXPECT_EQ(Pixel(destination, 2, y)[1], y);
    }

    // Outside the destination nothing is copied.
    Image other;
    other.Create(4, 4, 24, true);
    // Column 4 is the first one past the edge.
    Image::Blit(other, 4, 0, source);
    Image::Blit(other, 0, 9, source);
    for (uint32_t i = 0; i < other.byteSize; ++i) ASSERT_EQ(other.pixels[i], 0);

    // A source of another depth is converted first.
    Image grey;
    grey.Create(1, 1, 8, true);
    grey.pixels[0] = 90;
    Image::Blit(other, 3, 3, grey);
    EXPECT_EQ(Pixel(other, 3, 3)[0], 90);
    EXPECT_EQ(Pixel(other, 3, 3)[2], 90);
}

TEST(Image, CropTakesTheRectangle)
{
    Image source, target;
    MakeCoordinates(source, 4, 4);
    Image::Crop(target, source, 1, 2, 10, 1);
    // Ten columns were asked for, but from column 1 only 4 - 1 = 3 remain.
    ASSERT_EQ(target.width, 3u);
    ASSERT_EQ(target.height, 1u);
    EXPECT_EQ(Pixel(target, 0, 0)[0], 1);
    EXPECT_EQ(Pixel(target, 0, 0)[1], 2);
    EXPECT_EQ(Pixel(target, 2, 0)[0], 3);

    // A start outside the source gives an empty rectangle, not a wrapped size.
    Image::Crop(target, source, 5, 0, 2, 2);
    EXPECT_EQ(target.width, 0u);
}

TEST(Image, LoadLogsWhatWentWrong)
{
    TestSupport::TempDir dir;
    const std::wstring folder = Kestrix::ConvertNarrowToWide(dir.Path().c_str());
    MessageManager log(L"test", L"log", false, false, folder);
    FileManager files(folder, false);
    // Declared after the managers, so these are destroyed before the objects they point to.
    TestSupport::ScopedGlobal<MessageManager> publishLog(&log);
    TestSupport::ScopedGlobal<FileManager> publishFiles(&files);
    // The extension picks the BMP reader, and the first bytes then fail its check, as a BMP starts
    // with BM.
    dir.Write("bad.bmp", "XM and nothing else");

    // The extension is compared case-sensitively.
    Image image;
    struct { const char* path; const wchar_t* logged; } cases[] = {
        {"picture.JPG", L"\nUnknown 'picture.JPG' image file type!"},
        {"picture", L"\nUnknown 'picture' image file type!"},
        {"bad.bmp", L"\nIncorrect 'bad.bmp' file format!"},
    };
    for (const auto& c : cases) {
        // Leaves only this case's messages, so the last entry cannot come from an earlier one.
        log.ClearHistory();
        EXPECT_FALSE(image.Load(c.path, true)) << c.path;
        ASSERT_FALSE(log.GetHistory().empty()) << c.path;
        EXPECT_EQ(log.GetHistory().back()->text, c.logged) << c.path;
        EXPECT_EQ(log.GetHistory().back()->kind, MessageError);
    }
    log.ClearHistory();
    EXPECT_FALSE(image.Load("missing.png", true));
    ASSERT_FALSE(log.GetHistory().empty());
    EXPECT_NE(log.GetHistory().back()->text.find(L"Failed to open"), std::wstring::npos);
    EXPECT_TRUE(image.empty);
}

TEST(Image, SaneSizeLimit)
{
    EXPECT_TRUE(Image::IsSaneSize(4096, 4096, 32));
    // No area means no bytes, however large the other side is.
    EXPECT_TRUE(Image::IsSaneSize(0, 70000, 32));
    EXPECT_FALSE(Image::IsSaneSize(65535, 65535, 32));
    // The byte count of this pair does not fit in 64 bits, and it must still be refused.
    EXPECT_FALSE(Image::IsSaneSize(0xFFFFFFFFull, 0xFFFFFFFFull, 32));
}

// Large pixel arrays are kept when a picture lets go of them and lent to the
// next; none may show the last picture's pixels or accept a use after release.
TEST(Image, ALentArrayHoldsNothingOfTheLastPicture)
{
    // Sizes rise and fall, so a picture may be lent an array larger than it needs, with old marks
    // in it.
    struct Case {
        uint32_t width, height, bits;
    } cases[] = {
        {512, 512, 32}, {200, 300, 24}, {512, 512, 32}, {1024, 256, 24}, {96, 96, 8}, {300, 200, 32},
    };
    // Raised before each use, giving 0x81 to 0x86: different for each picture and never 0 or 255,
    // the values expected from clearing and from new alpha.
    uint8_t mark = 0x80;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
        Image image;
        image.Create(c.width, c.height, c.bits, true);
        ASSERT_NE(image.pixels, nullptr);
        const std::vector<uint8_t> zeros(image.byteSize, 0);
        EXPECT_EQ(std::memcmp(image.pixels, zeros.data(), zeros.size()), 0);
        std::memset(image.pixels, ++mark, image.byteSize);

        // A conversion and a resize come out whole, without the marks of
        // the arrays they were made in.
        image.ConvertBitsPerPixel(c.bits == 32 ? 24 : 32);
        // Read after the conversion, so it is 3 for a 32-bit case and 4 for the others.
        const uint32_t bytes = image.GetBytesPerPixel();
        for (size_t i = 0; i < image.byteSize; ++i) {
            // Only 24 to 32 bits adds an alpha of its own, in every fourth byte.
            const uint8_t expected = c.bits == 24 && i % 4 == 3 ? 255 : mark;  // a grey picture's alpha is its grey
            ASSERT_EQ(image.pixels[i], expected) << "byte " << i;
        }
        image.Resize(c.width / 2, c.height);
        EXPECT_EQ(image.byteSize, c.width / 2 * c.height * bytes);
    }
}

// The kept arrays are capped in bytes, an array beyond the cap is not kept
// at all, and leaving a level gives them all back.
TEST(Image, KeptArraysStayWithinTheCapUntilGivenBack)
{
    ReleaseSpareImageArrays();
    const size_t quarter = kSpareImageBytesCap / 4;
    {
        // Six arrays of a quarter of the cap each: four are kept.
        std::vector<Image> images(6);
        // A quarter of the cap in bytes is quarter / 4 pixels of four bytes. All six pictures live
        // at once, so none can borrow another's array.
        for (Image& image : images) image.Create(static_cast<uint32_t>(quarter / 4), 1, 32, true);
    }
    EXPECT_EQ(SpareImageArrayBytes(), kSpareImageBytesCap);
    {
        Image large;
        large.Create(static_cast<uint32_t>(kSpareImageBytesCap / 4 + 1), 1, 32, false);
    }
    EXPECT_EQ(SpareImageArrayBytes(), kSpareImageBytesCap);
    ReleaseSpareImageArrays();
    EXPECT_EQ(SpareImageArrayBytes(), 0u);
}

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>

TEST(Image, AKeptArrayIsPoisonedUntilLent)
{
    ReleaseSpareImageArrays();
    const uint8_t* released = nullptr;
    {
        Image large;
        large.Create(512, 512, 32, true);
        // Kept for its address only; the memory is not read after the picture is gone.
        released = large.pixels;
    }
    EXPECT_TRUE(__asan_address_is_poisoned(released));
    EXPECT_TRUE(__asan_address_is_poisoned(released + 512 * 512 * 4 - 1));

    // Lent to a smaller picture: its pixels are usable, the rest is not.
    Image small;
    // Needs 400 * 400 * 4 = 640000 bytes, which fits the 1048576 just released, the only array in
    // the store.
    small.Create(400, 400, 32, true);
    ASSERT_EQ(small.pixels, released);
    EXPECT_FALSE(__asan_address_is_poisoned(small.pixels + small.byteSize - 1));
    // The first byte past the picture stays off limits although the array goes on, so an overrun
    // is caught.
    EXPECT_TRUE(__asan_address_is_poisoned(small.pixels + small.byteSize));
}
#endif
