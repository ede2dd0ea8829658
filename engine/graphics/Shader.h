#pragma once
// A live material made from a descriptor: per layer an animation clock, the
// frame to bind, the shared frame textures and the texture matrix.

#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/ShaderDescriptor.h"

#include <memory>
#include <vector>

namespace Kestrix {

class ShaderTextures;
class ShaderTexturesManager;
class Texture2D;

struct ShaderLayerState {
    std::unique_ptr<AnimationControl> animation;
    uint32_t textureIndex = 0;
    ShaderTextures* textures = nullptr;
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
};

class Shader : public ShaderDescriptor {
public:
    Shader(const ShaderDescriptor& descriptor, ShaderTexturesManager* texturesManager);
    ~Shader() override;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Advances the layers' clocks and picks frames and atlas cells.
    void Update();
    // Sets blending, binds every layer's texture and clears the other stages.
    void Apply();
    // Whether applying this material now would set the device as `applied`
    // did: the same blending and, stage by stage up to `units`, the same
    // textures, frame, wrap and texture matrix. Picks the frames as Apply
    // does.
    bool AppliesAs(const Shader& applied, uint32_t units);
    // Layer 0's texture of a frame.
    Texture2D* GetLayerTexture(uint32_t frame);
    // Layer 0's texture the next Apply binds (its frame picked as Apply does).
    Texture2D* GetAppliedTexture();

    ShaderTexturesManager* texturesManager = nullptr;
    std::vector<std::unique_ptr<ShaderLayerState>> layerStates;
    bool noUpdate = false;
    // Every layer's clock has a single frame, so Update never moves it.
    bool still = false;
    // Set by the manager for a still shader it does not walk every frame:
    // Apply picks each layer's texture as Update would have.
    bool pickFrameOnApply = false;

private:
    void PickFrames();
};

}  // namespace Kestrix
