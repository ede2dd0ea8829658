#pragma once
// A particle picture as an engine texture: the kit's bitmap padded to powers
// of two, registered in the texture manager under a running dummy name, and
// the material that draws it. Deleting it takes the texture out of the
// texture manager again.

#include "scenetools/pyro/IDevice.h"

#include <cstdint>
#include <string>

namespace Kestrix {
class Shader;
class Texture2D;
}  // namespace Kestrix

namespace SceneTools {

class PyroDevice;

class PyroTexture : public PyroParticles::ITexture {
public:
    // Bitmaps larger than this in either direction are refused.
    static constexpr uint32_t MaxSide = 32768;

    // Whether a bitmap of this shape can become a texture.
    static bool IsAcceptable(const PyroParticles::CBitmap& bitmap);
    // The smallest power of two not below `side`.
    static uint32_t PaddedSide(uint32_t side);

    // The bitmap must be acceptable. A device given here forgets the
    // texture when it is deleted.
    PyroTexture(const PyroParticles::CBitmap& bitmap, PyroDevice* device);
    ~PyroTexture() override;

    Kestrix::Shader* GetMaterial() const { return material; }
    Kestrix::Texture2D* GetTexture() const { return texture; }
    const std::string& GetName() const { return name; }
    uint32_t GetWidth() const { return width; }
    uint32_t GetHeight() const { return height; }

private:
    PyroDevice* device = nullptr;
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
    Kestrix::Texture2D* texture = nullptr;
    Kestrix::Shader* material = nullptr;
};

}  // namespace SceneTools
