#pragma once
// Drags the layer's picture with the cursor: picked up into the overlay
// window in front of every layer, dropped to glide home in half a second, or
// put down where it is.

#include "engine/core/math/Vector2.h"
#include "scenetools/animation/SceneSubAnimation.h"
#include "scenetools/kinds/SceneFollowMouseSubAnimationState.h"

#include <cstdint>

namespace Kestrix {
class GUIWindow;
}

namespace SceneTools {

// Its saved data are its own fields (SceneFollowMouseData).
class SceneFollowMouseSubAnimation : public SceneSubAnimation, private SceneFollowMouseData {
public:
    enum DragState : uint32_t { DragIdle = 0, DragPicked = 1, DragDropping = 2, DragPut = 3 };
    // Glide progress per second while dropping.
    static constexpr float kGlideRate = 2.0f;

    explicit SceneFollowMouseSubAnimation(const SceneSubAnimationContext& context);

    void Update(float layerTime) override;
    // Idle or put down, its step moves nothing; picked up it follows the
    // cursor and dropped it glides, every frame.
    bool AtRest() const override;
    void Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) override;
    SceneSubAnimationState* CreateState(int32_t typeId) override;
    void SaveState(SceneSubAnimationState& state) override;
    void LoadState(const SceneSubAnimationState& state) override;

    uint32_t GetDragState() const { return dragState; }
    const Kestrix::Vector2& GetHomePosition() const { return home; }
    Kestrix::GUIWindow* GetHomeParent() const { return homeParent; }
    const Kestrix::Vector2& GetOffset() const { return offset; }
    const Kestrix::Vector2& GetGlideStart() const { return glideStart; }
    float GetGlideProgress() const { return glideProgress; }

private:
    Kestrix::GUIWindow* homeParent = nullptr;
    Kestrix::GUIWindow* overlayWindow = nullptr;
};

}  // namespace SceneTools
