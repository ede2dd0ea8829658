#pragma once
// A collected piece of the side collection on its way to the counter in the
// corner: the layer's picture flies along a curve through the screen centre
// trailing sparks, then fades out there.

#include "engine/core/math/Vector2.h"

#include <cstdint>

namespace Kestrix {
class GUIWindow;
class ParticleSystem;
}  // namespace Kestrix

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {
class SceneLayer;
}

namespace TheGame {

class CollectionPieceFlight {
public:
    enum State : int32_t { Flying = 1, Fading = 2 };
    static constexpr const char* kTrail = "gameplay/ui/inventory/item_fly";
    static const Kestrix::Vector2 kCounterPosition;
    static const Kestrix::Vector2 kControlPoint;
    static constexpr float kSpeed = 1.0f;
    static constexpr float kFadeRate = 2.0f;
    static constexpr float kFadeEnd = 0.0001f;
    static constexpr float kTrailDepthOffset = 0.00001f;

    CollectionPieceFlight() = default;
    ~CollectionPieceFlight();
    CollectionPieceFlight(const CollectionPieceFlight&) = delete;
    CollectionPieceFlight& operator=(const CollectionPieceFlight&) = delete;

    // The trail is a live copy of the game data's particle system.
    void Start(GameTools::DataKeeper* gameData, Kestrix::GUIWindow* parent, SceneTools::SceneLayer* layer);
    void SetStart(Kestrix::GUIWindow* parent, const Kestrix::Vector2& target, SceneTools::SceneLayer* layer);
    void Update();
    // Lands the piece and deletes the trail.
    void Finish();
    // The piece at its end point, hidden and no longer clickable.
    void Land();

    bool IsFinished() const { return finished; }
    int32_t GetState() const { return state; }
    float GetProgress() const { return progress; }
    const Kestrix::Vector2& GetStartPoint() const { return start; }
    const Kestrix::Vector2& GetEndPoint() const { return end; }
    Kestrix::ParticleSystem* GetTrail() const { return trail; }

    // Written by tests to reach the other states.
    int32_t state = Flying;

private:
    void ShowTrail(bool shown);

    bool finished = false;
    float progress = 0.0f;
    Kestrix::Vector2 start;
    Kestrix::Vector2 end;
    float speed = kSpeed;
    SceneTools::SceneLayer* layer = nullptr;
    Kestrix::Vector2 size;
    Kestrix::GUIWindow* parent = nullptr;
    // Listed in the particle-system manager while it lives.
    Kestrix::ParticleSystem* trail = nullptr;
};

}  // namespace TheGame
