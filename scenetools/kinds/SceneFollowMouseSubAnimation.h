#pragma once
// Drags the layer's picture with the cursor: picked up into the overlay
// window in front of every layer, dropped to glide home in half a second, or
// put down where it is.

#include "engine/core/math/Vector2.h"
#include "scenetools/animation/SceneSubAnimation.h"

#include <cstdint>

namespace Kestrix {
class GUIWindow;
}

namespace SceneTools {

class SceneFollowMouseSubAnimation : public SceneSubAnimation {
public:
    enum DragState : uint32_t { DragIdle = 0, DragPicked = 1, DragDropping = 2, DragPut = 3 };
    // Glide progress per second while dropping.
    static constexpr float kGlideRate = 2.0f;

    explicit SceneFollowMouseSubAnimation(const SceneSubAnimationContext& context);

    void Update(float layerTime) override;
    void Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) override;
    SceneSubAnimationState* CreateState(int32_t typeId) override;
    void SaveState(SceneSubAnimationState& state) override;
    void LoadState(const SceneSubAnimationState& state) override;

    uint32_t GetDragState() const { return dragState; }
    const Kestrix::Vector2& GetHomePosition() const { return homePosition; }
    Kestrix::GUIWindow* GetHomeParent() const { return homeParent; }
    const Kestrix::Vector2& GetOffset() const { return offset; }
    const Kestrix::Vector2& GetGlideStart() const { return glideStart; }
    float GetGlideProgress() const { return glideProgress; }

private:
    uint32_t dragState = DragIdle;
    // Kept and saved, never used.
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
    Kestrix::Vector2 homePosition{0.0f, 0.0f};
    Kestrix::GUIWindow* homeParent = nullptr;
    Kestrix::Vector2 offset{0.0f, 0.0f};
    Kestrix::Vector2 glideStart{0.0f, 0.0f};
    float glideProgress = 0.0f;
    Kestrix::GUIWindow* overlayWindow = nullptr;
};

}  // namespace SceneTools
