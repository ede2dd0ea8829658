/*
 * Runs a ring of sprites through closing, holding and opening by writing a fresh matrix into each
 * sprite's window every frame. Start derives the outer radius from the centre, so the centre has
 * to be set before it. Update then advances the phase, works out the radius, turns the ring, and
 * places and fades the runes. It does nothing while the ring is inactive.
 */
#include "game/hud/HintRunes.h"

#include "engine/core/Require.h"
#include "engine/core/math/Random.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/RiseCurve.h"
#include "gameframework/GameScreen.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace TheGame {

using Kestrix::Matrix4;
using Kestrix::Vector2;
using Kestrix::Vector3;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRuneSide = 64.0f;
// Closing and holding take 2 s each at this speed. Opening adds the plain frame time instead and
// lasts 1 s.
constexpr float kStageSpeed = 0.5f;
constexpr float kTurnSpeed = 3.0f;
constexpr float kFadeSpeed = 2.0f;

// The length of the animation's current sequence in frames.
float SequenceSpan(const Kestrix::AnimationControl& animation) {
    auto found = animation.sequences.find(animation.sequenceId);
    if (found == animation.sequences.end()) return 0.0f;
    // Both ends become floats before the subtraction, so a range stored from high to low, such as
    // 12 to 4, still gives 8.
    return std::fabs(static_cast<float>(found->second.second) - static_cast<float>(found->second.first));
}

void SetRuneAlpha(GameTools::Sprite2D& rune, float alpha) {
    rune.SetAlpha(alpha);
    rune.GetControl()->SetAlpha(Clamp01(alpha));
}

}  // namespace

void RandomizeAnimationPosition(Kestrix::AnimationControl& animation) {
    const float r = static_cast<float>(Kestrix::RandomNext());
    // The draw is taken as a fraction of 32767: 16384 in a span of 30 frames lands near 15. An
    // unknown sequence has span 0 and gives position 0, though a number is still drawn from the
    // generator.
    animation.position = SequenceSpan(animation) * (r / 32767.0f);
}

// The steps apply to the sprite from last to first: scale the unit quad to 64, shift it back by
// half the window, turn it a quarter, push it out by the radius, swing it by the angle and move it
// to the centre. With centre (400, 300), angle 0 and radius 100 the rune's middle is at (500,
// 300). The half-window shift centres the quad only when the window is 64 x 64 too, as the
// constructor makes it.
Matrix4 RuneTransform(const Vector2& centre, float angle, float radius, const Vector2& windowSize) {
    Matrix4 m = Matrix4::Translation(Vector3(centre.x, centre.y, 0.0f));
    Matrix4::RotateZ(m, angle);
    m = m * Matrix4::Translation(Vector3(radius, 0.0f, 0.0f));
    Matrix4::RotateZ(m, kPi / 2.0f);
    m = m * Matrix4::Translation(Vector3(-windowSize.x / 2.0f, -windowSize.y / 2.0f, 0.0f));
    Matrix4 scale;
    scale[0] = kRuneSide;
    scale[5] = kRuneSide;
    return m * scale;
}

HintRunes::HintRunes(GameTools::DataKeeper* keeper, Kestrix::GUIWindow* parent) {
    Kestrix::GUIManager& gui = Kestrix::Require<Kestrix::GUIManager>(L"HintRunes::HintRunes");
    container.reset(gui.CreateEmptyWindow(parent));
    container->SetDepth(10);
    container->SetPosition(Vector2(300.0f, 300.0f));
    Kestrix::Shader* shader = keeper->GetShader("gameplay/ui/hint/hint_runes");
    for (int32_t i = 0; i < kRuneCount; ++i) {
        auto rune = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), shader, Vector2(0.0f, 0.0f),
                                                          Vector2(kRuneSide, kRuneSide));
        rune->GetControl()->SetParent(container.get());
        // The animation is stopped and marked finished, because SetRunePositions picks each rune's
        // frame by hand.
        if (Kestrix::AnimationControl* animation = rune->GetFrameAnimation()) {
            animation->position = 0.0f;
            animation->playing = false;
            animation->finished = true;
        }
        SetRuneAlpha(*rune, 0.0f);
        rune->GetControl()->customTransform = true;
        runes.push_back(std::move(rune));
    }
    SetRunePositions();
}

// The rune windows are children of the container, so they go while it still exists.
HintRunes::~HintRunes() { runes.clear(); }

void HintRunes::SetTargetRadius(float value) { targetRadius = std::max(value, kMinimumRadius); }

// Runs at construction and again on each Start, so the even runes get new random frames every time
// the ring closes in.
void HintRunes::SetRunePositions() {
    // Odd runes stand at the end of their animation, even ones anywhere in it.
    for (size_t i = 0; i < runes.size(); ++i) {
        Kestrix::AnimationControl* animation = runes[i]->GetFrameAnimation();
        if (!animation) continue;
        if (i % 2 == 1)
            animation->position = SequenceSpan(*animation);
        else
            RandomizeAnimationPosition(*animation);
    }
}

void HintRunes::Start() {
    phase = 0.0f;
    active = true;
    stage = Closing;
    angle = 0.0f;
    // The largest distance from the centre to a screen edge. On a 1024 x 768 screen, a centre of
    // (200, 300) would give the larger of 468 and 824, so 824.
    startRadius = std::max(std::max(centre.y, GameFramework::kScreenHeight - centre.y),
                           std::max(centre.x, GameFramework::kScreenWidth - centre.x));
    radius = startRadius;
    SetRunePositions();
}

void HintRunes::Update(float frameTime) {
    if (!active) return;
    if (stage == Closing) {
        phase = Clamp01(phase + frameTime * kStageSpeed);
        // A straight blend: from 800 to 80, phase 0.5 gives 440. The radius then stays as it is
        // through the holding stage, which only counts time.
        radius = (1.0f - phase) * startRadius + phase * targetRadius;
        if (phase >= 0.9999f) {
            stage = Holding;
            phase = 0.0f;
        }
    } else if (stage == Holding) {
        phase += frameTime * kStageSpeed;
        if (phase >= 0.9999f) {
            stage = Opening;
            phase = 0.0f;
        }
    } else if (stage == Opening) {
        phase += frameTime;
        const float t = Clamp01(phase);
        // Opens to half the starting radius only: with 800 and 80, t = 0.5 gives 40 + 200 = 240.
        // The runes fade out in 0.5 s, so they are already transparent for the second half of this
        // stage.
        radius = (1.0f - t) * targetRadius + t * startRadius / 2.0f;
        if (phase >= 0.9999f) {
            active = false;
            phase = 0.0f;
        }
    }
    angle += frameTime * kTurnSpeed;
    // Computed after the stage may have changed, so the frame that enters the opening stage
    // already fades the runes down.
    const float fade = (stage != Opening ? 1.0f : -1.0f) * frameTime * kFadeSpeed;
    for (size_t i = 0; i < runes.size(); ++i) {
        GameTools::Sprite2D& rune = *runes[i];
        // Twenty runes share the full circle, which puts neighbours 18 degrees apart.
        PlaceRune(rune, angle + static_cast<float>(i) * 2.0f * kPi / static_cast<float>(kRuneCount), radius);
        SetRuneAlpha(rune, Clamp01(rune.GetColor().a + fade));
    }
}

void HintRunes::PlaceRune(GameTools::Sprite2D& rune, float runeAngle, float runeRadius) const {
    Kestrix::GUIWindow* window = rune.GetControl();
    window->customMatrix = RuneTransform(centre, runeAngle, runeRadius, window->GetSize());
}

}  // namespace TheGame
