/*
 * Runs a scene's effects in the order they were added and deletes them in reverse, so a later
 * effect is gone before the ones added ahead of it.
 */
#include "scenetools/effects/SceneEffectsManager.h"

#include "scenetools/effects/SceneEffectBase.h"

namespace SceneTools {

SceneEffectsManager::SceneEffectsManager() = default;

SceneEffectsManager::~SceneEffectsManager() { Clear(); }

void SceneEffectsManager::AddEffect(SceneEffectBase* effect) {
    if (effect != nullptr) effects.emplace_back(effect);
}

void SceneEffectsManager::Update(bool paused) {
    for (auto& effect : effects) effect->Update(paused);
}

void SceneEffectsManager::Clear() {
    while (!effects.empty()) effects.pop_back();
}

}  // namespace SceneTools
