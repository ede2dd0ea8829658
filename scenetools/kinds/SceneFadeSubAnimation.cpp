/*
 * Blends a sprite's alpha linearly by the time passed since startTime. Change reads an instruction
 * and places startTime on the layer's time line, and Update works out the alpha afresh from the
 * layer time instead of adding up steps. Pausing only skips that work: startTime stays put, so
 * layer time that passes meanwhile still counts as elapsed.
 */
#include "scenetools/kinds/SceneFadeSubAnimation.h"

#include "engine/core/math/Random.h"
#include "gametools/Sprite2D.h"
#include "scenetools/animation/SceneAttributeReaders.h"
#include "scenetools/kinds/SceneFadeSubAnimationState.h"

#include <algorithm>
#include <cmath>

namespace SceneTools {

namespace {
constexpr float kTolerance = 0.0001f;
}

SceneFadeSubAnimation::SceneFadeSubAnimation(const SceneSubAnimationContext& context) : SceneSubAnimation(context) {
    // With both ends at the sprite's present alpha, a first change without "alpha" holds that
    // value.
    if (sprite != nullptr) alphaFrom = alphaTo = sprite->GetColor().a;
}

// The offset moves the start into the past. Layer time 10, offset 2 and delay 0.5 give a startTime
// of 8.5, so an Update at 10 is already 1.5 into the fade.
void SceneFadeSubAnimation::Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) {
    BeginChange();
    ReadFloatAttribute(node->GetAttribute("time"), *this, duration);
    if (const char* text = node->GetAttribute("alpha")) {
        Kestrix::Vector2 alpha;
        ReadVec2Attribute(text, *this, alpha);
        alphaFrom = alpha.x;
        alphaTo = alpha.y;
    }
    ReadSceneBoolAttribute(node->GetAttribute("loop"), *this, loop);
    // A negative delay asks for a random wait of up to one duration.
    startTime = layerTime - offset + (delay < -kTolerance ? duration * Kestrix::RandomUnit() : delay);
}

void SceneFadeSubAnimation::Update(float layerTime) {
    UpdateFlags();
    if (!playing || paused) return;
    float alpha = alphaTo;
    if (duration > kTolerance) {
        float d = layerTime - startTime;
        // A NaN would pass through the clamp below into the alpha, so a difference that is not
        // finite counts as the fade's start.
        if (!std::isfinite(d)) d = 0.0f;
        if (d > duration) {
            if (loop) {
                // The remainder of the repeated subtraction, without one step
                // per run however long the layer has been playing.
                d = std::fmod(d, duration);
                // A whole number of runs shows the end value, not the start: with duration 2, a d
                // of 6 leaves 0 and becomes 2, while a d of 5 leaves 1, halfway.
                if (d <= 0.0f) d = duration;
            } else {
                // This step still goes on to write the alpha, so the fade ends on alphaTo before
                // later updates return early.
                playing = false;
                d = duration;
            }
        }
        // While a delay is running d is negative, and the clamp holds alphaFrom.
        const float e = std::clamp(d / duration, 0.0f, 1.0f);
        alpha = (1.0f - e) * alphaFrom + e * alphaTo;
    } else {
        // A duration of about zero cannot be divided by; the alpha goes straight to alphaTo and
        // the fade stops, even with loop set.
        playing = false;
    }
    if (sprite != nullptr && std::fabs(sprite->GetColor().a - alpha) > kTolerance) sprite->SetAlpha(alpha);
}

bool SceneFadeSubAnimation::AtRest() const { return FlagsSettled() && (!playing || paused); }

void SceneFadeSubAnimation::SetPaused(bool value) { paused = value; }

SceneSubAnimationState* SceneFadeSubAnimation::CreateState(int32_t typeId) {
    return new SceneFadeSubAnimationState(uint32_t(typeId));
}

void SceneFadeSubAnimation::SaveState(SceneSubAnimationState& state) {
    SaveData<SceneFadeSubAnimationState, SceneFadeData>(state, *this, L"SceneFadeSubAnimation::SaveState");
}

void SceneFadeSubAnimation::LoadState(const SceneSubAnimationState& state) {
    LoadData<SceneFadeSubAnimationState, SceneFadeData>(state, *this, L"SceneFadeSubAnimation::LoadState");
}

}  // namespace SceneTools
