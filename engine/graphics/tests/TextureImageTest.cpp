/*
 * Writes small TGA, DDS and PVR files with known pixels and checks what TextureImage loads from
 * them. A texture first settles its file name, then Load fills the picture, an alpha companion if
 * there is one, and the smaller mip levels; ReadInfo gets just the size and format, from the table
 * or the file header. The global Config and TextureInfoBox affect the result, so tests that need
 * them publish them before creating the texture. Files that cannot be used end in a substitute
 * picture instead of an exception.
 */
#include "engine/graphics/TextureImage.h"

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/images/TextureFormat.h"
#include "engine/graphics/TextureInfoBox.h"
#include "tools/testsupport/engine/TextureTestFiles.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>
#include <functional>

using namespace Kestrix;
using namespace TextureTests;

namespace {

// An uncompressed TGA, bottom row first; `pixel` gives red, green, blue(, alpha).
std::string Tga(uint32_t width, uint32_t height, uint32_t bits,
                const std::function<std::vector<uint8_t>(uint32_t, uint32_t)>& pixel) {
    Bytes b;
    // The 18-byte TGA header: type 2 is uncompressed true colour, and the zero in the last byte
    // means that the bottom row comes first.
    b.U8(0).U8(0).U8(2).U16(0).U16(0).U8(0).U16(0).U16(0).U16(width).U16(height).U8(bits).U8(0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            std::vector<uint8_t> p = pixel(x, y);
            // TGA stores blue first, so red and blue change places here. The callback must give a
            // fourth value when bits is 32.
            b.U8(p[2]).U8(p[1]).U8(p[0]);
            if (bits == 32) b.U8(p[3]);
        }
    return b.data;
}

std::vector<uint8_t> PixelOf(const Image& image, uint32_t x, uint32_t y) {
    const uint32_t bytes = image.GetBytesPerPixel();
    // Going through GetRow avoids any assumption about how many bytes a row takes in memory.
    const uint8_t* p = image.GetRow(y) + x * bytes;
    return std::vector<uint8_t>(p, p + bytes);
}

}  // namespace

