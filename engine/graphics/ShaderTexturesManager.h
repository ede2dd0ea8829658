#pragma once
// The factory object the shader manager keeps beside the texture manager.

namespace Kestrix {

class TextureManager;

class ShaderTexturesManager {
public:
    explicit ShaderTexturesManager(TextureManager* textures = nullptr) : textureManager(textures) {}
    virtual ~ShaderTexturesManager() = default;

    TextureManager* textureManager = nullptr;
};

}  // namespace Kestrix
