#pragma once
// A frame clock as the model, shader and movement states keep it: its saved
// fields with the key and the first and last frame of its active range.

#include <cstdint>

namespace Kestrix {
class AnimationControl;
}

namespace SceneTools {

struct SceneAnimationControlRecord;

class SceneControlRange {
public:
    static void Save(const Kestrix::AnimationControl& control, SceneAnimationControlRecord& record, int32_t& key,
                     int32_t& first, int32_t& last);
    // Frames the clock does not have are kept within it, whatever was saved.
    static void Load(Kestrix::AnimationControl& control, const SceneAnimationControlRecord& record, int32_t key,
                     int32_t first, int32_t last);
    // A frame of the clock: nearest to `frame` within 0 .. frame count - 1.
    static uint32_t KeepFrame(int32_t frame, const Kestrix::AnimationControl& control);
};

}  // namespace SceneTools
