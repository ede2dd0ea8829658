#pragma once
// One named one-shot timer of a scene: it counts the scene's playing time up
// to its duration and is dropped by its manager in the frame after that.

namespace SceneTools {

class SceneTimer {
public:
    SceneTimer() = default;
    virtual ~SceneTimer() = default;

    // The minimum when the range is empty (within 0.0001) or the maximum is
    // not given (at most 0.0001); otherwise one draw from the engine's shared
    // generator between the two.
    void SetDuration(float minimum, float maximum);
    void Advance(float frameTime);
    bool IsElapsed() const { return elapsed >= duration; }
    // How far past its duration the timer has run (negative before).
    float Overshoot() const { return elapsed - duration; }

    float elapsed = 0.0f;
    float duration = 0.0f;
};

}  // namespace SceneTools
