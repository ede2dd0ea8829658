/*
 * Owns the lights and hands out their ids, which double as device slots. Every id below the
 * highest ever given is either in the table or in the free queue, so CreateLight can reuse freed
 * ids without a clash. Apply then sends the ambient colour and refreshes the lights in id order.
 */
#include "engine/graphics/LightManager.h"

#include "engine/graphics/Light.h"
#include "engine/graphics/RenderSystem.h"

#include <algorithm>

namespace Kestrix {

LightManager::LightManager() = default;

LightManager::~LightManager() = default;

Light* LightManager::CreateLight() {
    RenderSystem* renderSystem = RenderSystem::Get();
    if (!renderSystem)
        return nullptr;
    int32_t id;
    // With lights 0, 1 and 2, deleting 1 leaves a table of two. The queue must come first, because
    // the table size, 2, is still in use.
    if (!freeIds.empty()) {
        id = freeIds.front();
        freeIds.pop_front();
    } else {
        // With no id free, every id below the table size is in use.
        id = static_cast<int32_t>(lights.size());
    }
    Light* light = renderSystem->CreateLight(id);
    if (!light) {
        // Back to the front, so the next attempt gets the same id.
        freeIds.push_front(id);
        return nullptr;
    }
    usedIds.push_back(id);
    lights[id].reset(light);
    return light;
}

void LightManager::DeleteLight(Light* light) {
    if (!light)
        return;
    for (auto it = lights.begin(); it != lights.end(); ++it) {
        if (it->second.get() != light)
            continue;
        // Copied before the erase, which destroys the light and invalidates the iterator.
        int32_t id = it->first;
        lights.erase(it);
        usedIds.erase(std::remove(usedIds.begin(), usedIds.end(), id), usedIds.end());
        freeIds.push_back(id);
        return;
    }
}

Light* LightManager::GetLight(int32_t id) const {
    auto it = lights.find(id);
    return it == lights.end() ? nullptr : it->second.get();
}

void LightManager::Apply() {
    RenderSystem* renderSystem = RenderSystem::Get();
    if (!renderSystem)
        return;
    // The ambient colour is sent only when it differs from the render system's or when everything
    // must be applied anew.
    if (renderSystem->IsForceApply() || ColorDiffers(ambient, renderSystem->GetAmbientColor()))
        renderSystem->SetAmbientColor(ambient);
    for (auto& entry : lights)
        entry.second->Refresh();
}

void LightManager::SetLighting(bool enable) {
    if (RenderSystem* renderSystem = RenderSystem::Get())
        renderSystem->SetLighting(enable);
}

}  // namespace Kestrix
