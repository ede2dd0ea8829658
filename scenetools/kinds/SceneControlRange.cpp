/*
 * Carries a frame clock's state between an AnimationControl and a record with three integers for
 * the active sequence. Save finds the range under the clock's sequenceId, and Load registers it
 * again under the saved key and makes that key active.
 */
#include "scenetools/kinds/SceneControlRange.h"

#include "engine/graphics/AnimationControl.h"
#include "scenetools/animation/SceneAnimationControlRecord.h"

#include <algorithm>

namespace SceneTools {

void SceneControlRange::Save(const Kestrix::AnimationControl& control, SceneAnimationControlRecord& record,
                             int32_t& key, int32_t& first, int32_t& last) {
    record.CopyFrom(control);
    key = control.sequenceId;
    const auto found = control.sequences.find(control.sequenceId);
    // Without an active sequence, first and last keep the caller's values, though key is already
    // set.
    if (found == control.sequences.end()) return;
    first = int32_t(found->second.first);
    last = int32_t(found->second.second);
}

void SceneControlRange::Load(Kestrix::AnimationControl& control, const SceneAnimationControlRecord& record,
                             int32_t key, int32_t first, int32_t last) {
    record.ApplyTo(control);
    control.AddSequence(key, KeepFrame(first, control), KeepFrame(last, control));
    control.sequenceId = key;
}

uint32_t SceneControlRange::KeepFrame(int32_t frame, const Kestrix::AnimationControl& control) {
    // Computed in 64 bits so that large counts stay positive. With 10 frames, 12 becomes 9 and -3
    // becomes 0; a clock without frames gives 0.
    const int64_t lastFrame = control.frameCount > 0 ? int64_t(control.frameCount) - 1 : 0;
    return uint32_t(std::clamp<int64_t>(frame, 0, lastFrame));
}

}  // namespace SceneTools
