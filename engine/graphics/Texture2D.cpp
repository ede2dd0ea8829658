#include "engine/graphics/Texture2D.h"

#include "engine/graphics/images/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/images/TextureFormat.h"
#include "engine/graphics/PixelRows.h"
#include "engine/graphics/TextureImage.h"

#include <algorithm>
#include <cstring>

namespace Kestrix {

namespace {

// One row of a picture as the device's BGRA, alpha from the companion
// picture when there is one.
void ConvertRow(uint8_t* out, const Image& source, uint32_t row, const Image* levelAlpha) {
    const uint8_t* in = source.GetRow(row);
    const uint32_t bytes = source.GetBytesPerPixel();
    if (levelAlpha == nullptr && bytes == 4) {
        if (source.layout == LayoutBGRA)
            std::memcpy(out, in, size_t(source.width) * 4);
        else
            SwapRedBlueRow(out, in, source.width);
        return;
    }
    if (levelAlpha == nullptr && bytes == 3) {
        ExpandOpaqueRow(out, in, source.width);
        return;
    }
    for (uint32_t x = 0; x < source.width; ++x, in += bytes, out += 4) {
        const uint8_t r = in[0], g = bytes >= 3 ? in[1] : in[0], b = bytes >= 3 ? in[2] : in[0];
        out[0] = b;
        out[1] = g;
        out[2] = r;
        if (levelAlpha != nullptr) {
            const uint32_t alphaBytes = levelAlpha->GetBytesPerPixel();
            const uint8_t* a = levelAlpha->GetRow(row) + size_t(x) * alphaBytes;
            out[3] = alphaBytes == 4 ? a[3] : a[0];
        } else {
            out[3] = bytes == 4 ? in[3] : 255;
        }
    }
}

// Whether every pixel of a converted row (B, G, R, A) has alpha 255.
bool RowOpaque(const uint8_t* row, uint32_t width) {
    uint8_t all = 255;
    for (uint32_t x = 0; x < width; ++x) all &= row[size_t(x) * 4 + 3];
    return all == 255;
}

// The whole blocks the picture holds, row of blocks by row of blocks.
void CopyBlockRows(uint8_t* target, uint32_t pitch, const Image& source, uint32_t blockRows, uint32_t rowBytes) {
    for (uint32_t row = 0; row < blockRows && size_t(row + 1) * rowBytes <= source.byteSize; ++row)
        std::memcpy(target + size_t(row) * pitch, source.pixels + size_t(row) * rowBytes, rowBytes);
}

}  // namespace

Texture2D::Texture2D(const std::string& textureName, Image* mainImage, Image* alphaImage, bool mipMaps,
                     bool demand, bool mipDisplay)
    : name(textureName.substr(0, 259)),
      image(std::make_unique<TextureImage>(mainImage, alphaImage, mipMaps, mipDisplay)),
      onDemand(demand) {
    image->name = name;
    width = image->width;
    height = image->height;
}

Texture2D::Texture2D(const std::string& textureName, bool mipMaps, bool noInfo, bool demand, bool mipDisplay)
    : name(textureName.substr(0, 259)),
      image(std::make_unique<TextureImage>(name, mipMaps, mipDisplay)),
      onDemand(demand) {
    if (onDemand && !noInfo) image->ReadInfo();
    width = image->width;
    height = image->height;
}

Texture2D::~Texture2D() { UnbindFromStages(); }

void Texture2D::UnbindFromStages() {
    // A stage that still names this texture would skip binding it again
    // (or compare against a deleted one) after its device texture is gone.
    RenderSystem* renderSystem = RenderSystem::Get();
    if (renderSystem == nullptr) return;
    for (uint32_t stage = 0; stage < renderSystem->GetTextureUnits(); ++stage)
        if (renderSystem->GetTexture(stage) == this) renderSystem->SetTexture(stage, nullptr);
}

void Texture2D::ReleaseDeviceTexture() {
    UnbindFromStages();
    byteSize = 0;
}

void Texture2D::CreateDeviceTexture() {
    if (HasDeviceTexture()) return;
    RenderSystem* renderSystem = RenderSystem::Get();
    if (renderSystem == nullptr || !renderSystem->IsUsable()) return;
    byteSize = 0;
    image->Load();
    width = image->width;
    height = image->height;
    const Image* level0 = image->GetLevel(0);
    if (level0 == nullptr || level0->pixels == nullptr) return;
    // The texture's depth, not the picture's: a 24-bit picture with an alpha
    // companion needs a format that keeps alpha.
    const uint32_t bits = image->bitsPerPixel == 24 ? 24 : 32;
    if (CreateDeviceObject(image->GetLevelCount(), image->format, bits)) Upload();
    image->ReleasePixels();
}

void Texture2D::Upload() {
    byteSize = 0;
    opaque = false;
    if (!HasDeviceTexture()) return;
    const bool compressed = IsDxtFormat(image->format);
    // Compressed blocks may hold transparent texels; they never count as opaque.
    bool allOpaque = !compressed;
    const Image* alpha = image->alphaImage.get();
    for (uint32_t level = 0; level < image->GetLevelCount(); ++level) {
        const Image* source = image->GetLevel(level);
        uint32_t pitch = 0;
        uint8_t* target = source == nullptr || source->pixels == nullptr ? nullptr : LockLevel(level, &pitch);
        if (target == nullptr) {
            allOpaque = false;
            continue;
        }
        const uint32_t blockBytes = image->format == FormatDXT1 ? 8 : 16;
        const uint32_t blockRows = (source->height + 3) / 4;
        const uint32_t rowBytes = ((source->width + 3) / 4) * blockBytes;
        // The device's level comes uncleared; a picture smaller than it, or
        // blocks cut short, leave the rest black rather than whatever the
        // memory held.
        const uint32_t levelWidth = std::max(1u, width >> level), levelHeight = std::max(1u, height >> level);
        if (source->width < levelWidth || source->height < levelHeight ||
            (compressed && size_t(blockRows) * rowBytes > source->byteSize)) {
            allOpaque = false;
            std::memset(target, 0, size_t(compressed ? (levelHeight + 3) / 4 : levelHeight) * pitch);
        }
        if (compressed) {
            CopyBlockRows(target, pitch, *source, blockRows, rowBytes);
            byteSize += blockRows * rowBytes;
        } else {
            // The alpha companion belongs to level 0 only, and only at its size.
            const Image* levelAlpha = (level == 0 && alpha != nullptr && alpha->pixels != nullptr &&
                                       alpha->width == source->width && alpha->height == source->height)
                                          ? alpha
                                          : nullptr;
            for (uint32_t row = 0; row < source->height; ++row) {
                uint8_t* out = target + size_t(row) * pitch;
                ConvertRow(out, *source, row, levelAlpha);
                allOpaque = allOpaque && RowOpaque(out, source->width);
            }
            byteSize += source->width * source->height * 4;
        }
        UnlockLevel(level);
    }
    opaque = allOpaque && image->GetLevelCount() > 0;
}

bool Texture2D::CreateDeviceObject(uint32_t, uint32_t, uint32_t) { return false; }

uint8_t* Texture2D::LockLevel(uint32_t, uint32_t*) { return nullptr; }

void Texture2D::UnlockLevel(uint32_t) {}

}  // namespace Kestrix
