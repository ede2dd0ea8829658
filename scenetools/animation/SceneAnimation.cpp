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
        NoteTouched(type);
    }
    WakeAll();
}

void SceneAnimation::NoteTouched(int32_t type) {
    const uint32_t bit = 1u << type;
    if (slots[type] && !slots[type]->IsUntouched())
        touched |= bit;
    else
        touched &= ~bit;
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
        NoteTouched(sub->GetType());
    }
    // The kinds of a layer share its window and picture (the label kinds
    // clear the own transform the model kind sets), so an instruction for
    // one wakes them all.
    WakeAll();
}

void SceneAnimation::UpdateAwake(float layerTime) {
    // The label kinds clear the window's own-transform flag that the model
    // kind sets as it places the window: a label rests only while the model
    // kind (which never rests) is untouched.
    constexpr uint32_t kLabels = (1u << SubAnimationTextLabel) | (1u << SubAnimationEditBox);
    constexpr uint32_t kModel = 1u << SubAnimationModel;
    for (uint32_t bits = awake; bits != 0; bits &= bits - 1) {
        const auto type = static_cast<int32_t>(__builtin_ctz(bits));
        const uint32_t bit = 1u << type;
        SceneSubAnimation& slot = *slots[size_t(type)];
        slot.ClearComplete();
        slot.Update(layerTime);
        // A control kind whose window turns out not to fit goes back to untouched.
        NoteTouched(type);
        if (!(touched & bit) || (slot.AtRest() && !((bit & kLabels) && (awake & kModel)))) awake &= ~bit;
    }
}

void SceneAnimation::SetPaused(bool paused) {
    // Untouched kinds have nothing running to hold.
    for (int32_t type = 0; type < kSlotCount; ++type) {
        if (touched & (1u << type)) slots[type]->SetPaused(paused);
    }
    WakeAll();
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
        NoteTouched(type);
    }
    WakeAll();
}

}  // namespace SceneTools
