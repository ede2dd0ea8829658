#pragma once
// The 27-byte form of an animation control inside a sub-animation's saved
// state: speed, position, loop, interpolate, playing, sequence key, current
// frame, next frame, blend. The control's paused and finished flags are not
// part of it.

#include <cstdint>

namespace Kestrix {
class AnimationControl;
class FieldArchive;
}  // namespace Kestrix

namespace SceneTools {

struct SceneAnimationControlRecord {
    static constexpr uint32_t kSize = 27;

    void Sync(Kestrix::FieldArchive& archive);
    // Copies the saved fields from or into a live control.
    void CopyFrom(const Kestrix::AnimationControl& control);
    void ApplyTo(Kestrix::AnimationControl& control) const;

    float speed = 0.0f;
    float position = 0.0f;
    bool loop = false;
    bool interpolate = false;
    bool playing = false;
    int32_t sequenceKey = -1;
    uint32_t currentFrame = 0;
    uint32_t nextFrame = 0;
    float blend = 0.0f;
};

}  // namespace SceneTools
