#pragma once
// The level's factory of layer effects: sparkles on the layers that carry a
// "sparkles" attribute, the scene player's own effects for the rest.

#include "scenetools/effects/SceneEffectsFactoryBase.h"

namespace TheGame {

class EffectsFactory : public SceneTools::SceneEffectsFactoryBase {
public:
    // `sparklesOption` is the difficulty's hidden-object sparkles flag,
    // handed to every sparkle; it must outlive them.
    EffectsFactory(GameTools::DataKeeper* keeper, SceneTools::SceneVariableManager* variables,
                   const bool* sparklesOption);

    SceneTools::SceneEffectBase* CreateEffect(SceneTools::SceneLayer* layer) override;

private:
    const bool* sparklesOption = nullptr;
};

}  // namespace TheGame
