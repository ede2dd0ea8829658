#pragma once
// The hint's ring of turning runes: twenty rune sprites that close in on a
// point from the screen's edge, stay, and open out again while they fade.

#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIWindowHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kestrix {
class AnimationControl;
class GUIWindow;
}  // namespace Kestrix

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {

// A random point of the animation's current frame sequence, from the shared
// generator.
void RandomizeAnimationPosition(Kestrix::AnimationControl& animation);

// The transform of a rune at `angle` (radians) on a ring of `radius` around
// `centre`: turned along the ring and drawn 64 x 64 around its own centre.
Kestrix::Matrix4 RuneTransform(const Kestrix::Vector2& centre, float angle, float radius,
                               const Kestrix::Vector2& windowSize);

class HintRunes {
public:
    enum Stage : int32_t { Closing = 0, Holding = 1, Opening = 2 };
    static constexpr int32_t kRuneCount = 20;
    static constexpr float kMinimumRadius = 80.0f;

    HintRunes(GameTools::DataKeeper* keeper, Kestrix::GUIWindow* parent);
    ~HintRunes();
    HintRunes(const HintRunes&) = delete;
    HintRunes& operator=(const HintRunes&) = delete;

    void Start();
    void Update(float frameTime);
    void PlaceRune(GameTools::Sprite2D& rune, float angle, float radius) const;

    void SetCentre(const Kestrix::Vector2& value) { centre = value; }
    // Never below the minimum, so the ring stays around a small target.
    void SetTargetRadius(float value);

    bool IsActive() const { return active; }
    int32_t GetStage() const { return stage; }
    float GetRadius() const { return radius; }
    float GetStartRadius() const { return startRadius; }
    float GetTargetRadius() const { return targetRadius; }
    float GetAngle() const { return angle; }
    const Kestrix::Vector2& GetCentre() const { return centre; }
    Kestrix::GUIWindow* GetContainer() const { return container.get(); }
    const std::vector<std::unique_ptr<GameTools::Sprite2D>>& GetRunes() const { return runes; }

private:
    void SetRunePositions();

    Kestrix::GUIWindowHandle container;
    std::vector<std::unique_ptr<GameTools::Sprite2D>> runes;
    Kestrix::Vector2 centre;
    float targetRadius = kMinimumRadius;
    float startRadius = 0.0f;
    float angle = 0.0f;
    float radius = 0.0f;
    float phase = 0.0f;
    int32_t stage = Closing;
    bool active = false;
};

}  // namespace TheGame
