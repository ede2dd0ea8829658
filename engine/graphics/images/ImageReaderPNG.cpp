#include "engine/graphics/images/ImageReaderPNG.h"

#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/images/Image.h"

#include <cstring>
#include <png.h>

namespace Kestrix {

namespace {

struct PngErrors {
    char message[256];
    bool created;
};

void PngError(png_structp png, png_const_charp text)
{
    PngErrors* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    std::strncpy(errors->message, text != nullptr ? text : "", sizeof(errors->message) - 1);
    errors->message[sizeof(errors->message) - 1] = 0;
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Every picture is read as 8-bit RGB or RGBA, its rows de-interlaced.
void ReadAsRGB(png_structp png, png_infop info, int bitDepth, int colourType)
{
    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// Kept free of C++ objects because libpng's errors leave it by longjmp.
bool Decode(FileBinary& file, Image& image, bool withPixels, PngErrors& errors)
{
    errors.message[0] = 0;
    errors.created = false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, PngError, PngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        delete[] rows;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &file, PngReadData);
    // Every chunk's CRC is still checked, the image data's included, so a
    // damaged file is refused all the same; zlib's second checksum over the
    // inflated pixels would only repeat that guard at the price of a pass
    // over every byte of the picture.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    // Deflate packs at most 1032 bytes into one, so the rest of the file
    // must hold at least that share of the picture's samples; checked before
    // any pixels are made for it.
    const uint64_t sampleBytes = static_cast<uint64_t>(width) * height * png_get_channels(png, info) *
                                 static_cast<uint64_t>(bitDepth) / 8;
    if (withPixels && static_cast<uint64_t>(file.GetSize() - file.GetPosition()) * 1032 < sampleBytes)
        png_error(png, "Picture larger than its data");
    ReadAsRGB(png, info, bitDepth, colourType);
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);

    const uint32_t bits = static_cast<uint32_t>(png_get_channels(png, info)) * static_cast<uint32_t>(bitDepth);
    if ((bits != 24 && bits != 32) || !Image::IsSaneSize(width, height, bits)) png_error(png, "Unsupported picture");
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * (bits / 8)) png_error(png, "Unexpected row size");

    // Every row is written, interlaced or not; a failure clears the picture.
    image.Create(width, height, bits, withPixels, 0, LayoutNone, false);
    errors.created = true;
    if (withPixels) {
        rows = new png_bytep[height > 0 ? height : 1];
        for (png_uint_32 i = 0; i < height; ++i) rows[i] = image.GetRow(height - 1 - i);
        png_read_image(png, rows);
        png_read_end(png, nullptr);
        delete[] rows;
        rows = nullptr;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

void PngReadData(png_struct_def* png, unsigned char* buffer, size_t length)
{
    FileBinary* file = static_cast<FileBinary*>(png_get_io_ptr(png));
    uint32_t got = 0;
    const uint32_t wanted = length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
    file->Read(1, buffer, wanted, &got);
    if (got != length) png_error(png, "Read Error");
}

bool ReadPNG(const std::string& path, FileBinary& file, Image& image, bool withPixels)
{
    PngErrors errors;
    if (Decode(file, image, withPixels, errors)) return true;
    if (errors.created) image.Clear();
    LogError(L"Incorrect '" + ShownPath(path) + L"' file format: " +
             ConvertNarrowToWide(errors.message));
    return false;
}

}  // namespace Kestrix
