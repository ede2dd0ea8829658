/*
 * Supplies the device side of a texture through the hooks its base class calls.
 * CreateDeviceTexture in the base loads the pixels, asks CreateDeviceObject for a device texture,
 * then fills it level by level between LockLevel and UnlockLevel. Device failures are logged here
 * and reported to the base as false or null.
 */
#include "engine/graphics/Texture2D_D3D8.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/images/TextureFormat.h"

namespace Kestrix {

namespace {

const wchar_t kWhere[] = L"Texture2D_D3D8::Texture2D_D3D8";

void CheckResult(Platform::GraphicsDevice* device, bool ok) {
    if (!ok) LogError(std::wstring(L"Direct3D Subsystem (") + kWhere + L"): " + ToWide(device->LastError()));
}

Platform::GraphicsFormat DeviceFormat(uint32_t format, uint32_t bitsPerPixel) {
    switch (format) {
        case FormatDXT1: return Platform::GraphicsFormat::DXT1;
        case FormatDXT2: return Platform::GraphicsFormat::DXT2;
        case FormatDXT3: return Platform::GraphicsFormat::DXT3;
        case FormatDXT4: return Platform::GraphicsFormat::DXT4;
        case FormatDXT5: return Platform::GraphicsFormat::DXT5;
        default:
            // Uncompressed textures carry alpha unless they are exactly 24-bit.
            return bitsPerPixel == 24 ? Platform::GraphicsFormat::X8R8G8B8 : Platform::GraphicsFormat::A8R8G8B8;
    }
}

}  // namespace

Texture2D_D3D8::Texture2D_D3D8(Platform::GraphicsDevice* graphicsDevice, const std::string& textureName,
                               Image* image, Image* alphaImage, bool mipMaps, bool demand, bool mipDisplay)
    : Texture2D(textureName, image, alphaImage, mipMaps, demand, mipDisplay), device(graphicsDevice) {
    // Called here rather than in the base constructor, where virtual calls would still reach the
    // base's own hooks, which create nothing.
    if (!onDemand) CreateDeviceTexture();
}

Texture2D_D3D8::Texture2D_D3D8(Platform::GraphicsDevice* graphicsDevice, const std::string& textureName,
                               bool mipMaps, bool noInfo, bool demand, bool mipDisplay)
    : Texture2D(textureName, mipMaps, noInfo, demand, mipDisplay), device(graphicsDevice) {
    if (!onDemand) CreateDeviceTexture();
}

Texture2D_D3D8::~Texture2D_D3D8() {
    // The stages must let go while the device texture still exists, hence the order of these two
    // lines.
    UnbindFromStages();
    texture.reset();
}

void Texture2D_D3D8::ReleaseDeviceTexture() {
    // The base unbinds the stages and zeroes the byte size before the device texture goes.
    // Afterwards HasDeviceTexture is false, so CreateDeviceTexture can build it again.
    Texture2D::ReleaseDeviceTexture();
    texture.reset();
}

bool Texture2D_D3D8::CreateDeviceObject(uint32_t levels, uint32_t format, uint32_t bitsPerPixel) {
    if (device == nullptr) return false;
    // Exactly the levels the image holds: a chain with unwritten levels
    // would sample undefined pixels when minified.
    texture = device->CreateTexture(width, height, levels, DeviceFormat(format, bitsPerPixel));
    CheckResult(device, texture != nullptr);
    return texture != nullptr;
}

uint8_t* Texture2D_D3D8::LockLevel(uint32_t level, uint32_t* pitch) {
    void* bits = texture ? texture->LockLevel(level, pitch) : nullptr;
    CheckResult(device, bits != nullptr);
    return static_cast<uint8_t*>(bits);
}

void Texture2D_D3D8::UnlockLevel(uint32_t level) {
    if (texture) CheckResult(device, texture->UnlockLevel(level));
}

}  // namespace Kestrix
