/*
 * Drives the four layers of one totem as a single figure. Place and Walk set the same frames on
 * all four, so the layers stay together and a change of look never shifts the totem; ApplyLook
 * then picks the visible one by alpha. The skip's fades write the same alphas, which is why they
 * need look 3 set first.
 */
#include "game/minigames/templegate/TempleTotem.h"

#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"

#include <algorithm>

namespace TheGame {
namespace TempleGate {

namespace {

// May return null, so each caller checks before use.
Kestrix::AnimationControl* Animation(SceneTools::SceneLayer* layer) { return layer->GetSprite()->GetModelAnimation(); }

float Alpha(const SceneTools::SceneLayer* layer) { return layer->GetSprite()->GetControl()->ownAlpha; }

void AddAlpha(SceneTools::SceneLayer* layer, float delta) {
    layer->GetSprite()->SetAlpha(std::clamp(Alpha(layer) + delta, 0.0f, 1.0f));
}

}  // namespace

// The row is kept by reference and must outlive the totem.
TempleTotem::TempleTotem(const TempleTotemRow& row_, const std::array<SceneTools::SceneLayer*, 4>& layers_)
    : row(row_), layers(layers_) {}

void TempleTotem::Place(int32_t frame) {
    if (!IsReal()) return;
    for (SceneTools::SceneLayer* layer : layers) {
        Kestrix::AnimationControl* animation = Animation(layer);
        if (!animation) continue;
        animation->sequences.clear();
        // With the sequence covering every frame from 0, position equals the frame number: frame
        // 30 is position 30.
        animation->AddSequence(0, 0, kLastFrame);
        animation->position = float(frame);
        animation->sequenceId = 0;
        animation->playing = false;
    }
}

void TempleTotem::Walk(int32_t fromFrame, int32_t toFrame) {
    if (!IsReal()) return;
    for (SceneTools::SceneLayer* layer : layers) {
        Kestrix::AnimationControl* animation = Animation(layer);
        if (!animation) continue;
        animation->sequences.clear();
        // The sequence covers this walk alone, so position starts at 0 whatever fromFrame is. The
        // way back swaps the two frames, so one direction counts down.
        animation->AddSequence(0, uint32_t(fromFrame), uint32_t(toFrame));
        animation->position = 0.0f;
        animation->sequenceId = 0;
        animation->playing = true;
        animation->finished = false;
    }
}

void TempleTotem::Stop() {
    if (!IsReal()) return;
    for (SceneTools::SceneLayer* layer : layers)
        if (Kestrix::AnimationControl* animation = Animation(layer)) animation->playing = false;
}

bool TempleTotem::IsWalking() const {
    if (!IsReal()) return false;
    return std::any_of(layers.begin(), layers.end(), [](SceneTools::SceneLayer* layer) {
        const Kestrix::AnimationControl* animation = Animation(layer);
        return animation && animation->playing;
    });
}

void TempleTotem::ApplyLook() {
    // At look 3 the alphas belong to the fades, which would otherwise be overwritten every frame.
    if (!IsReal() || look == 3) return;
    for (size_t i = 0; i < layers.size(); ++i) layers[i]->GetSprite()->SetAlpha(int32_t(i) == look ? 1.0f : 0.0f);
}

void TempleTotem::FadeOut(float frameTime) {
    if (!IsReal()) return;
    for (SceneTools::SceneLayer* layer : layers) AddAlpha(layer, -kFadeSpeed * frameTime);
}

bool TempleTotem::IsFadedOut() const {
    if (!IsReal()) return false;
    // All four layers must be gone, whichever was showing; the small margin absorbs rounding in
    // the summed steps.
    return std::none_of(layers.begin(), layers.end(),
                        [](const SceneTools::SceneLayer* layer) { return Alpha(layer) > 0.0001f; });
}

void TempleTotem::FadeInFinal(float frameTime) {
    if (IsReal()) AddAlpha(layers[3], kFadeSpeed * frameTime);
}

bool TempleTotem::IsFinalShown() const { return IsReal() && Alpha(layers[3]) > 0.9999f; }

void TempleTotem::Disable() {
    if (!IsReal()) return;
    for (SceneTools::SceneLayer* layer : layers) layer->SetEnabled(false);
}

}  // namespace TempleGate
}  // namespace TheGame
