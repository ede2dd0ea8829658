/*
 * Holds the behaviour shared by the sub-animation kinds, which is the upkeep of four flags. A
 * change marks the kind as playing, each update compares that with the previous update to detect a
 * stop, and saving or loading copies the flags alone.
 */
#include "scenetools/animation/SceneSubAnimation.h"

#include "scenetools/animation/SceneSubAnimationState.h"

namespace SceneTools {

SceneSubAnimation::SceneSubAnimation(const SceneSubAnimationContext& context)
    : sprite(context.sprite),
      layer(context.layer),
      dataKeeper(context.dataKeeper),
      variableManager(context.variableManager) {}

SceneSubAnimation::~SceneSubAnimation() = default;

void SceneSubAnimation::Update(float) { UpdateFlags(); }

bool SceneSubAnimation::AtRest() const { return false; }

void SceneSubAnimation::SetPaused(bool) {}

bool SceneSubAnimation::IsPlaying() const { return playing; }

void SceneSubAnimation::SetVariableManager(SceneVariableManager* manager) { variableManager = manager; }

SceneSubAnimationState* SceneSubAnimation::CreateState(int32_t typeId) {
    return new SceneSubAnimationState(static_cast<uint32_t>(typeId));
}

void SceneSubAnimation::SaveState(SceneSubAnimationState& state) {
    // The cast limits the copy to the flags, so the record's type id stays untouched.
    static_cast<SceneSubAnimationFlags&>(state) = *this;
}

void SceneSubAnimation::LoadState(const SceneSubAnimationState& state) {
    static_cast<SceneSubAnimationFlags&>(*this) = state;
}

void SceneSubAnimation::BeginChange() {
    untouched = false;
    wasPlaying = false;
    playing = true;
}

void SceneSubAnimation::UpdateFlags() {
    // Playing at one update and stopped by the next gives one pulse; wasPlaying is then false, so
    // later updates raise no other.
    if (!playing && wasPlaying) complete = true;
    wasPlaying = playing;
}

}  // namespace SceneTools
