/*
 * Drives a clock's position through one range of frames and carries that range through save and
 * load. PlayRange sets the range up, AdvanceRuns decides each frame whether the sub-animation
 * still plays, and SaveFrameState and LoadFrameState copy the clock, its range and the run
 * counters. Range ends written to the clock pass through KeepFrame first, so a range never names a
 * frame past the clock's count.
 */
#include "scenetools/SceneFrameSubAnimation.h"

#include "engine/core/math/Random.h"
#include "engine/graphics/AnimationControl.h"
#include "scenetools/SceneModelSubAnimationState.h"

#include <algorithm>
#include <cstdlib>

namespace SceneTools {

namespace {

// A frame the clock has: its range keeps wrapping and blending within the
// frames there are to draw.
uint32_t KeepFrame(int32_t frame, const Kestrix::AnimationControl& control) {
    // With 10 frames, 12 becomes 9 and -3 becomes 0; a clock without frames gives 0.
    const int64_t last = control.frameCount > 0 ? int64_t(control.frameCount) - 1 : 0;
    return uint32_t(std::clamp<int64_t>(frame, 0, last));
}

}  // namespace

SceneFrameSubAnimation::SceneFrameSubAnimation(const SceneSubAnimationContext& context)
    : SceneSubAnimation(context) {}

void SceneFrameSubAnimation::PlayRange(Kestrix::AnimationControl& control, int32_t first, int32_t last) {
    // Resolved before clamping: with 10 frames -1 becomes 9, where KeepFrame alone would make it
    // 0.
    if (last == -1) last = int32_t(control.frameCount) - 1;
    if (first == -1) first = 0;
    control.AddSequence(kSequence, KeepFrame(first, control), KeepFrame(last, control));
    control.position = 0.0f;
    control.sequenceId = kSequence;
}

float SceneFrameSubAnimation::RandomPosition(const Kestrix::AnimationControl& control) {
    const auto found = control.sequences.find(control.sequenceId);
    const int64_t first = found != control.sequences.end() ? found->second.first : 0;
    const int64_t last = found != control.sequences.end() ? found->second.second : 0;
    // The position counts from the range's first frame, so 10 to 30 gives an offset within 20; the
    // absolute value also serves a reversed range.
    return float(std::llabs(last - first)) * Kestrix::RandomUnit();
}

void SceneFrameSubAnimation::AdvanceRuns(Kestrix::AnimationControl* control, float layerTime) {
    // The clock stops at the end of a run; the callback restarts it at the given position when
    // another run is due.
    if (runs.counted && playing) {
        playing = runs.Advance(control->playing, layerTime, [control](float position) {
            control->playing = true;
            control->finished = false;
            control->position = position;
        });
    } else {
        playing = control->playing;
        runs.previousTime = layerTime;
    }
}

void SceneFrameSubAnimation::SaveFrameState(SceneSubAnimationState& state) const {
    auto* frames = dynamic_cast<SceneModelSubAnimationState*>(&state);
    // A state of another kind is left untouched.
    if (frames == nullptr) return;
    if (const Kestrix::AnimationControl* control = GetControl()) {
        frames->control.CopyFrom(*control);
        frames->sequenceKey = control->sequenceId;
        const auto found = control->sequences.find(control->sequenceId);
        if (found != control->sequences.end()) {
            frames->firstFrame = int32_t(found->second.first);
            frames->lastFrame = int32_t(found->second.second);
        }
    }
    frames->countedLoops = runs.counted;
    frames->loopCount = runs.loopCount;
    frames->runsDone = runs.runsDone;
    frames->name = resourceName;
}

void SceneFrameSubAnimation::LoadFrameState(const SceneSubAnimationState& state) {
    const auto* frames = dynamic_cast<const SceneModelSubAnimationState*>(&state);
    if (frames == nullptr) return;
    if (Kestrix::AnimationControl* control = GetControl()) {
        frames->control.ApplyTo(*control);
        // Clamped again, as the clock now in use may have fewer frames: a saved 0 to 50 on 20
        // frames becomes 0 to 19.
        control->AddSequence(frames->sequenceKey, KeepFrame(frames->firstFrame, *control),
                             KeepFrame(frames->lastFrame, *control));
        control->sequenceId = frames->sequenceKey;
    }
    runs.counted = frames->countedLoops;
    runs.loopCount = frames->loopCount;
    runs.runsDone = frames->runsDone;
}

}  // namespace SceneTools
