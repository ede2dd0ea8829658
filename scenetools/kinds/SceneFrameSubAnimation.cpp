/*
 * Runs a frame clock on behalf of derived kinds, which supply it through GetControl and bring its
 * resource back through RestoreResource. PlayRange sets the frames to play, AdvanceRuns settles
 * after each step whether the kind still plays, and the state methods carry clock, range, runs and
 * resource name. The clock is asked for anew at each use, since a change of resource can replace
 * it.
 */
#include "scenetools/kinds/SceneFrameSubAnimation.h"

#include "engine/core/math/Random.h"
#include "engine/graphics/AnimationControl.h"
#include "scenetools/kinds/SceneControlRange.h"
#include "scenetools/kinds/SceneModelSubAnimationState.h"

#include <algorithm>
#include <cstdlib>

namespace SceneTools {

SceneFrameSubAnimation::SceneFrameSubAnimation(const SceneSubAnimationContext& context)
    : SceneSubAnimation(context) {}

// With 30 frames, -1 and -1 give 0 to 29, and 5 and 40 give 5 to 29. On a clock without frames
// last becomes -1 here, which KeepFrame raises to 0.
void SceneFrameSubAnimation::PlayRange(Kestrix::AnimationControl& control, int32_t first, int32_t last) {
    if (last == -1) last = int32_t(control.frameCount) - 1;
    if (first == -1) first = 0;
    // Its range keeps wrapping and blending within the frames there are.
    control.AddSequence(kSequence, SceneControlRange::KeepFrame(first, control),
                        SceneControlRange::KeepFrame(last, control));
    control.position = 0.0f;
    control.sequenceId = kSequence;
}

// A position counts from the start of the range, so only the width matters: frames 10 to 25 give a
// value from 0 up to 15. The signed 64-bit difference also copes with a last frame below the
// first. No active sequence gives 0.
float SceneFrameSubAnimation::RandomPosition(const Kestrix::AnimationControl& control) {
    const auto found = control.sequences.find(control.sequenceId);
    const int64_t first = found != control.sequences.end() ? found->second.first : 0;
    const int64_t last = found != control.sequences.end() ? found->second.second : 0;
    return float(std::llabs(last - first)) * Kestrix::RandomUnit();
}

// The control must not be null.
void SceneFrameSubAnimation::AdvanceRuns(Kestrix::AnimationControl* control, float layerTime) {
    if (runs.counted && playing) {
        // A run that ended has left the clock stopped, so the callback switches it on again. It
        // begins the next run at the time passed since the previous update, not at 0.
        playing = runs.Advance(control->playing, layerTime, [control](float position) {
            control->playing = true;
            control->finished = false;
            control->position = position;
        });
    } else {
        playing = control->playing;
        // Kept current without counting too, so that a counted run begun later measures from the
        // last update and not from an old time.
        runs.previousTime = layerTime;
    }
}

void SceneFrameSubAnimation::SetPaused(bool paused) {
    if (Kestrix::AnimationControl* control = GetControl()) control->paused = paused;
}

void SceneFrameSubAnimation::SaveState(SceneSubAnimationState& state) {
    SceneSubAnimation::SaveState(state);
    auto& frames = state.As<SceneModelSubAnimationState>(L"SceneFrameSubAnimation::SaveState");
    // LoadState makes the same test, so the frame fields are neither filled nor read while
    // untouched is set.
    if (untouched) return;
    if (const Kestrix::AnimationControl* control = GetControl())
        SceneControlRange::Save(*control, frames.control, frames.sequenceKey, frames.firstFrame, frames.lastFrame);
    frames.countedLoops = runs.counted;
    frames.loopCount = runs.loopCount;
    frames.runsDone = runs.runsDone;
    frames.name = resourceName;
}

void SceneFrameSubAnimation::LoadState(const SceneSubAnimationState& state) {
    SceneSubAnimation::LoadState(state);
    const auto& frames = state.As<SceneModelSubAnimationState>(L"SceneFrameSubAnimation::LoadState");
    if (untouched) return;
    resourceName = frames.name;
    // Must come before GetControl: it can replace the clock, and the saved values would otherwise
    // land on the old one.
    RestoreResource();
    if (Kestrix::AnimationControl* control = GetControl())
        SceneControlRange::Load(*control, frames.control, frames.sequenceKey, frames.firstFrame, frames.lastFrame);
    runs.counted = frames.countedLoops;
    runs.loopCount = frames.loopCount;
    runs.runsDone = frames.runsDone;
}

}  // namespace SceneTools
