#pragma once
// A shader (material) animation's saved data: laid out as a model's, the name
// being the material's.

#include "scenetools/kinds/SceneModelSubAnimationState.h"

namespace SceneTools {

class SceneShaderSubAnimationState : public SceneModelSubAnimationState {
public:
    explicit SceneShaderSubAnimationState(uint32_t type = 2) : SceneModelSubAnimationState(type) {}
};

}  // namespace SceneTools
