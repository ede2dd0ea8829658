/*
 * Builds an engine texture and its material from a kit bitmap, and gives both back on destruction.
 * The bitmap is copied into a cleared power-of-two image, which is registered under a unique name;
 * the material then refers to the texture by that name. Callers check the bitmap with IsAcceptable
 * first, since the constructor copies without checking.
 */
#include "scenetools/pyro/GluePyroTexture.h"

#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/images/Image.h"
#include "scenetools/pyro/GluePyroDevice.h"

#include <cstring>

namespace SceneTools {

namespace {

// Shared by all textures and only ever raised, so a name isn't used again after its texture is
// deleted.
uint32_t textureCounter = 0;

}  // namespace

// Gives 128 for 100, 128 for 128 and 1 for 0. Stopping at MaxSide also keeps the shift from
// overflowing to 0, which would loop forever on a huge side.
uint32_t PyroTexture::PaddedSide(uint32_t side) {
    uint32_t padded = 1;
    while (padded < side && padded < MaxSide) padded <<= 1;
    return padded;
}

bool PyroTexture::IsAcceptable(const PyroParticles::CBitmap& bitmap) {
    if (bitmap.pixels == nullptr || bitmap.width == 0 || bitmap.height == 0) return false;
    if (bitmap.width > MaxSide || bitmap.height > MaxSide) return false;
    // The padded sides are tested because the image is allocated at that size, not the bitmap's.
    return Kestrix::Image::IsSaneSize(PaddedSide(bitmap.width), PaddedSide(bitmap.height), 32);
}

PyroTexture::PyroTexture(const PyroParticles::CBitmap& bitmap, PyroDevice* owner)
    : device(owner), width(PaddedSide(bitmap.width)), height(PaddedSide(bitmap.height)) {
    auto* image = new Kestrix::Image();
    image->Create(width, height, 32, true, 0, Kestrix::LayoutRGBA);
    // Leaves the padding to the right of and below the picture fully transparent.
    image->Fill(Kestrix::Color(0.0f, 0.0f, 0.0f, 0.0f));
    // The kit's rows run top-down, the image's bottom-up: the bitmap's top
    // row goes to the image's top row, so the picture fills the top-left
    // corner of the texture.
    const size_t rowBytes = size_t(bitmap.width) * 4;
    // A bitmap 60 rows high in a 64-row image puts its row 0 in image row 63 and its row 59 in
    // image row 4.
    for (uint32_t row = 0; row < bitmap.height; ++row)
        std::memcpy(image->GetRow(height - 1 - row), bitmap.pixels + row * rowBytes, rowBytes);

    name = "dummy_particle_texture_name_" + std::to_string(++textureCounter);
    Kestrix::ShaderManager* shaders = Kestrix::ShaderManager::Get();
    if (shaders == nullptr) {
        // The image has no taker on this path, so it is freed here; texture and material stay
        // null.
        delete image;
        return;
    }
    // Registered before the shader is requested, because the descriptor knows the texture only by
    // name.
    texture = shaders->GetTextureManager()->AddTexture(false, image, name, false);
    Kestrix::ShaderDescriptor descriptor;
    descriptor.AddLayer(name, false, true);
    material = shaders->GetShader(descriptor, Kestrix::ShaderShared, true, false);
    material->alphaBlend = true;
    material->srcBlend = Kestrix::BlendSrcAlpha;
    material->destBlend = Kestrix::BlendInvSrcAlpha;
}

PyroTexture::~PyroTexture() {
    // Done before the early return below, so the device drops its pointer even when no shader
    // manager is left.
    if (device != nullptr) device->ForgetTexture(this);
    Kestrix::ShaderManager* shaders = Kestrix::ShaderManager::Get();
    if (shaders == nullptr) return;
    shaders->ReleaseShader(material);
    shaders->GetTextureManager()->ReleaseTexture(texture);
}

}  // namespace SceneTools
