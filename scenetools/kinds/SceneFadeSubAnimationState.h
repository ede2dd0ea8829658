#pragma once
// A fade's saved data.

#include "scenetools/animation/SceneSubAnimationState.h"

namespace SceneTools {

class SceneFadeSubAnimationState : public SceneSubAnimationState {
public:
    explicit SceneFadeSubAnimationState(uint32_t type = 0) : SceneSubAnimationState(type) {}
    void Save(Kestrix::FileBinary& file) const override;
    void Load(Kestrix::FileBinary& file) override;

    float duration = 0.0f;
    float alphaFrom = 1.0f;
    float alphaTo = 1.0f;
    bool loop = false;
    float startTime = 0.0f;
};

}  // namespace SceneTools
