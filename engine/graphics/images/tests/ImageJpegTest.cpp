// The JPEG reader: colour and grey, progressive pictures as libjpeg decodes
// them, streams read from disk in blocks, and damaged or cut files refused.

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


namespace {

// For colours that went through lossy coding, where exact equality cannot be asked. A size
// mismatch ends only this helper, before the loop could index past the shorter pixel; the calling
// test goes on.
void ExpectNear(const Px& got, const Px& want, int tolerance)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << i;
}

}  // namespace

TEST(ImageJPEG, ColourAndGrey)
{
    // The red band comes first in the file and is therefore found in the highest image row. Both
    // samples are taken from the outermost rows, away from the edge between the bands, where
    // compression blurs the colours.
    const uint8_t red[3] = {220, 30, 40}, blue[3] = {20, 40, 210};
    const Bytes colour = EncodeJpeg(16, 16, 3, TwoBands(3, red, blue));
    Image image;
    ASSERT_TRUE(ReadAs(ReadJPEG, colour, image));
    EXPECT_EQ(image.bitsPerPixel, 24u);
    EXPECT_EQ(image.layout, LayoutRGB);
    // The file's first scan line is the top: image row 15.
    ExpectNear(PixelAt(image, 3, 15), Px{220, 30, 40}, 6);
    ExpectNear(PixelAt(image, 3, 0), Px{20, 40, 210}, 6);

    const uint8_t light[3] = {200}, dark[3] = {30};
    const Bytes grey = EncodeJpeg(16, 16, 1, TwoBands(1, light, dark));
    ASSERT_TRUE(ReadAs(ReadJPEG, grey, image));
    EXPECT_EQ(image.bitsPerPixel, 8u);
    ExpectNear(PixelAt(image, 0, 15), Px{200}, 3);
    ExpectNear(PixelAt(image, 0, 0), Px{30}, 3);

    Image shape;
    // The same file read for its shape only: the width is set and no pixels are allocated.
    ASSERT_TRUE(ReadAs(ReadJPEG, colour, shape, false));
    EXPECT_EQ(shape.width, 16u);
    EXPECT_EQ(shape.pixels, nullptr);
}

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
    // Drops the last third of the file, the end marker included.
    cases.push_back({"data cut", Bytes(good.begin(), good.end() - good.size() / 3)});
    Bytes garbage = good;
    // Stops before the last two bytes, so the end marker stays in place and the damage lies in the
    // data alone.
    for (size_t i = garbage.size() / 2; i < garbage.size() - 2; ++i) garbage[i] = 0xFF;
    cases.push_back({"garbage data", garbage});
    // The frame header claims 32767 x 32767, which libjpeg itself accepts:
    // gigabytes no picture may ask for.
    Bytes absurd = good;
    // Looks for the baseline frame marker, 0xFF 0xC0. Two marker bytes, two of length and one of
    // precision come before the size, hence i + 5. Height and width both become 0x7FFF, about 3.2
    // GB at three bytes a pixel.
    for (size_t i = 0; i + 8 < absurd.size(); ++i) {
        if (absurd[i] == 0xFF && absurd[i + 1] == 0xC0) {
            const uint8_t size[] = {0x7F, 0xFF, 0x7F, 0xFF};
            std::copy(size, size + 4, absurd.begin() + static_cast<std::ptrdiff_t>(i + 5));
            break;
        }
    }
    // Proves that the marker was found and patched; otherwise the case below would hold the good
    // file.
    ASSERT_NE(absurd, good);
    cases.push_back({"absurd size", absurd});

    for (const auto& c : cases) {
        Image image;
        EXPECT_FALSE(ReadAs(ReadJPEG, c.bytes, image)) << c.name;
        EXPECT_EQ(image.pixels, nullptr) << c.name;
    }
}

