#pragma once
// A camera path for tests: a skinned model of one bone that moves one unit
// along x per frame, as the models do that pan a place's camera.

#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Skeleton.h"

#include <cstdint>
#include <memory>

namespace TestSupport {

// A new model of `frames` frames; the caller owns it.
inline Kestrix::Model* CameraPathModel(uint32_t frames) {
    auto* model = new Kestrix::Model();
    model->flags = Kestrix::Model::Skinned | Kestrix::Model::Visible;
    model->skeleton = std::make_unique<Kestrix::Skeleton>(1);
    for (uint32_t frame = 0; frame < frames; ++frame) {
        const float key[Kestrix::Skeleton::KeyframeFloats] = {float(frame), 0, 0, 0, 0, 0, 1, 1, 1, 1};
        model->boneKeyframes.insert(model->boneKeyframes.end(), key, key + Kestrix::Skeleton::KeyframeFloats);
    }
    model->animationControl = std::make_unique<Kestrix::AnimationControl>(frames);
    return model;
}

}  // namespace TestSupport
