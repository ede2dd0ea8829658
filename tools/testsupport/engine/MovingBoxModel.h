#pragma once
// A morph model for tests whose bounding box moves in a line over its
// frames, as the models do that drive a window along a path (the box's
// centre is the point the window goes to).

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Vector2.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"

#include <cstdint>
#include <memory>

namespace TestSupport {

// A new model, `frames` frames from a box centred on `from` to one centred
// on `to`; the caller owns it.
inline Kestrix::Model* MovingBoxModel(uint32_t frames, const Kestrix::Vector2& from, const Kestrix::Vector2& to) {
    auto* model = new Kestrix::Model();
    model->flags = Kestrix::Model::MorphAnimated;
    model->animationControl = std::make_unique<Kestrix::AnimationControl>(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        const float t = frames > 1 ? float(i) / float(frames - 1) : 0.0f;
        const Kestrix::Vector2 c = from * (1.0f - t) + to * t;
        Kestrix::BoundingBox box;
        Kestrix::BoundingBox::Set(box, Kestrix::Vector3(c.x - 1.0f, c.y - 1.0f, 0.0f),
                                  Kestrix::Vector3(c.x + 1.0f, c.y + 1.0f, 0.0f));
        model->frameBoxes.push_back(box);
    }
    return model;
}

}  // namespace TestSupport
