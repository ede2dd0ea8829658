/*
 * Turns a layer's "effect" attribute into a new effect object, handing the data keeper to an eye
 * and the variable manager to a pyro.
 */
#include "scenetools/effects/SceneEffectsFactoryBase.h"

#include "scenetools/effects/Eye.h"
#include "scenetools/effects/Pyro.h"
#include "scenetools/layers/SceneLayer.h"

#include <cstring>

namespace SceneTools {

SceneEffectsFactoryBase::SceneEffectsFactoryBase(GameTools::DataKeeper* keeper, SceneVariableManager* variables)
    : dataKeeper(keeper), variableManager(variables) {}

SceneEffectsFactoryBase::~SceneEffectsFactoryBase() = default;

SceneEffectBase* SceneEffectsFactoryBase::CreateEffect(SceneLayer* layer) {
    if (layer == nullptr || layer->GetElement() == nullptr) return nullptr;
    const char* kind = layer->GetElement()->GetAttribute("effect");
    if (kind == nullptr) return nullptr;
    // The match is exact, letter case included: "Eye" gets null like an unknown kind.
    if (std::strcmp(kind, "eye") == 0) return new Eye(layer, dataKeeper);
    if (std::strcmp(kind, "pyro") == 0) return new Pyro(layer, variableManager);
    return nullptr;
}

}  // namespace SceneTools
