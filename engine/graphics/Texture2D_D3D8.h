#pragma once
// A texture on the platform graphics device.

#include "engine/graphics/Texture2D.h"
#include "platform/graphics/GraphicsDevice.h"

#include <memory>

namespace Kestrix {

class Texture2D_D3D8 : public Texture2D {
public:
    // Both make the device texture at once unless `onDemand` is set.
    Texture2D_D3D8(Platform::GraphicsDevice* device, const std::string& name, Image* image, Image* alphaImage,
                   bool mipMaps, bool onDemand, bool mipDisplay);
    Texture2D_D3D8(Platform::GraphicsDevice* device, const std::string& name, bool mipMaps, bool noInfo,
                   bool onDemand, bool mipDisplay);
    ~Texture2D_D3D8() override;

    void ReleaseDeviceTexture() override;
    bool HasDeviceTexture() const override { return texture != nullptr; }
    // Null while no device texture exists.
    Platform::GraphicsTexture* GetDeviceTexture() const { return texture.get(); }

protected:
    bool CreateDeviceObject(uint32_t levels, uint32_t format, uint32_t bitsPerPixel) override;
    uint8_t* LockLevel(uint32_t level, uint32_t* pitch) override;
    void UnlockLevel(uint32_t level) override;

private:
    Platform::GraphicsDevice* device = nullptr;
    std::unique_ptr<Platform::GraphicsTexture> texture;
};

}  // namespace Kestrix