namespace {

// A linear congruential generator with a fixed seed, so every run gets the same bytes; the first
// is 65. The unsigned arithmetic wraps by design, and the top byte is used because the low bits of
// such a generator repeat after short periods.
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
    // The standard error manager ends the process on a fatal error, so this helper is for
    // well-formed files only. It must be set before the decompressor is created, since creation
    // can already report errors.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // The output size is known only after jpeg_start_decompress, so the buffer is sized here and
    // not after the header is read.
    const size_t stride = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
    Bytes out(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &out[cinfo.output_scanline * stride];
        // Each call moves output_scanline on by the rows it delivered, which is what ends the
        // loop.
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// The first scan's entropy-coded data starts after its header.
size_t FirstScanData(const Bytes& jpeg)
{
    // Starts behind the two-byte start marker and looks for the scan marker, 0xFF 0xDA. The length
    // after it counts its own two bytes but not the marker's: a length of 12 puts the data at i +
    // 14. Zero means no scan was found.
    for (size_t i = 2; i + 4 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) return i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
    return 0;
}

}  // namespace

TEST(ImageJPEG, ProgressivePicturesDecodeAsLibjpegDecodesThem)
{
    // Sized for three components; the grey pass needs only the first 48 * 40 bytes.
    const std::vector<uint8_t> noise = Noise(48 * 40 * 3);
    for (int components : {1, 3}) {
        SCOPED_TRACE(components);
        const Bytes jpeg = EncodeJpeg(48, 40, components, noise, true);
        ASSERT_NE(JpegFrameHeader(jpeg), 0u);
        // 0xC2 marks a progressive frame. Without this check a baseline file could pass and the
        // test would prove nothing about progressive ones.
        ASSERT_EQ(jpeg[JpegFrameHeader(jpeg) + 1], 0xC2);
        const Bytes want = DecodeWithLibjpeg(jpeg);
        Image image;
        ASSERT_TRUE(ReadAs(ReadJPEG, jpeg, image));
        const size_t stride = 48u * static_cast<size_t>(components);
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
        ASSERT_GT(data, 0u);
        // Half the first scan's data, then straight on to the end marker.
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(data + 200));
        // Closes the shortened data with an end marker, so the stream ends in due form and only
        // the missing data can give it away.
        cut.push_back(0xFF);
        cut.push_back(0xD9);
        Image image;
        EXPECT_FALSE(ReadAs(ReadJPEG, cut, image));
        EXPECT_EQ(image.pixels, nullptr);
    }
}

TEST(ImageJPEG, StreamsFromDiskInBlocks)
{
    // Noise does not compress, so the file spans several 4 KB blocks.
    const std::vector<uint8_t> noise = Noise(128 * 128 * 3);
    const Bytes jpeg = EncodeJpeg(128, 128, 3, noise);
    // Makes sure the reader has to refill its input several times; a smaller file might fit in one
    // block.
    ASSERT_GT(jpeg.size(), 3u * 4096);
    TestSupport::TempDir dir;
    dir.Write("noise.jpg", std::string(jpeg.begin(), jpeg.end()));
    Image fromMemory, fromDisk;
    ASSERT_TRUE(ReadAs(ReadJPEG, jpeg, fromMemory));
    FileBinary file(ConvertNarrowToWide(dir.File("noise.jpg").c_str()), false, 0);
    // A null pointer shows that the file is not held in memory, so the read below has to go
    // through the stream.
    ASSERT_EQ(file.GetData(), nullptr);
    ASSERT_TRUE(ReadJPEG("noise.jpg", file, fromDisk, true));
    // Equal sizes are asserted first because memcmp reads the same number of bytes from both
    // buffers.
    ASSERT_EQ(fromDisk.byteSize, fromMemory.byteSize);
    EXPECT_EQ(std::memcmp(fromDisk.pixels, fromMemory.pixels, fromDisk.byteSize), 0);

    // Half the file, so the stream runs dry in the middle of a read from disk.
    dir.Write("cut.jpg", std::string(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    FileBinary cut(ConvertNarrowToWide(dir.File("cut.jpg").c_str()), false, 0);
    Image image;
    EXPECT_FALSE(ReadJPEG("cut.jpg", cut, image, true));
    EXPECT_EQ(image.pixels, nullptr);
}

// Four components are ink (CMYK or YCCK), not red, green, blue and alpha.
TEST(ImageJPEG, FourComponentPicturesAreRefused)
{
    // Locals are destroyed in reverse order: the published pointer goes before the log it refers
    // to, and the log before the folder it was given.
    TestSupport::TempDir dir;
    MessageManager log(L"test", L"log", false, false, ConvertNarrowToWide(dir.Path().c_str()));
    TestSupport::ScopedGlobal<MessageManager> publishLog(&log);
    const std::vector<uint8_t> ink(16 * 16 * 4, 0x40);
    Image image;
    EXPECT_FALSE(ReadAs(ReadJPEG, EncodeJpeg(16, 16, 4, ink), image));
    EXPECT_TRUE(image.empty);
    // Must be an ASSERT, as back() on an empty history is undefined.
    ASSERT_FALSE(log.GetHistory().empty());
    EXPECT_EQ(log.GetHistory().back()->kind, MessageError);
    // The refusal has to reach the log as an error with its reason, not only as a false result.
    EXPECT_NE(log.GetHistory().back()->text.find(L"Incorrect 'test.file' file format: Unsupported colour space"),
              std::wstring::npos);
}
