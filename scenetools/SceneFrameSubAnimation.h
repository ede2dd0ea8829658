#pragma once
// What the model and shader kinds share: both drive a frame clock through a
// range of frames (sequence 0), at a speed, looping freely or for a counted
// number of runs.

#include "scenetools/SceneLoopRuns.h"
#include "scenetools/SceneSubAnimation.h"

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
    // The common part of both kinds' saved data.
    void SaveFrameState(SceneSubAnimationState& state) const;
    // Applies the saved clock and runs; the kind has set up its resource.
    void LoadFrameState(const SceneSubAnimationState& state);

    SceneLoopRuns runs;
    std::string resourceName;
};

}  // namespace SceneTools
