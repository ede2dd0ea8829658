#pragma once
// The "speed" of the model, shader and movement kinds: one number, or two
// numbers "min max" that draw a speed between them from the engine's shared
// random generator.

namespace SceneTools {

class SceneSubAnimation;

// Leaves `speed` unchanged when the text is null.
void ReadSceneSpeedAttribute(const char* text, const SceneSubAnimation& owner, float& speed);

}  // namespace SceneTools
