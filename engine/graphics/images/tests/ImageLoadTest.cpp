// Pictures loaded through the file manager, and headers that claim more
// than the file holds.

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



// Files go to disk with forward slashes and are asked for with backslashes, so the path handling
// is tested along with the readers. One image takes the BMP and then the TGA, which means the
// second load has to replace the first picture.
TEST(ImageLoad, ReadsThroughTheFileManager)
{
    TestSupport::TempDir dir;
    FileManager files(ConvertNarrowToWide(dir.Path().c_str()), false);
    // Load is given just a path, so the manager has to be reachable globally while the test runs.
    // The guard is declared after the manager and is therefore destroyed before it.
    TestSupport::ScopedGlobal<FileManager> publishFiles(&files);

    Bytes bmp = BmpHeader(1, 1, 24);
    // The fourth byte pads the 3-byte BMP row to a multiple of four. TGA rows have no padding, so
    // the TGA below takes the first three bytes.
    const uint8_t px[] = {1, 2, 3, 0};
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
    // The reader is picked by the function called, not by the extension: a sound TGA handed to the
    // BMP loader must fail on its contents.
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
    SetPngHeaderField(png, kPngWidth, 4, 8192);
    SetPngHeaderField(png, kPngHeight, 4, 8192);
    // At best a packet spends 5 bytes on 128 pixels. The 4096 bytes hold 819 whole packets, or
    // 104,832 pixels, against the 67,108,864 the header asks for.
    Bytes runs = TgaHeader(10, 8192, 8192, 32);
    runs.resize(runs.size() + 4096, 0xFF);
    Bytes raw = TgaHeader(2, 8192, 8192, 32);
    raw.resize(raw.size() + 4096, 0);
    Bytes bmp = BmpHeader(8192, 8192, 32);
    bmp.resize(bmp.size() + 4096, 0);
    // One of the two reader pointers is null in each row, and the loop calls the other. BMP and
    // TGA read from memory, PNG and JPEG from an engine file.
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
        // Starting from true means the check below cannot pass unless the reader ran and returned
        // failure.
        bool read = true;
        const double seconds = Probe([&] {
            read = c.memoryReader != nullptr ? ReadAs(c.memoryReader, c.bytes, image)
                                             : ReadAs(c.fileReader, c.bytes, image);
        });
        EXPECT_FALSE(read);
        EXPECT_EQ(image.pixels, nullptr);
        // The limit is 1 MiB. Even the smallest claimed picture, 16 by 65535 in three channels,
        // needs 3,145,680 bytes, so making its pixel array would break the limit.
        EXPECT_LT(LargestAllocation(), 1u << 20);
        EXPECT_LT(seconds, kQuickReadSeconds);
    }
}
