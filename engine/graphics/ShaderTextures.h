#pragma once
// The frame textures of one material layer, loaded at construction or at
// first use, shared by the shaders of one key through a use count.

#include <cstdint>
#include <memory>
#include <vector>

namespace Kestrix {

class ShaderDescriptor;
class Texture2D;
class TextureManager;

class ShaderTextures {
public:
    ShaderTextures(bool deferred, bool enabled, TextureManager* textureManager, const ShaderDescriptor& descriptor,
                   uint32_t layer);
    virtual ~ShaderTextures();
    ShaderTextures(const ShaderTextures&) = delete;
    ShaderTextures& operator=(const ShaderTextures&) = delete;

    // A new reference to the frame's texture from the texture manager.
    Texture2D* GetFrameTexture(uint32_t frame);
    // Binds the frame's texture to the stage and sets its filter; false when
    // the frame has no texture.
    bool PrepareFrame(uint32_t stage, uint32_t frame, bool filtering);
    // The frame's texture, loaded first when loading is deferred.
    Texture2D* GetTexture(uint32_t frame);

    TextureManager* textureManager = nullptr;
    std::unique_ptr<ShaderDescriptor> descriptor;
    uint32_t layer = 0;
    bool deferred = false;
    bool enabled = true;
    bool mipMap = false;
    std::vector<Texture2D*> frameTextures;
    int32_t useCount = 0;
};

}  // namespace Kestrix
