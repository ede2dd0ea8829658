#pragma once
// A movement's saved data: the segment counter, the points it moves between,
// its frame range, speed and the whole path.

#include "engine/core/math/Vector2.h"
#include "scenetools/animation/SceneAnimationControlRecord.h"
#include "scenetools/animation/SceneSubAnimationState.h"

#include <vector>

namespace SceneTools {

class SceneMovementSubAnimationState : public SceneSubAnimationState {
public:
    explicit SceneMovementSubAnimationState(uint32_t type = 3) : SceneSubAnimationState(type) {}
    void Sync(Kestrix::FieldArchive& archive) override;

    SceneAnimationControlRecord control;
    int32_t currentPoint = 0;
    int32_t nextPoint = 0;
    int32_t sequenceKey = 0;
    int32_t firstFrame = 0;
    int32_t lastFrame = 0;
    float speed = 0.0f;
    std::vector<Kestrix::Vector2> points;
};

}  // namespace SceneTools
