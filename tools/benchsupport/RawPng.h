#pragma once
// The raw benchmarks' PNG reader that decodes as the engine's does: libpng's
// own reader, zlib's Adler-32 left out. Only benchmarks that link libpng
// include it.

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace BenchSupport {

struct PngMemoryRead {
    const std::string* bytes = nullptr;
    size_t at = 0;
};

inline void ReadPngFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngMemoryRead*>(png_get_io_ptr(png));
    if (source->at + count > source->bytes->size()) png_error(png, "truncated");
    std::copy_n(source->bytes->data() + source->at, count, reinterpret_cast<char*>(out));
    source->at += count;
}

// A picture decoded with libpng's own reader into BGRA rows without zlib's
// checksum over the inflated pixels, as the engine's reader decodes (every
// chunk's CRC still checked); false when it does not read.
inline bool DecodePngWithoutAdler(const std::string& bytes, std::vector<unsigned char>& pixels, uint32_t& width,
                                  uint32_t& height) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    std::vector<png_bytep> rows;
    PngMemoryRead source{&bytes, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadPngFromMemory);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    pixels.resize(size_t(width) * height * 4);
    rows.resize(height);
    for (uint32_t y = 0; y < height; ++y) rows[y] = &pixels[size_t(y) * width * 4];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace BenchSupport
