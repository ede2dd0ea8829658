#pragma once
// A model's saved data: its animation control, the active sequence, the
// counted loops and the name of the model copied for the layer.

#include "scenetools/animation/SceneAnimationControlRecord.h"
#include "scenetools/animation/SceneSubAnimationState.h"

#include <string>

namespace SceneTools {

class SceneModelSubAnimationState : public SceneSubAnimationState {
public:
    explicit SceneModelSubAnimationState(uint32_t type = 1) : SceneSubAnimationState(type) {}
    void Sync(Kestrix::FieldArchive& archive) override;

    SceneAnimationControlRecord control;
    int32_t sequenceKey = 0;
    int32_t firstFrame = 0;
    int32_t lastFrame = 0;
    bool countedLoops = false;
    uint32_t loopCount = 0;
    uint32_t runsDone = 0;
    // The model's name for the model kind, the material's for the shader kind.
    std::string name;
};

}  // namespace SceneTools
