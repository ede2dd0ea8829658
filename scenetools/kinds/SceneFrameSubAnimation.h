#pragma once
// What the model and shader kinds share: both drive a frame clock through a
// range of frames (sequence 0), at a speed, looping freely or for a counted
// number of runs.

#include "scenetools/animation/SceneSubAnimation.h"
#include "scenetools/kinds/SceneLoopRuns.h"

#include <cstdint>
#include <string>

namespace Kestrix {
class AnimationControl;
}

namespace SceneTools {

class SceneFrameSubAnimation : public SceneSubAnimation {
public:
    // The sequence key these kinds write.
    static constexpr int32_t kSequence = 0;

    explicit SceneFrameSubAnimation(const SceneSubAnimationContext& context);

    // Both kinds save the clock, its range, the runs and the resource name.
    void SaveState(SceneSubAnimationState& state) override;
    void LoadState(const SceneSubAnimationState& state) override;
    // Pauses the clock this kind drives now.
    void SetPaused(bool paused) override;

    // The clock this kind drives now, or null.
    virtual Kestrix::AnimationControl* GetControl() const = 0;

    const SceneLoopRuns& GetRuns() const { return runs; }
    const std::string& GetResourceName() const { return resourceName; }

protected:
    // Plays `first` .. `last` from its start: -1 stands for the ends of the
    // clock's frames, and frames the clock does not have are kept within it.
    static void PlayRange(Kestrix::AnimationControl& control, int32_t first, int32_t last);
    // A random position within the active range.
    static float RandomPosition(const Kestrix::AnimationControl& control);
    // The counted-run rule, else the clock's own playing flag.
    void AdvanceRuns(Kestrix::AnimationControl* control, float layerTime);
    // Takes up the resource named by a restored state (resourceName) again,
    // before the saved clock is applied to it.
    virtual void RestoreResource() = 0;

    SceneLoopRuns runs;
    std::string resourceName;
};

}  // namespace SceneTools
