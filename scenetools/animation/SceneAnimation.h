#pragma once
// A layer's sub-animations, one slot per kind: kinds 0 to 6 on every layer,
// and the one control kind (7 to 12) that matches the layer sprite's control.
// The window and control kinds read the layer's own element once when built,
// so the settings written on a layer take effect as the scene loads.

#include "scenetools/animation/SceneSubAnimation.h"

#include <array>
#include <cstdint>
#include <memory>

namespace SceneTools {

class SceneAnimationDescription;
class SceneAnimationState;

class SceneAnimation {
public:
    static constexpr int32_t kSlotCount = 13;

    // `factory` makes each kind; the scene's is the kinds' CreateSceneSubAnimation.
    explicit SceneAnimation(const SceneSubAnimationContext& context,
                            SceneSubAnimationFactory factory = CreateSceneSubAnimation);
    virtual ~SceneAnimation();
    SceneAnimation(const SceneAnimation&) = delete;
    SceneAnimation& operator=(const SceneAnimation&) = delete;

    // Plays each instruction on the slot of its kind; an instruction whose
    // kind the layer lacks is logged and skipped.
    void Change(const SceneAnimationDescription& description, float layerTime, float offset, float delay);
    // One layer update: every touched kind, in type-id order, loses its
    // completion pulse and advances to the layer time. A kind at rest (its
    // AtRest) is left out until an instruction, a restored state or a pause
    // reaches the layer: its step would change nothing.
    void Update(float layerTime) {
        if (awake != 0) UpdateAwake(layerTime);
    }
    void SetPaused(bool paused);
    void SetVariableManager(SceneVariableManager* manager);

    // Abort through the log for a kind the layer does not have.
    bool IsPlayingSubAnimation(int32_t typeId) const;
    bool IsSubAnimationComplete(int32_t typeId) const;

    // Null for an empty slot or an id outside 0..12.
    SceneSubAnimation* GetSubAnimation(int32_t typeId) const;

    // Thirteen entries, one per present slot made by its CreateState.
    SceneAnimationState* CreateState() const;
    // Each present slot saves into / loads from its entry (entries the state
    // lacks are skipped).
    void SaveState(SceneAnimationState& state) const;
    void LoadState(const SceneAnimationState& state);

    SceneLayerContainer* GetLayerContainer() const { return context.layerContainer; }
    GUITools::GUITextTool* GetTextTool() const { return context.textTool; }
    GameTools::DataKeeper* GetDataKeeper() const { return context.dataKeeper; }
    GameTools::Sprite2D* GetSprite() const { return context.sprite; }

    // Whether a touched kind is still advanced each layer update (false for
    // an untouched one or one at rest).
    bool IsAwake(int32_t typeId) const {
        return typeId >= 0 && typeId < kSlotCount && (awake & (1u << typeId)) != 0;
    }

private:
    // Keeps the slot's bit in `touched` in step with its flag.
    void NoteTouched(int32_t type);
    // Every touched kind is advanced again from the next update.
    void WakeAll() { awake = touched; }
    void UpdateAwake(float layerTime);

    SceneSubAnimationContext context;
    std::array<std::unique_ptr<SceneSubAnimation>, kSlotCount> slots;
    // Bit n: slot n is touched. Most layers have nothing running, and a
    // frame updates hundreds of them, so Update reads this mask instead of
    // visiting every slot.
    uint32_t touched = 0;
    // Bit n: slot n is touched and not at rest, so Update advances it. Most
    // touched kinds (every layer's window kind, the labels, finished fades)
    // are at rest in most frames.
    uint32_t awake = 0;
    static_assert(kSlotCount <= static_cast<int32_t>(sizeof(touched) * 8), "a bit of the mask for every slot");
};

}  // namespace SceneTools
