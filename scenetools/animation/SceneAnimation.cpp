#include "scenetools/animation/SceneAnimation.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/Sprite2D.h"
#include "scenetools/animation/SceneAnimationDescription.h"
#include "scenetools/animation/SceneAnimationState.h"
#include "scenetools/animation/SceneSubAnimationType.h"

namespace SceneTools {

SceneAnimation::SceneAnimation(const SceneSubAnimationContext& layerContext, SceneSubAnimationFactory factory)
    : context(layerContext) {
    const int32_t controlKind = context.sprite != nullptr ? context.sprite->GetKind() : -1;
    for (int32_t type = 0; type < kSlotCount; ++type) {
        const int32_t needed = GetSubAnimationControlKind(type);
        if (needed >= 0 && needed != controlKind) continue;
        slots[type].reset(factory(type, context));
        // The window and control settings written on the layer element apply
        // as the scene loads.
        if (slots[type] && type >= SubAnimationWindow && context.element != nullptr) {
            slots[type]->Change(context.element, 0.0f, 0.0f, 0.0f);
        }
    }
}

SceneAnimation::~SceneAnimation() = default;

void SceneAnimation::Change(const SceneAnimationDescription& description, float layerTime, float offset,
                            float delay) {
    for (const auto& sub : description.GetSubAnimations()) {
        SceneSubAnimation* slot = GetSubAnimation(sub->GetType());
        if (slot == nullptr) {
            Kestrix::LogError(L"(SceneAnimation::Change): it's not suitable animation");
            continue;
        }
        slot->Change(sub->GetNode(), layerTime, offset, delay);
    }
}

void SceneAnimation::Update(float layerTime) {
    for (auto& slot : slots) {
        if (!slot || slot->IsUntouched()) continue;
        slot->ClearComplete();
        slot->Update(layerTime);
    }
}

void SceneAnimation::SetPaused(bool paused) {
    // Untouched kinds have nothing running to hold.
    for (auto& slot : slots) {
        if (slot && !slot->IsUntouched()) slot->SetPaused(paused);
    }
}

void SceneAnimation::SetVariableManager(SceneVariableManager* manager) {
    context.variableManager = manager;
    for (auto& slot : slots) {
        if (slot) slot->SetVariableManager(manager);
    }
}

bool SceneAnimation::IsPlayingSubAnimation(int32_t typeId) const {
    SceneSubAnimation* slot = GetSubAnimation(typeId);
    if (slot == nullptr) {
        Kestrix::LogAbort(L"IsPlayingSubAnimation: Cannot find sub animation with type " +
                          Kestrix::IntToWString(typeId));
    }
    return slot->IsPlaying();
}

bool SceneAnimation::IsSubAnimationComplete(int32_t typeId) const {
    SceneSubAnimation* slot = GetSubAnimation(typeId);
    if (slot == nullptr) {
        Kestrix::LogAbort(L"IsSubAnimationComplete: Cannot find sub animation with type " +
                          Kestrix::IntToWString(typeId));
    }
    return slot->IsComplete();
}

SceneSubAnimation* SceneAnimation::GetSubAnimation(int32_t typeId) const {
    return typeId >= 0 && typeId < kSlotCount ? slots[typeId].get() : nullptr;
}

SceneAnimationState* SceneAnimation::CreateState() const {
    auto* state = new SceneAnimationState;
    for (int32_t type = 0; type < kSlotCount; ++type) {
        if (slots[type]) state->entries[type].reset(slots[type]->CreateState(type));
    }
    return state;
}

void SceneAnimation::SaveState(SceneAnimationState& state) const {
    for (int32_t type = 0; type < kSlotCount; ++type) {
        if (slots[type] && state.entries[type]) slots[type]->SaveState(*state.entries[type]);
    }
}

void SceneAnimation::LoadState(const SceneAnimationState& state) {
    for (int32_t type = 0; type < kSlotCount; ++type) {
        if (slots[type] && state.entries[type]) slots[type]->LoadState(*state.entries[type]);
    }
}

}  // namespace SceneTools