TEST(TextureImageTest, OddSizedPictureIsPaddedWithTransparentBlack) {
    DataFolder folder;
    folder.Write("data/pic.tga", Tga(5, 3, 24, [](uint32_t x, uint32_t y) {
                     // Red tells the column and green the row, so a shifted or flipped picture
                     // would show: pixel (4, 2) must be 14, 22, 30.
                     return std::vector<uint8_t>{uint8_t(10 + x), uint8_t(20 + y), 30};
                 }));
    TextureImage texture("data\\pic", false, false);
    // The name was given without an extension; the constructor found the TGA file.
    EXPECT_EQ(texture.fileName, "data\\pic.tga");
    texture.Load();
    ASSERT_TRUE(texture.image);
    // Each side grows to the next power of two, 5 to 8 and 3 to 4. The picture keeps its place at
    // column 0, row 0, and the padding starts at column 5 and row 3.
    EXPECT_EQ(texture.width, 8u);
    EXPECT_EQ(texture.height, 4u);
    EXPECT_EQ(texture.bitsPerPixel, 24u);
    EXPECT_EQ(texture.format, uint32_t(FormatRGB));
    EXPECT_EQ(PixelOf(*texture.image, 0, 0), (std::vector<uint8_t>{10, 20, 30}));
    EXPECT_EQ(PixelOf(*texture.image, 4, 2), (std::vector<uint8_t>{14, 22, 30}));
    EXPECT_EQ(PixelOf(*texture.image, 5, 0), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(PixelOf(*texture.image, 0, 3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(folder.Count(MessageWarning), 1u);
    EXPECT_TRUE(folder.Logged(MessageWarning, L"Texture Image: 'data/pic.tga' image size should be power of two"));
    EXPECT_TRUE(texture.levels.empty());

    // Pixels that came from a file can be dropped, unlike those of a texture made from an image.
    texture.ReleasePixels();
    EXPECT_FALSE(texture.image);
}

TEST(TextureImageTest, AlphaCompanionIsScaledToThePicture) {
    DataFolder folder;
    folder.Write("data/a.tga", Tga(4, 4, 32, [](uint32_t, uint32_t) { return std::vector<uint8_t>{1, 2, 3, 4}; }));
    // 24-bit companion: alpha is its red byte.
    folder.Write("data/a_alpha.tga", Tga(2, 2, 24, [](uint32_t x, uint32_t y) {
                     return std::vector<uint8_t>{uint8_t(100 * x + 10 * y + 1), 0, 0};
                 }));
    folder.Write("data/textures.tsf", "");  // no table: names are probed
    TextureImage texture("data\\a", false, false);
    texture.fileName = "data\\a.tga";
    texture.alphaFileName = "data\\a_alpha.tga";
    texture.Load();
    ASSERT_TRUE(texture.alphaImage);
    EXPECT_EQ(texture.alphaImage->width, 4u);
    // The picture and its companion stay separate images, but the texture counts as 32-bit.
    EXPECT_EQ(texture.bitsPerPixel, 32u);
    EXPECT_TRUE(folder.Logged(MessageWarning, L"image size should be the same as 'data/a_alpha.tga'"));
    // Pixel (3, 3) of the enlarged companion comes from (1, 1) of the small one: 100 + 10 + 1 =
    // 111.
    EXPECT_EQ(PixelOf(*texture.alphaImage, 3, 3)[0], 111);
}

TEST(TextureImageTest, MipLevelsHalveDownToOnePixel) {
    DataFolder folder;
    folder.Write("data/m.tga", Tga(256, 64, 24, [](uint32_t, uint32_t) { return std::vector<uint8_t>{8, 8, 8}; }));
    EngineVariables settings;
    TextureImage texture("data\\m", true, false);
    texture.configuration = &settings;
    texture.Load();
    // Eight halvings take 256 down to 1. The shorter side reaches 1 sooner and stays there, as in
    // 4 x 1 and 2 x 1. The full picture is not among the levels.
    const uint32_t sizes[][2] = {{128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
    ASSERT_EQ(texture.levels.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(texture.levels[i]->width, sizes[i][0]);
        EXPECT_EQ(texture.levels[i]->height, sizes[i][1]);
    }
    // Averaging equal pixels must not change them, so even the last level keeps the colour.
    EXPECT_EQ(PixelOf(*texture.levels[7], 0, 0), (std::vector<uint8_t>{8, 8, 8}));

    // Shown mip levels paint green when mip maps are wanted, red when only shown.
    settings.showMipMaps = true;
    // Building again replaces the old levels, and the picture must still be there to build from.
    texture.BuildMipMaps();
    EXPECT_EQ(PixelOf(*texture.levels[0], 0, 0), (std::vector<uint8_t>{0, 255, 0}));
    texture.mipMapFlag = false;
    texture.mipDisplayFlag = true;
    texture.BuildMipMaps();
    EXPECT_EQ(PixelOf(*texture.levels[0], 0, 0), (std::vector<uint8_t>{255, 0, 0}));
}

TEST(TextureImageTest, MipMappingOffMeansNoLevels) {
    DataFolder folder;
    Config config(FromUtf8(folder.Path()), L"Game", false, "1024x768x32", false, false, false, false);
    TestSupport::ScopedGlobal<Config> published(&config);
    // The setting has to be off before the texture is created, because the constructor already
    // clears both mip flags that were passed as true.
    config.GetValues().useMipMapping = false;
    // The picture is handed to the texture, and the test does not delete it.
    auto* picture = new Image();
    picture->Create(4, 4, 24, true);
    TextureImage texture(picture, nullptr, true, true);
    EXPECT_FALSE(texture.fromFile);
    EXPECT_FALSE(texture.mipMapFlag);
    EXPECT_FALSE(texture.mipDisplayFlag);
    texture.Load();
    EXPECT_TRUE(texture.levels.empty());
    // A texture made from an image keeps it for the next upload.
    texture.ReleasePixels();
    EXPECT_TRUE(texture.image);

    config.GetValues().useMipMapping = true;
    // This texture is created after the setting is on again, so its flag stays. It is not loaded,
    // so no file is needed.
    TextureImage named("data\\other", true, false);
    EXPECT_TRUE(named.mipMapFlag);
}

TEST(TextureImageTest, DownsampleAveragesWithAlphaFromTheCompanion) {
    Image source;
    source.Create(2, 2, 8, true);
    const uint8_t grey[4] = {10, 20, 30, 41};
    std::copy(grey, grey + 4, source.pixels);
    Image alpha;
    alpha.Create(2, 2, 32, true);
    // In a 32-bit companion the alpha is the fourth byte; the red byte serves for a 24-bit one.
    for (int i = 0; i < 4; ++i) alpha.pixels[i * 4 + 3] = uint8_t(100 + i);
    Image target;
    TextureImage::DownsampleImage(target, source, &alpha);
    ASSERT_EQ(target.bitsPerPixel, 32u);
    // Averages are rounded to the nearest: 101 / 4 = 25.25 gives 25, and 406 / 4 = 101.5 gives
    // 102. The grey value is repeated in red, green and blue.
    EXPECT_EQ(PixelOf(target, 0, 0), (std::vector<uint8_t>{25, 25, 25, 102}));

    // A side of 1 reuses its only row.
    Image row;
    row.Create(4, 1, 24, true);
    for (int i = 0; i < 12; ++i) row.pixels[i] = uint8_t(i * 10);
    // The target of the first call is used again and must take the new size and depth, now without
    // alpha.
    TextureImage::DownsampleImage(target, row, nullptr);
    EXPECT_EQ(target.width, 2u);
    EXPECT_EQ(target.height, 1u);
    // The second pixel is the mean of source pixels 2 and 3: 60 and 90 give 75, 70 and 100 give
    // 85, 80 and 110 give 95.
    EXPECT_EQ(PixelOf(target, 1, 0), (std::vector<uint8_t>{75, 85, 95}));
}

TEST(TextureImageTest, InfoComesFromTheTableOrTheFileHeader) {
    DataFolder folder;
    Bytes table;
    table.U32(0).Raw("KXTSF").U32(100).U32(1).Short("data\\t").Short(".dds").Short("").U32(512).U32(256).U32(32)
        .U32(FormatDXT1).U8(1);
    // The length was written as 0 and is filled in once the size is known. The table is under 256
    // bytes, so the lowest byte is enough.
    table.data[0] = char(table.data.size());
    folder.Write("data/textures.tsf", table.data);
    folder.Write("data/h.tga", Tga(3, 2, 32, [](uint32_t, uint32_t) { return std::vector<uint8_t>{0, 0, 0, 0}; }));
    DdsHeader header;
    header.width = 32;
    header.height = 16;
    header.fourCC = FourCC("DXT1");
    header.flags |= 0x20000;
    header.mipMapCount = 6;
    folder.Write("data/d.dds", DdsFile(header, ""));

    // The table file is already in place when the box is created, and the box is published before
    // the first texture looks for its name.
    TextureInfoBox box;
    TestSupport::ScopedGlobal<TextureInfoBox> published(&box);
    TextureImage listed("data\\t", true, false);
    listed.ReadInfo();  // the table's values stand; no file is opened
    EXPECT_EQ(listed.width, 512u);
    EXPECT_EQ(listed.format, uint32_t(FormatDXT1));
    EXPECT_TRUE(listed.tableFlag);

    TextureImage tga("data\\h", true, false);
    tga.ReadInfo();
    // ReadInfo reports the size in the header as it is. Load would pad this picture, but here
    // there is just the warning.
    EXPECT_EQ(tga.width, 3u);
    EXPECT_EQ(tga.bitsPerPixel, 32u);
    EXPECT_TRUE(folder.Logged(MessageWarning, L"'data/h.tga' image size should be power of two"));

    TextureImage dds("data\\d", false, true);
    dds.ReadInfo();
    EXPECT_EQ(dds.width, 32u);
    EXPECT_EQ(dds.height, 16u);
    // The texture was created with its first flag false; the mip levels declared in the DDS header
    // turn mipMapFlag on.
    EXPECT_TRUE(dds.mipMapFlag);

    TextureImage missing("data\\none", false, false);
    missing.fileName = "data\\none.dds";
    missing.ReadInfo();
    // A file that cannot be opened leaves the size at zero and raises no exception.
    EXPECT_EQ(missing.width, 0u);
}

TEST(TextureImageTest, BrokenCompressedFilesShowTheBadTexture) {
    DataFolder folder;
    DdsHeader rgbOnly;
    rgbOnly.pixelFlags = 0x40;
    folder.Write("data/a.dds", DdsFile(rgbOnly, ""));
    folder.Write("data/b.pvr", PvrFile(PvrHeader(), "short"));
    // The names share one folder, so the log checked after the loop holds the messages of all
    // three.
    for (const char* name : {"data\\a", "data\\b", "data\\missing"}) {
        SCOPED_TRACE(name);
        TextureImage texture(name, true, false);
        texture.Load();
        ASSERT_TRUE(texture.image);
        // The substitute is a 64 x 64 picture of 24 bits whose first pixel is yellow.
        EXPECT_EQ(texture.width, 64u);
        EXPECT_EQ(texture.bitsPerPixel, 24u);
        EXPECT_EQ(PixelOf(*texture.image, 0, 0), (std::vector<uint8_t>{255, 255, 0}));
    }
    EXPECT_TRUE(folder.Logged(MessagePlain, L"DDS format not supported (only DXTn)!"));
}

TEST(TextureImageTest, PvrLevelsAreTheFilesOwn) {
    DataFolder folder;
    PvrHeader header;
    header.width = header.height = 4;
    header.flags = 0x12 | 0x100;
    header.mipMapCount = 3;
    // Four bytes a pixel: 64 for 4 x 4, 16 for 2 x 2 and 4 for 1 x 1.
    folder.Write("data/p.pvr", PvrFile(header, std::string(64 + 16 + 4, '\x7F')));
    TextureImage texture("data\\p", true, false);
    texture.fileName = "data\\p.pvr";  // only the table names PVR files
    texture.Load();
    EXPECT_EQ(texture.width, 4u);
    EXPECT_EQ(texture.format, uint32_t(FormatRGBA));
    // The first of the three levels in the file becomes the picture, so levels holds the 2 x 2 and
    // the 1 x 1.
    ASSERT_EQ(texture.levels.size(), 2u);
    EXPECT_EQ(texture.levels[1]->width, 1u);
}

TEST(TextureImageTest, DdsDeclaringMipMapsShowsItsFirstLevel) {
    DataFolder folder;
    DdsHeader header;
    header.width = header.height = 8;
    header.fourCC = FourCC("DXT1");
    header.flags |= 0x20000;
    header.mipMapCount = 4;
    // Without a device the blocks are read as they lie in the file: four
    // opaque white blocks, then (never read) the smaller levels.
    std::string blocks;
    // A DXT1 block covers 4 x 4 pixels in 8 bytes, so 8 x 8 needs four. The two colours are white,
    // and the zero bits choose the first for each pixel. The explicit length keeps the zero bytes,
    // at which a plain C string would end.
    for (int i = 0; i < 4; ++i) blocks += std::string("\xFF\xFF\xFF\xFF\0\0\0\0", 8);
    folder.Write("data/m.dds", DdsFile(header, blocks));
    TextureImage texture("data\\m", true, false);
    EXPECT_EQ(texture.fileName, "data\\m.dds");
    texture.Load();
    ASSERT_TRUE(texture.image);
    EXPECT_EQ(texture.width, 8u);
    EXPECT_EQ(texture.format, uint32_t(FormatRGBA));
    // The flag passed as true is cleared: the texture shows the file's first level and builds none
    // of its own.
    EXPECT_FALSE(texture.mipMapFlag);
    EXPECT_TRUE(texture.levels.empty());
    EXPECT_EQ(PixelOf(*texture.image, 7, 7), (std::vector<uint8_t>{255, 255, 255, 255}));
    // The file ends after the first level although the header declares four, so an attempt to read
    // the others would run past its end.
    EXPECT_EQ(folder.Count(MessageError), 0u);
}
