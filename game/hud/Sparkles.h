#pragma once
// The sparkle on a hidden object: the layer's particle effect, shown only
// while the layer is enabled and the player's difficulty asks for sparkles
// on hidden objects.

#include "scenetools/effects/SceneEffectBase.h"

#include <memory>

namespace SceneTools {
class Pyro;
class SceneLayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class Sparkles : public SceneTools::SceneEffectBase {
public:
    // `sparklesOption` is the difficulty's hidden-object sparkles flag, read
    // every frame; it must outlive the effect.
    Sparkles(const bool* sparklesOption, SceneTools::SceneLayer* layer, SceneTools::SceneVariableManager* variables);
    ~Sparkles() override;

    void Update(bool paused) override;

    SceneTools::Pyro* GetEffect() const { return effect.get(); }
    bool IsAllowed() const { return allowed; }

private:
    const bool* sparklesOption = nullptr;
    SceneTools::SceneLayer* layer = nullptr;
    std::unique_ptr<SceneTools::Pyro> effect;
    bool allowed = false;
};

}  // namespace TheGame
