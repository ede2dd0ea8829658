/*
 * Turns the bytes of a picture file into the kit's top-down RGBA rows. The leading bytes choose an
 * engine reader, which fills a temporary image; the size is copied out first, and the pixels
 * follow only when asked for. Engine errors thrown on the way are caught and come back as text
 * with -1, so they don't pass into the kit.
 */
#include "scenetools/pyro/GluePyroPictures.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/images/ImageReaderBMP.h"
#include "engine/graphics/images/ImageReaderJP2.h"
#include "engine/graphics/images/ImageReaderJPEG.h"
#include "engine/graphics/images/ImageReaderPNG.h"
#include "engine/graphics/images/ImageReaderTGA.h"

#include <cstring>

namespace SceneTools {

namespace {

// The size test comes first so that memcmp never reads past short or empty data.
bool StartsWith(const std::vector<uint8_t>& data, const char* magic, size_t length) {
    return data.size() >= length && std::memcmp(data.data(), magic, length) == 0;
}

// Picks the engine reader by the picture's first bytes.
bool ReadImage(const std::string& label, const std::vector<uint8_t>& data, Kestrix::Image& image, bool withPixels) {
    const uint32_t size = static_cast<uint32_t>(data.size());
    // The marks are tried before the TGA reader, which has no test of its own here and would
    // otherwise be handed every format.
    if (StartsWith(data, "\x89PNG", 4)) {
        Kestrix::FileBinary file(label, size, size, data.data());
        return Kestrix::ReadPNG(label, file, image, withPixels);
    }
    if (StartsWith(data, "\xFF\xD8", 2)) {
        Kestrix::FileBinary file(label, size, size, data.data());
        return Kestrix::ReadJPEG(label, file, image, withPixels);
    }
    if (StartsWith(data, "BM", 2)) return Kestrix::ReadBMP(label, data.data(), size, image, withPixels);
    if (Kestrix::IsJP2(data.data(), size)) return Kestrix::ReadJP2(label, data.data(), size, image, withPixels);
    return Kestrix::ReadTGA(label, data.data(), size, image, withPixels);
}

// RGBA rows top-down from the engine's bottom-up image.
void TakePixels(Kestrix::Image& image, PyroParticles::CPyroPicture& picture) {
    // Must come before the copy, which counts four bytes per pixel. The channel order is looked at
    // only after this conversion.
    image.ConvertBitsPerPixel(32);
    if (image.layout == Kestrix::LayoutBGRA) image.SwapRedBlue();
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    // Each row is copied to its mirror place: with a height of 3, output row 0 comes from image
    // row 2 and output row 2 from image row 0.
    picture.pixels.resize(rowBytes * image.height);
    for (uint32_t row = 0; row < image.height; ++row)
        std::memcpy(picture.pixels.data() + rowBytes * row, image.GetRow(image.height - 1 - row), rowBytes);
}

}  // namespace

int32_t ReadPyroPicture(const std::string& label, const std::vector<uint8_t>& data, bool withPixels,
                        PyroParticles::CPyroPicture& picture, std::string& error) {
    Kestrix::Image image;
    try {
        // A reader that returns false leaves both the picture and the error text as the caller
        // passed them.
        if (!ReadImage(label, data, image, withPixels)) return -1;
        picture.width = image.width;
        picture.height = image.height;
        // Drops pixels left from an earlier read, so a call for the size alone ends with an empty
        // vector.
        picture.pixels.clear();
        if (!withPixels) return 0;
        // A size no buffer can hold is refused before any conversion.
        if (image.pixels == nullptr || !Kestrix::Image::IsSaneSize(image.width, image.height, 32)) return -1;
        TakePixels(image, picture);
    } catch (const Kestrix::Error& e) {
        error = e.what();
        return -1;
    }
    return 0;
}

}  // namespace SceneTools
