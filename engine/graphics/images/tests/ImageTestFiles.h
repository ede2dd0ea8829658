#pragma once
// Small picture files for the image tests: BMP and TGA headers written by
// hand, JPEG and PNG pictures encoded by their libraries.

#include "tools/testsupport/ByteWriter.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <png.h>
#include <vector>

namespace ImageTests {

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(const TestSupport::ByteWriter& writer) { return Bytes(writer.data.begin(), writer.data.end()); }

inline void Append(Bytes& bytes, const TestSupport::ByteWriter& writer)
{
    bytes.insert(bytes.end(), writer.data.begin(), writer.data.end());
}

// A BMP header with a 40-byte info header; the caller appends palette and rows.
inline Bytes BmpHeader(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0,
                       uint32_t pixelOffset = 54)
{
    TestSupport::ByteWriter b;
    b.Raw("BM").U32(0).U32(0).U32(pixelOffset).U32(40).I32(width).I32(height).U16(1).U16(bits).U32(compression);
    b.Zeros(20);
    return ToBytes(b);
}

inline Bytes TgaHeader(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor = 0,
                       uint8_t idLength = 0)
{
    TestSupport::ByteWriter b;
    b.U8(idLength).U8(0).U8(type).U16(0).U16(0).U8(0).U16(0).U16(0).U16(width).U16(height).U8(depth).U8(descriptor);
    return ToBytes(b);
}

// Encodes a picture with libjpeg; `components` 1 (grey), 3 (RGB) or 4
// (CMYK), rows top-down; `progressive` in libjpeg's usual scans.
inline Bytes EncodeJpeg(uint32_t width, uint32_t height, int components, const std::vector<uint8_t>& pixels,
                        bool progressive = false)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < height) {
        JSAMPROW row = const_cast<uint8_t*>(&pixels[cinfo.next_scanline * width * components]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes result(out, out + outSize);
    std::free(out);
    return result;
}

struct PngPicture {
    uint32_t width = 0, height = 0;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    int interlace = PNG_INTERLACE_NONE;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
    bool greyTransparent = false;
    png_uint_16 greyKey = 0;
    std::vector<Bytes> rows;  // top-down, in the file's packing
};

inline void WriteToVector(png_structp png, png_bytep data, png_size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void FlushNothing(png_structp) {}

// Encodes with libpng; with `headerOnly` the picture stops after its header.
inline Bytes EncodePng(const PngPicture& p, bool headerOnly = false)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "png encoding failed";
        return Bytes();
    }
    png_set_write_fn(png, &out, WriteToVector, FlushNothing);
    png_set_IHDR(png, info, p.width, p.height, p.bitDepth, p.colourType, p.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!p.palette.empty()) png_set_PLTE(png, info, p.palette.data(), static_cast<int>(p.palette.size()));
    if (!p.paletteAlpha.empty())
        png_set_tRNS(png, info, p.paletteAlpha.data(), static_cast<int>(p.paletteAlpha.size()), nullptr);
    if (p.greyTransparent) {
        png_color_16 key = {};
        key.gray = p.greyKey;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    if (!headerOnly) {
        std::vector<png_bytep> rows;
        for (const auto& r : p.rows) rows.push_back(const_cast<png_bytep>(r.data()));
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

// Offsets of a PNG's header fields (big-endian) from the start of the file.
constexpr size_t kPngWidth = 16, kPngHeight = 20, kPngBitDepth = 24, kPngColourType = 25, kPngCompression = 26,
                 kPngFilter = 27, kPngInterlace = 28;

// Sets a big-endian field of `width` bytes.
inline void SetBigEndian(Bytes& bytes, size_t offset, size_t width, uint32_t value)
{
    for (size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

// Sets a field of the PNG header and makes its checksum fit again, so the
// reader meets the value rather than a damaged chunk.
inline void SetPngHeaderField(Bytes& png, size_t offset, size_t width, uint32_t value)
{
    SetBigEndian(png, offset, width, value);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= png[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    SetBigEndian(png, 29, 4, ~crc);
}

// The offset of a JPEG's frame header (its marker), or 0 when there is none.
inline size_t JpegFrameHeader(const Bytes& jpeg)
{
    for (size_t i = 2; i + 10 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC1 || jpeg[i + 1] == 0xC2)) return i;
    return 0;
}

inline Bytes WithJpegFrameSize(Bytes jpeg, uint16_t width, uint16_t height)
{
    const size_t frame = JpegFrameHeader(jpeg);
    EXPECT_NE(frame, 0u) << "no frame header";
    if (frame == 0) return jpeg;
    SetBigEndian(jpeg, frame + 5, 2, height);
    SetBigEndian(jpeg, frame + 7, 2, width);
    return jpeg;
}

}  // namespace ImageTests
