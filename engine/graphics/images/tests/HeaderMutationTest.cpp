// Every header field of every picture format, set in turn to 0, 1, the
// largest positive and the largest value its width holds: each load must end
// quickly, refused or with a sane picture, and without a sanitizer report.

#include "engine/core/Error.h"
#include "engine/graphics/images/FileDDS.h"
#include "engine/graphics/images/FilePVR.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/images/tests/AllocationProbe.h"
#include "engine/graphics/images/tests/ImageTestFiles.h"
#include "tools/testsupport/engine/TextureTestFiles.h"
#include "tools/testsupport/ByteWriter.h"

#include <gtest/gtest.h>
#include <snappy.h>

#include <functional>
#include <string>
#include <vector>

using namespace Kestrix;
using namespace ImageTests;
using TextureTests::DataFolder;
using TextureTests::DdsFile;
using TextureTests::DdsHeader;
using TextureTests::FourCC;
using TextureTests::PvrFile;
using TextureTests::PvrHeader;

namespace {

// Passed to FileDDS by address. The second set clears one bit of the first, 0xF80 against 0x780,
// so the two loads of a file differ in that format alone.
constexpr uint32_t kAllDxt = 0x80 | 0x100 | 0x200 | 0x400 | 0x800;
constexpr uint32_t kNoDxt5 = kAllDxt & ~0x800u;

// The offset counts bytes within the header and the width is 1, 2 or 4 bytes. The test's shift by
// 8 * width holds only for the narrower two, so it treats 4 apart.
struct Field {
    const char* name;
    size_t offset;
    size_t width;
};

// A file, the fields of its header, and how a mutated copy is written.
struct Format {
    const char* name;
    std::string file;
    // Stays untouched for the whole run. Mutated works on a copy, so two broken fields never meet
    // in one file.
    Bytes base;
    std::vector<Field> fields;
    // Read only when pngHeader is false, because Mutated tests pngHeader first.
    bool bigEndian;
    bool pngHeader;
};

// Lays out neighbouring four-byte fields, the first at byte `first`: six names from 2 give offsets
// 2, 6, 10, 14, 18 and 22. The count must not exceed the array, since a bare pointer carries no
// length.
std::vector<Field> Words(const char* const* names, size_t count, size_t first)
{
    std::vector<Field> fields;
    for (size_t i = 0; i < count; ++i) fields.push_back({names[i], first + 4 * i, 4});
    return fields;
}

Bytes Mutated(const Format& format, const Field& field, uint32_t value)
{
    Bytes bytes = format.base;
    // The PNG entry sets both flags, so this test has to come before the one for bigEndian; in the
    // other order its fields would go through SetBigEndian.
    if (format.pngHeader) {
        SetPngHeaderField(bytes, field.offset, field.width, value);
    } else if (format.bigEndian) {
        SetBigEndian(bytes, field.offset, field.width, value);
    } else {
        TestSupport::PatchLittleEndian(bytes, field.offset, value, field.width);
    }
    return bytes;
}

// The expectations are non-fatal, so one bad picture reports each broken property and the run goes
// on to the next mutation. A load for the shape alone leaves the pixel pointer unchecked.
void ExpectSane(const Image& image, bool withPixels)
{
    EXPECT_FALSE(image.empty);
    EXPECT_GT(image.width, 0u);
    EXPECT_GT(image.height, 0u);
    EXPECT_TRUE(Image::IsSaneSize(image.width, image.height, image.bitsPerPixel));
    EXPECT_LE(image.byteSize, Image::kMaxByteSize);
    if (withPixels) {
        EXPECT_NE(image.pixels, nullptr);
    }
}

// Loads the file as the engine would and checks what came out.
void LoadAndCheck(const std::string& path)
{
    // Takes what follows the last dot, so "data\m.dds" gives "dds" whichever way the slashes lean.
    const std::string extension = path.substr(path.rfind('.') + 1);
    if (extension == "dds") {
        // One mutated file is opened under three format settings, the last a null pointer. A
        // refusal under one says nothing about the others, hence `continue` below and not
        // `return`.
        const uint32_t* modes[] = {&kAllDxt, &kNoDxt5, nullptr};
        for (const uint32_t* formats : modes) {
            std::unique_ptr<FileDDS> dds;
            // Only a FileError from the constructor counts as a refusal. The level loop stands
            // outside the try block, so an exception thrown while reading a level leaves this
            // function and is not taken for a refusal.
            try {
                dds = std::make_unique<FileDDS>(path, formats);
            } catch (const FileError&) {
                continue;
            }
            // Levels are read until one is refused, as a texture does.
            for (uint32_t level = 0; level < dds->GetLevelCount(); ++level) {
                // A new Image for each level, so the checks cannot pass on values left by the
                // level before.
                Image image;
                if (!dds->ReadLevel(level, image)) break;
                ExpectSane(image, true);
            }
        }
    } else if (extension == "pvr") {
        std::unique_ptr<FilePVR> pvr;
        try {
            pvr = std::make_unique<FilePVR>(path);
        } catch (const FileError&) {
            return;
        }
        // Level 0 is tried even when the count is 0, so a mutated mip-map field cannot skip the
        // picture itself. The DDS loop above has no such exception and reads nothing for a count
        // of 0.
        for (uint32_t level = 0; level == 0 || level < pvr->GetLevelCount(); ++level) {
            Image image;
            if (!pvr->ReadLevel(level, image)) break;
            ExpectSane(image, true);
        }
    } else {
        // The shape is loaded first, then the pixels, each into its own Image. A false result is a
        // valid outcome for a mutated file; only a load that claims success is checked.
        for (bool withPixels : {false, true}) {
            Image image;
            if (image.Load(path, withPixels)) ExpectSane(image, withPixels);
        }
    }
}

void AddBmpAndTga(std::vector<Format>& formats)
{
    const char* bmpNames[] = {"file size", "reserved", "pixel offset", "info size", "width", "height"};
    // The two-byte magic puts the six words that follow at offset 2. They end at byte 26, where
    // the tail list takes over with its mixed widths.
    std::vector<Field> bmpFields = {{"magic", 0, 2}};
    for (const Field& f : Words(bmpNames, 6, 2)) bmpFields.push_back(f);
    const std::vector<Field> bmpTail = {{"planes", 26, 2},      {"bit count", 28, 2},   {"compression", 30, 4},
                                        {"image size", 34, 4},  {"x resolution", 38, 4}, {"y resolution", 42, 4},
                                        {"colours used", 46, 4}, {"important", 50, 4}};
    bmpFields.insert(bmpFields.end(), bmpTail.begin(), bmpTail.end());
    // The pixel offset leaves room for 256 palette entries of four bytes between the 54-byte
    // header and the rows.
    Bytes paletted = BmpHeader(4, 2, 8, 0, 54 + 1024);
    for (uint32_t i = 0; i < 256; ++i) Append(paletted, TestSupport::ByteWriter().U8(i).U8(255 - i).U8(i / 2).U8(0));
    // Eight palette indices, 0 to 7, make two rows of four. A row is already a multiple of four
    // bytes, so it needs no padding.
    Append(paletted, TestSupport::ByteWriter().U32(0x03020100).U32(0x07060504));
    formats.push_back({"8-bit BMP", "data/m.bmp", paletted, bmpFields, false, false});
    Bytes colour = BmpHeader(3, 2, 24);
    // Three pixels of three bytes take 9 bytes, padded to 12 a row; two rows make 24.
    colour.resize(colour.size() + 24, 0x5A);
    formats.push_back({"24-bit BMP", "data/m.bmp", colour, bmpFields, false, false});

    const std::vector<Field> tgaFields = {{"id length", 0, 1},     {"colour-map type", 1, 1}, {"image type", 2, 1},
                                          {"map first", 3, 2},     {"map length", 5, 2},      {"map entry size", 7, 1},
                                          {"x origin", 8, 2},      {"y origin", 10, 2},       {"width", 12, 2},
                                          {"height", 14, 2},       {"depth", 16, 1},          {"descriptor", 17, 1}};
    Bytes rawTga = TgaHeader(2, 4, 4, 24);
    // Sixteen pixels of three bytes, stored without packets.
    rawTga.resize(rawTga.size() + 4 * 4 * 3, 0x22);
    formats.push_back({"raw TGA", "data/m.tga", rawTga, tgaFields, false, false});
    Bytes runTga = TgaHeader(10, 4, 4, 32);
    // 0x87 has the run bit set and a count of 7 + 1 = 8, so the two packets fill exactly the 16
    // pixels of a 4 x 4 picture.
    Append(runTga, TestSupport::ByteWriter().U8(0x87).U32(0x11223344).U8(0x87).U32(0x55667788));
    formats.push_back({"run-length TGA", "data/m.tga", runTga, tgaFields, false, false});
}

void AddJpegAndPng(std::vector<Format>& formats)
{
    std::vector<uint8_t> pixels(16 * 16 * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
    const Bytes jpeg = EncodeJpeg(16, 16, 3, pixels);
    const size_t frame = JpegFrameHeader(jpeg);
    // Zero stands for no frame header found. The offsets below are all relative to `frame`, so
    // they would then point into the start of the file.
    EXPECT_NE(frame, 0u);
    // Offsets count from the marker's 0xFF byte, so + 2 skips the marker and leaves it out of the
    // mutations. JPEG stores height before width, and both with the high byte first.
    formats.push_back({"JPEG frame header", "data/m.jpg", jpeg,
                       {{"length", frame + 2, 2}, {"precision", frame + 4, 1}, {"height", frame + 5, 2},
                        {"width", frame + 7, 2}, {"components", frame + 9, 1}, {"first component id", frame + 10, 1},
                        {"first sampling", frame + 11, 1}, {"first table", frame + 12, 1}},
                       true, false});

    PngPicture picture;
    picture.width = picture.height = 8;
    for (uint8_t y = 0; y < 8; ++y) {
        Bytes row;
        // Eight pixels of three bytes a row. The largest value is 23 * 9 + 7 = 214, so nothing
        // wraps.
        for (uint8_t x = 0; x < 24; ++x) row.push_back(uint8_t(x * 9 + y));
        picture.rows.push_back(row);
    }
    formats.push_back({"PNG header", "data/m.png", EncodePng(picture),
                       {{"width", kPngWidth, 4}, {"height", kPngHeight, 4}, {"bit depth", kPngBitDepth, 1},
                        {"colour type", kPngColourType, 1}, {"compression", kPngCompression, 1},
                        {"filter", kPngFilter, 1}, {"interlace", kPngInterlace, 1}},
                       true, true});
}

void AddDdsAndPvr(std::vector<Format>& formats)
{
    // The 32 names cover 128 bytes, the four-byte magic and the 124-byte header, so every offset
    // is a multiple of 4. The order must follow the file, as Words derives offsets from position
    // alone.
    const char* ddsNames[] = {"magic",    "header size", "flags",      "height",     "width",      "linear size",
                              "depth",    "mip maps",    "reserved 0", "reserved 1", "reserved 2", "reserved 3",
                              "reserved 4", "reserved 5", "reserved 6", "reserved 7", "reserved 8", "reserved 9",
                              "reserved 10", "format size", "format flags", "FourCC", "RGB bits", "red mask",
                              "green mask", "blue mask", "alpha mask", "caps 1", "caps 2", "caps 3", "caps 4",
                              "reserved"};
    DdsHeader dds;
    dds.width = dds.height = 8;
    dds.fourCC = FourCC("DXT5");
    dds.flags |= 0x20000;
    dds.mipMapCount = 4;
    // An 8 x 8 DXT5 picture has 2 x 2 blocks of 16 bytes, hence 64.
    std::vector<uint8_t> blocks(64);
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = uint8_t(i * 13);
    std::string stream;
    snappy::Compress(reinterpret_cast<const char*>(blocks.data()), blocks.size(), &stream);
    const std::string snappyFile = DdsFile(dds, stream);
    formats.push_back({"DDS, snappy", "data/m.dds", Bytes(snappyFile.begin(), snappyFile.end()),
                       Words(ddsNames, 32, 0), false, false});
    // The 64 bytes of the first level, then one 16-byte block for each of 4 x 4, 2 x 2 and 1 x 1:
    // a level smaller than a block still takes a whole one.
    const std::string rawFile = DdsFile(dds, std::string(64 + 16 * 3, '\x3C'));
    formats.push_back({"DDS, raw blocks", "data/m.dds", Bytes(rawFile.begin(), rawFile.end()), Words(ddsNames, 32, 0),
                       false, false});

    const char* pvrNames[] = {"header size", "height",     "width",      "mip maps",  "flags", "data length", "bits",
                              "red mask",    "green mask", "blue mask", "alpha mask", "tag",   "surfaces"};
    PvrHeader pvr;
    pvr.flags = 0x12 | 0x100;
    pvr.mipMapCount = 4;
    // Four bytes a pixel for 8 x 8, 4 x 4, 2 x 2 and 1 x 1, together 340 bytes.
    const std::string pvrFile = PvrFile(pvr, std::string(256 + 64 + 16 + 4, '\x77'));
    formats.push_back({"PVR 8888", "data/m.pvr", Bytes(pvrFile.begin(), pvrFile.end()), Words(pvrNames, 13, 0), false,
                       false});
    // Copied from the header above, so it keeps the mip-map count of 4.
    PvrHeader pvrtc = pvr;
    pvrtc.width = pvrtc.height = 16;
    pvrtc.flags = 0x19 | 0x100;
    pvrtc.bitsPerPixel = 4;
    // 16 x 16 pixels at 4 bits take 128 bytes. The smaller levels follow at 32 bytes each, the
    // size of 8 x 8 pixels at 4 bits.
    const std::string pvrtcFile = PvrFile(pvrtc, std::string(128 + 32 * 4, '\x6B'));
    formats.push_back({"PVR PVRTC 4", "data/m.pvr", Bytes(pvrtcFile.begin(), pvrtcFile.end()),
                       Words(pvrNames, 13, 0), false, false});
}

std::vector<Format> Formats()
{
    std::vector<Format> formats;
    AddBmpAndTga(formats);
    AddJpegAndPng(formats);
    AddDdsAndPvr(formats);
    return formats;
}

}  // namespace

TEST(HeaderMutation, EveryFieldAtItsExtremesEndsQuicklyAndSafely)
{
    DataFolder folder;
    // Full 32-bit patterns; a narrower field keeps only the low bytes.
    const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0xFFFFFFFF};
    for (const Format& format : Formats()) {
        SCOPED_TRACE(format.name);
        // The untouched file must load, or the mutations would show nothing.
        folder.Write(format.file, std::string(format.base.begin(), format.base.end()));
        // Several formats share a file name, so a file must be written just before it is loaded.
        // The load is given backslashes, the write forward slashes.
        std::string path = format.file;
        for (char& c : path)
            if (c == '/') c = '\\';
        // DDS and PVR files go through their own classes in LoadAndCheck, not through Image::Load,
        // so this check leaves them out.
        if (format.file.find(".dds") == std::string::npos && format.file.find(".pvr") == std::string::npos) {
            Image image;
            ASSERT_TRUE(image.Load(path, true));
        }
        for (const Field& field : format.fields) {
            for (uint32_t value : values) {
                // Used for the trace text only; Mutated receives the full value. The mask for two
                // bytes is (1 << 16) - 1 = 0xFFFF, while a shift by 32 for four bytes would be
                // undefined, so that width bypasses it.
                const uint32_t truncated = field.width == 4 ? value : value & ((1u << (8 * field.width)) - 1);
                SCOPED_TRACE(std::string(field.name) + " = " + std::to_string(truncated));
                const Bytes bytes = Mutated(format, field, value);
                folder.Write(format.file, std::string(bytes.begin(), bytes.end()));
                // Building and writing the file stay outside the probed call, so the time limit is
                // held against the load alone.
                const double seconds = Probe([&] { LoadAndCheck(path); });
                EXPECT_LT(seconds, kQuickReadSeconds);
            }
        }
    }
}
