#pragma once
// A live effect attached to one scene layer (a particle effect, an eye, or a
// kind the game adds). The scene's effects manager owns it and updates it
// once per frame after the layers.

namespace SceneTools {

class SceneEffectBase {
public:
    SceneEffectBase() = default;
    virtual ~SceneEffectBase();
    SceneEffectBase(const SceneEffectBase&) = delete;
    SceneEffectBase& operator=(const SceneEffectBase&) = delete;

    virtual void Update(bool paused);
};

}  // namespace SceneTools
