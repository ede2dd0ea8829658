/*
 * Makes the effect object for a scene layer from the attributes of its XML element, and returns
 * null for a layer that asks for none.
 */
#include "game/hud/EffectsFactory.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/hud/Sparkles.h"
#include "scenetools/layers/SceneLayer.h"

namespace TheGame {

EffectsFactory::EffectsFactory(GameTools::DataKeeper* keeper, SceneTools::SceneVariableManager* variables,
                               const bool* sparklesOption_)
    : SceneTools::SceneEffectsFactoryBase(keeper, variables), sparklesOption(sparklesOption_) {}

SceneTools::SceneEffectBase* EffectsFactory::CreateEffect(SceneTools::SceneLayer* layer) {
    GameTools::XMLNode<char>* element = layer->GetElement();
    if (!element) return nullptr;
    // Tested first, so a layer carrying both attributes gets sparkles and its "effect" is not read
    // here.
    if (element->HasAttribute("sparkles")) return new Sparkles(sparklesOption, layer, variableManager);
    if (!element->HasAttribute("effect")) return nullptr;
    SceneTools::SceneEffectBase* effect = SceneTools::SceneEffectsFactoryBase::CreateEffect(layer);
    // Only a layer that names an effect reaches this log.
    if (!effect) Kestrix::LogError(L"Layer '" + Kestrix::ToWide(layer->GetPath()) + L"' defines unknown effect");
    return effect;
}

}  // namespace TheGame
