/*
 * Supplies the pixels of a texture, from files or from images handed over in memory, in a shape
 * the device can take. The constructors settle names, flags and whatever size is already known;
 * ReadInfo fills in a missing size without preparing pixels. Load brings in the picture, matches
 * its alpha image, pads to powers of two, limits the size and builds smaller levels, while DDS and
 * PVR files that read well keep their own format and levels. ReleasePixels drops what can be made
 * again, so Load may run repeatedly.
 */
#include "engine/graphics/TextureImage.h"

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/images/FileDDS.h"
#include "engine/graphics/images/FilePVR.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/images/TextureFormat.h"
#include "engine/graphics/TextureInfoBox.h"

#include <algorithm>

namespace Kestrix {

namespace {

// Stands in for the device limits when the render system is absent or reports 0, and also caps the
// power-of-two search.
constexpr uint32_t kMaxSide = 32768;

// The render system's settings take precedence over the configuration; the result is null when
// neither is there.
EngineVariables* TextureSettings() {
    if (RenderSystem* renderSystem = RenderSystem::Get())
        if (renderSystem->GetSettings() != nullptr) return renderSystem->GetSettings();
    if (Config* config = Config::Get()) return &config->GetValues();
    return nullptr;
}

// Mipmapping counts as on when there are no settings.
bool UseMipMapping(const EngineVariables* settings) { return settings == nullptr || settings->useMipMapping; }

uint32_t MaxWidth() {
    RenderSystem* renderSystem = RenderSystem::Get();
    return renderSystem != nullptr && renderSystem->GetMaxTextureWidth() > 0 ? renderSystem->GetMaxTextureWidth()
                                                                            : kMaxSide;
}

uint32_t MaxHeight() {
    RenderSystem* renderSystem = RenderSystem::Get();
    return renderSystem != nullptr && renderSystem->GetMaxTextureHeight() > 0 ? renderSystem->GetMaxTextureHeight()
                                                                             : kMaxSide;
}

// The device's texture-format mask for the DDS reader, kept in `mask`; null
// without a render system.
const uint32_t* DeviceFormats(uint32_t& mask) {
    RenderSystem* renderSystem = RenderSystem::Get();
    if (renderSystem == nullptr) return nullptr;
    mask = renderSystem->GetTextureFormats();
    return &mask;
}

// A power of two has a single bit set, so v & (v - 1) clears it: 64 & 63 is 0, but 96 & 95 is 64.
// Zero is refused separately.
bool IsPowerOfTwo(uint32_t v) { return v > 0 && v <= kMaxSide && (v & (v - 1)) == 0; }

// Rounds up, so 100 gives 128 and 128 stays 128; 0 gives 1, and the result never exceeds kMaxSide.
uint32_t PowerOfTwoAtLeast(uint32_t v) {
    uint32_t p = 1;
    while (p < v && p < kMaxSide) p <<= 1;
    return p;
}

std::string ExtensionOf(const std::string& file) {
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

// Four-byte pixels keep alpha in the last byte; for other depths the first byte serves as alpha.
uint8_t AlphaSample(const Image& alpha, size_t index) {
    const uint32_t bytes = alpha.GetBytesPerPixel();
    return alpha.pixels[index * bytes + (bytes == 4 ? 3 : 0)];
}

}  // namespace

TextureImage::TextureImage(const std::string& textureName, bool wantsMipMaps, bool mipDisplay)
    : configuration(TextureSettings()), name(textureName), fromFile(true) {
    const TextureInfoEntry* entry = nullptr;
    if (TextureInfoBox* box = TextureInfoBox::Get())
        entry = box->Find(name, &fileName, &alphaFileName);
    else
        TextureInfoBox::Probe(name, &fileName, &alphaFileName);
    // With an entry in the table, size and format are known without opening the file, and ReadInfo
    // returns at once if none of the three values is zero.
    if (entry != nullptr) {
        width = entry->GetWidth();
        height = entry->GetHeight();
        bitsPerPixel = entry->GetBitsPerPixel();
        format = entry->GetFormat();
        tableFlag = entry->GetFlag();
    }
    const bool useMipMapping = UseMipMapping(configuration);
    // The global setting can only switch mipmaps off; it never adds them to a texture that did not
    // ask.
    mipMapFlag = wantsMipMaps && useMipMapping;
    mipDisplayFlag = mipDisplay && useMipMapping;
}

// Takes ownership of both images. The size is only clamped in the numbers here; the pixels
// themselves are resized in Load.
TextureImage::TextureImage(Image* mainImage, Image* alpha, bool wantsMipMaps, bool mipDisplay)
    : configuration(TextureSettings()), fromFile(false), image(mainImage), alphaImage(alpha) {
    if (image) {
        width = std::min(image->width, MaxWidth());
        height = std::min(image->height, MaxHeight());
        bitsPerPixel = (alphaImage || image->bitsPerPixel == 32) ? 32 : 24;
        format = bitsPerPixel == 24 ? FormatRGB : FormatRGBA;
    }
    const bool useMipMapping = UseMipMapping(configuration);
    mipMapFlag = wantsMipMaps && useMipMapping;
    mipDisplayFlag = mipDisplay && useMipMapping;
}

TextureImage::~TextureImage() = default;

// Level 0 is the main image and is not part of the levels list, so level 1 is levels[0]. A level
// past the end gives null.
const Image* TextureImage::GetLevel(uint32_t level) const {
    if (level == 0) return image.get();
    return level - 1 < levels.size() ? levels[level - 1].get() : nullptr;
}

void TextureImage::ReadInfo() {
    if (width != 0 && height != 0 && bitsPerPixel != 0) return;
    const std::string extension = ExtensionOf(fileName);
    if (extension == "dds" || extension == "pvr") {
        try {
            uint32_t levelCount = 1;
            if (extension == "dds") {
                uint32_t mask = 0;
                FileDDS dds(fileName, DeviceFormats(mask));
                width = dds.GetWidth();
                height = dds.GetHeight();
                format = dds.GetFormat();
                levelCount = dds.GetLevelCount();
            } else {
                FilePVR pvr(fileName);
                width = pvr.GetWidth();
                height = pvr.GetHeight();
                format = pvr.GetFormat();
                levelCount = pvr.GetLevelCount();
            }
            bitsPerPixel = 32;
            // The file decides here: a single-level file turns both mipmap flags off, whatever the
            // constructor set.
            mipMapFlag = levelCount > 1;
            if (!mipMapFlag) mipDisplayFlag = false;
        } catch (const FileError& error) {
            // Cleared together so that no half-read size remains and a later call tries the file
            // again.
            width = height = bitsPerPixel = 0;
            LogMessageText(error.GetMessage());
        }
        return;
    }
    Image header;
    header.Load(fileName, false);
    // An unreadable picture takes the placeholder's size, as Load substitutes the same
    // placeholder.
    if (header.empty) header.MakeBadTexture();
    if (!IsPowerOfTwo(header.width) || !IsPowerOfTwo(header.height))
        LogWarning(L"Texture Image: '" + ShownPath(fileName) + L"' image size should be power of two");
    width = std::min(header.width, MaxWidth());
    height = std::min(header.height, MaxHeight());
    // A separate alpha file raises a 24-bit picture to 32 bits, because the texture has to store
    // that alpha.
    bitsPerPixel = (!alphaFileName.empty() || header.bitsPerPixel == 32) ? 32 : 24;
    format = bitsPerPixel == 24 ? FormatRGB : FormatRGBA;
}

// Reads the picture and, for PVR with mipmaps wanted, its further levels. On false, the image and
// levels may be partly filled, and Load replaces them.
bool TextureImage::LoadCompressed(const std::string& extension) {
    image = std::make_unique<Image>();
    levels.clear();
    try {
        bool ok = false;
        uint32_t levelCount = 1;
        uint32_t readerFormat = FormatUnknown;
        if (extension == "dds") {
            uint32_t mask = 0;
            FileDDS dds(fileName, DeviceFormats(mask));
            // The engine's DDS stream carries level 0 only; files that
            // declare more levels still show that one.
            ok = dds.ReadLevel(0, *image);
            readerFormat = dds.GetFormat();
        } else {
            FilePVR pvr(fileName);
            levelCount = pvr.GetLevelCount();
            ok = pvr.ReadLevel(0, *image);
            // One unreadable level ends the loop with ok false and fails the whole load, so a
            // chain with a gap is never kept.
            for (uint32_t i = 1; ok && mipMapFlag && i < levelCount; ++i) {
                levels.push_back(std::make_unique<Image>());
                ok = pvr.ReadLevel(i, *levels.back());
            }
            readerFormat = pvr.GetFormat();
        }
        if (!ok) return false;
        width = image->width;
        height = image->height;
        bitsPerPixel = (extension == "pvr" || image->bitsPerPixel == 32) ? 32 : 24;
        format = readerFormat;
        // Since levelCount stays 1 for DDS, this clears both flags there; PVR keeps mipmapping
        // only if further levels were read.
        mipMapFlag = levelCount > 1 && !levels.empty();
        if (!mipMapFlag) {
            mipDisplayFlag = false;
            levels.clear();
        }
        return true;
    } catch (const FileError& error) {
        LogMessageText(error.GetMessage());
        return false;
    }
}

void TextureImage::Load() {
    // An image handed over in memory, or still held from an earlier load, skips reading and goes
    // straight to the shaping steps.
    if (!image) {
        const std::string extension = ExtensionOf(fileName);
        if (extension == "dds" || extension == "pvr") {
            // Returning here keeps the compressed blocks untouched: the padding, resizing and
            // averaging below work on plain pixels.
            if (LoadCompressed(extension)) return;
            // The placeholder must not be combined with alpha or levels belonging to the picture
            // that failed.
            if (fromFile) alphaImage.reset();
            levels.clear();
            image = std::make_unique<Image>();
            image->MakeBadTexture();
        } else {
            image = std::make_unique<Image>();
            image->Load(fileName, true);
            if (image->empty || image->pixels == nullptr) image->MakeBadTexture();
            if (!alphaFileName.empty()) {
                alphaImage = std::make_unique<Image>();
                alphaImage->Load(alphaFileName, true);
                // An unusable alpha file is dropped, and the picture goes on with whatever alpha
                // it has itself.
                if (alphaImage->empty || alphaImage->pixels == nullptr) alphaImage.reset();
            }
        }
    }

    // Sizes are matched before padding so that picture and alpha fill the same area of their
    // padded images.
    if (alphaImage && (alphaImage->width != image->width || alphaImage->height != image->height)) {
        LogWarning(L"Texture Image: '" + ShownPath(fileName) + L"' image size should be the same as '" +
                   ShownPath(alphaFileName) + L"'");
        alphaImage->Resize(image->width, image->height);
    }

    // A 100 x 60 picture becomes 128 x 64. It is placed at the origin unscaled, so it covers only
    // part of the texture.
    const uint32_t targetWidth = PowerOfTwoAtLeast(image->width);
    const uint32_t targetHeight = PowerOfTwoAtLeast(image->height);
    if (targetWidth != image->width || targetHeight != image->height) {
        LogWarning(L"Texture Image: '" + ShownPath(fileName) + L"' image size should be power of two");
        auto pad = [&](std::unique_ptr<Image>& source) {
            auto padded = std::make_unique<Image>();
            // Made clear: the margin beyond the picture stays transparent black.
            padded->Create(targetWidth, targetHeight, source->bitsPerPixel, true);
            Image::Blit(*padded, 0, 0, *source);
            source = std::move(padded);
        };
        pad(image);
        if (alphaImage) pad(alphaImage);
    }

    const uint32_t maxWidth = MaxWidth(), maxHeight = MaxHeight();
    // Each side is limited on its own, so with a limit of 2048 a 4096 x 1024 picture becomes 2048
    // x 1024 and its proportions change. Alpha follows to keep the sizes equal.
    if (image->width > maxWidth || image->height > maxHeight) {
        const uint32_t w = std::min(image->width, maxWidth), h = std::min(image->height, maxHeight);
        image->Resize(w, h);
        if (alphaImage) alphaImage->Resize(w, h);
    }

    // The final shape replaces any values from the table or from ReadInfo.
    width = image->width;
    height = image->height;
    bitsPerPixel = (alphaImage || image->bitsPerPixel == 32) ? 32 : 24;
    format = bitsPerPixel == 24 ? FormatRGB : FormatRGBA;
    BuildMipMaps();
}

void TextureImage::BuildMipMaps() {
    // Either flag alone is enough to build the chain.
    if (!mipMapFlag && !mipDisplayFlag) return;
    if (!image || image->pixels == nullptr) return;
    levels.clear();
    const bool showMipMaps = configuration != nullptr && configuration->showMipMaps;
    // The longer side sets the number of levels: 8 x 2 gives 4 x 1, 2 x 1 and 1 x 1, the shorter
    // side staying at 1.
    uint32_t side = std::max(width, height);
    while (side > 1) {
        const Image& source = levels.empty() ? *image : *levels.back();
        auto level = std::make_unique<Image>();
        // Each level is made from the one before. The alpha image is needed only for the first,
        // whose result already holds the alpha for the rest.
        DownsampleImage(*level, source, levels.empty() ? alphaImage.get() : nullptr);
        if (showMipMaps) {
            // Paints the generated levels in one flat colour so they stand out on screen: the
            // second channel is full when mipMapFlag is set, the first otherwise. Alpha is left
            // alone, and level 0 keeps its picture.
            const uint8_t colour[3] = {uint8_t(mipMapFlag ? 0 : 255), uint8_t(mipMapFlag ? 255 : 0), 0};
            const uint32_t bytes = level->GetBytesPerPixel();
            for (size_t i = 0; i < size_t(level->width) * level->height; ++i)
                for (uint32_t k = 0; k < 3 && k < bytes; ++k) level->pixels[i * bytes + k] = colour[k];
        }
        levels.push_back(std::move(level));
        side /= 2;
    }
}

// Averages each 2 x 2 block of the source into one pixel, merging a separate alpha image into a
// 32-bit result when its size matches.
void TextureImage::DownsampleImage(Image& target, const Image& source, const Image* alpha) {
    const uint32_t w = std::max(source.width / 2, 1u), h = std::max(source.height / 2, 1u);
    const uint32_t sourceBytes = source.GetBytesPerPixel();
    // An alpha image of another shape cannot be sampled at the same positions.
    if (alpha != nullptr && (alpha->width != source.width || alpha->height != source.height || !alpha->pixels))
        alpha = nullptr;
    target.Create(w, h, alpha ? 32 : source.bitsPerPixel, true);
    const uint32_t targetBytes = target.GetBytesPerPixel();
    if (source.pixels == nullptr || target.pixels == nullptr) return;
    for (uint32_t y = 0; y < h; ++y) {
        // The clamp matters when a side is 1 pixel: both samples then fall on the same row or
        // column. On a longer odd side the last one is left out, so 5 columns give 2 from the
        // first 4.
        const uint32_t y0 = std::min(2 * y, source.height - 1), y1 = std::min(2 * y + 1, source.height - 1);
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t x0 = std::min(2 * x, source.width - 1), x1 = std::min(2 * x + 1, source.width - 1);
            const size_t at[4] = {size_t(y0) * source.width + x0, size_t(y0) * source.width + x1,
                                  size_t(y1) * source.width + x0, size_t(y1) * source.width + x1};
            uint8_t* out = target.pixels + (size_t(y) * w + x) * targetBytes;
            if (alpha) {
                for (uint32_t k = 0; k < 3; ++k) {
                    // A one-byte source repeats its single value in all three colour channels.
                    const uint32_t channel = sourceBytes == 1 ? 0 : k;
                    // Starting at 2 rounds to nearest: 10, 11, 11 and 11 sum to 43, and 45 >> 2 is
                    // 11, where 43 >> 2 would give 10.
                    uint32_t sum = 2;
                    for (size_t i : at) sum += source.pixels[i * sourceBytes + channel];
                    out[k] = uint8_t(sum >> 2);
                }
                uint32_t sum = 2;
                for (size_t i : at) sum += AlphaSample(*alpha, i);
                out[3] = uint8_t(sum >> 2);
            } else {
                for (uint32_t k = 0; k < sourceBytes; ++k) {
                    uint32_t sum = 2;
                    for (size_t i : at) sum += source.pixels[i * sourceBytes + k];
                    out[k] = uint8_t(sum >> 2);
                }
            }
        }
    }
}

void TextureImage::ReleasePixels() {
    // Pictures from files can be read again, but images handed over in memory are the only copy
    // and stay. The levels go in both cases, since Load restores them.
    if (fromFile) {
        image.reset();
        alphaImage.reset();
    }
    levels.clear();
}

}  // namespace Kestrix
