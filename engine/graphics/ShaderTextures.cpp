#include "engine/graphics/ShaderTextures.h"

#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureImage.h"
#include "engine/graphics/TextureManager.h"

namespace Kestrix {

ShaderTextures::ShaderTextures(bool deferLoading, bool enable, TextureManager* textures,
                               const ShaderDescriptor& source, uint32_t layerIndex)
    : textureManager(textures),
      descriptor(std::make_unique<ShaderDescriptor>(source)),
      layer(layerIndex),
      deferred(deferLoading),
      enabled(enable) {
    uint32_t frames = 1;
    if (layer < descriptor->layers.size()) {
        const ShaderLayer& record = *descriptor->layers[layer];
        mipMap = record.mipMap;
        if (record.kind == LayerFrameSequence && record.frameCount > 1) frames = record.frameCount;
    }
    frameTextures.assign(frames, nullptr);
    if (enabled && !deferred)
        for (uint32_t frame = 0; frame < frames; ++frame) frameTextures[frame] = GetFrameTexture(frame);
}

ShaderTextures::~ShaderTextures() {
    if (textureManager == nullptr) return;
    for (Texture2D* texture : frameTextures) textureManager->ReleaseTexture(texture);
}

Texture2D* ShaderTextures::GetFrameTexture(uint32_t frame) {
    if (textureManager == nullptr) return nullptr;
    std::string name;
    descriptor->GetFrameFileName(name, layer, frame);
    return textureManager->GetTexture(mipMap, true, name, deferred);
}

Texture2D* ShaderTextures::GetTexture(uint32_t frame) {
    if (frameTextures.empty()) return nullptr;
    // A frame beyond the layer's textures shows its last one.
    if (frame >= frameTextures.size()) frame = uint32_t(frameTextures.size() - 1);
    if (frameTextures[frame] == nullptr && enabled && deferred) frameTextures[frame] = GetFrameTexture(frame);
    return frameTextures[frame];
}

bool ShaderTextures::PrepareFrame(uint32_t stage, uint32_t frame, bool filtering) {
    Texture2D* texture = GetTexture(frame);
    RenderSystem* renderSystem = RenderSystem::Get();
    if (renderSystem != nullptr) renderSystem->SetTexture(stage, texture);
    if (texture == nullptr) return false;
    texture->framesUnused = 0;
    uint32_t filter = FilterPoint;
    if (filtering) {
        const TextureImage* image = texture->GetImage();
        // A texture is shared by name, so a layer without mip-maps may get
        // one that has them (the stand-in texture always does): the layer
        // still samples its first level. The mip display keeps showing the
        // levels made for a texture that has no real ones.
        const bool levels = image != nullptr && (image->mipMapFlag || image->mipDisplayFlag);
        filter = levels && (mipMap || !image->mipMapFlag) ? FilterMipMapped : FilterLinear;
    }
    if (renderSystem != nullptr) renderSystem->SetTextureFilter(stage, filter);
    return true;
}

}  // namespace Kestrix
