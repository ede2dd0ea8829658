#include "scenetools/managers/SceneTimer.h"

#include "engine/core/math/Random.h"

#include <cmath>

namespace SceneTools {

namespace {
const float kSameDuration = 0.0001f;
}

void SceneTimer::SetDuration(float minimum, float maximum) {
    // A range that is no range draws nothing, so the shared generator's
    // sequence is left to the things that really are random.
    if (maximum <= kSameDuration || std::fabs(maximum - minimum) <= kSameDuration) {
        duration = minimum;
    } else {
        duration = Kestrix::RandomFloat(minimum, maximum);
    }
}

void SceneTimer::Advance(float frameTime) { elapsed += frameTime; }

}  // namespace SceneTools
