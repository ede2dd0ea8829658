#pragma once
// The bones of a skinned model, posed from keyframes: each bone's position and
// normal matrices, and the box around the posed bones.

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestrix {

struct Bone {
    // Posed like the others but left out of the skeleton's bounds.
    bool auxiliary = false;
    std::string name;
    BoundingBox box;
    // Carried from the model file unchanged.
    uint16_t fileValue0 = 0;
    uint16_t fileValue1 = 0;
    Vector3 pivot;
    Quaternion currentRotation;
    Quaternion baseRotation;
    Vector3 currentTranslation;
    Vector3 baseTranslation;
    Vector3 currentScale{1.0f, 1.0f, 1.0f};
    Matrix4 pivotMatrix;
    Matrix4 translationMatrix;
    Matrix4 rotationMatrix;
    Matrix4 scaleMatrix;
    Matrix4 normalMatrix;
    Matrix4 positionMatrix;
};

class Skeleton {
public:
    // Floats per bone in one keyframe: translation 3, rotation 4, scale 3.
    static constexpr uint32_t KeyframeFloats = 10;

    explicit Skeleton(uint16_t boneCount);
    Skeleton(const Skeleton&) = default;
    Skeleton& operator=(const Skeleton&) = default;
    virtual ~Skeleton() = default;

    // Poses every bone between frames a and b at blend t. `keyframes` holds
    // frame by frame, bone by bone, ten floats each; `keyframeCount` is the
    // number of floats, and frames beyond it pose nothing.
    void Update(const float* keyframes, size_t keyframeCount, uint32_t frameA, uint32_t frameB, float t);
    void Update(const std::vector<float>& keyframes, uint32_t frameA, uint32_t frameB, float t) {
        Update(keyframes.data(), keyframes.size(), frameA, frameB, t);
    }

    uint16_t boneCount = 0;
    std::vector<Bone> bones;
    BoundingBox boundingBox;
};

}  // namespace Kestrix
