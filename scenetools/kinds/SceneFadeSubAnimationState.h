#pragma once
// A fade's saved data: the fade keeps it as these fields and its record
// holds the same.

#include "scenetools/animation/SceneSubAnimationState.h"

namespace SceneTools {

struct SceneFadeData {
    void Sync(Kestrix::FieldArchive& archive);

    float duration = 0.0f;
    float alphaFrom = 1.0f;
    float alphaTo = 1.0f;
    bool loop = false;
    float startTime = 0.0f;
};

class SceneFadeSubAnimationState : public SceneSubAnimationState, public SceneFadeData {
public:
    explicit SceneFadeSubAnimationState(uint32_t type = 0) : SceneSubAnimationState(type) {}
    void Sync(Kestrix::FieldArchive& archive) override;
};

}  // namespace SceneTools
