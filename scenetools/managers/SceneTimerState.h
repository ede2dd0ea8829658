#pragma once
// One scene timer as saved.

#include <string>

namespace SceneTools {

struct SceneTimerState {
    std::string name;
    float elapsed = 0.0f;
    float duration = 0.0f;
};

}  // namespace SceneTools
