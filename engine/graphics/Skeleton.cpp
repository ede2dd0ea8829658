/*
 * Poses the skeleton by blending two keyframes from one flat float array. Update first checks that
 * both frames fit the array, then turns each bone's blended translation, rotation and scale into
 * matrices. The position matrix moves the bone's box, and the boxes of the non-auxiliary bones are
 * merged into the skeleton's bounds.
 */
#include "engine/graphics/Skeleton.h"

namespace Kestrix {

Skeleton::Skeleton(uint16_t count) : boneCount(count), bones(count) {
    BoundingBox::Set(boundingBox, Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f));
}

void Skeleton::Update(const float* keyframes, size_t keyframeCount, uint32_t frameA, uint32_t frameB,
                      float t) {
    // With 3 bones a frame takes 30 floats, so bone 1 of frame 2 starts at float 70 and the array
    // needs at least 90.
    const size_t frameFloats = size_t(boneCount) * KeyframeFloats;
    // Frames the model does not have would read past its keyframes.
    if (keyframes == nullptr || (size_t(frameA) + 1) * frameFloats > keyframeCount ||
        (size_t(frameB) + 1) * frameFloats > keyframeCount)
        return;

    // The extents start inverted so that the first counted box replaces them.
    Vector3 minimum(100000.0f, 100000.0f, 100000.0f);
    Vector3 maximum(-100000.0f, -100000.0f, -100000.0f);
    // At t = 0.25, values 2 and 6 blend to 2 * 0.75 + 6 * 0.25 = 3.
    const float s = 1.0f - t;
    for (size_t i = 0; i < bones.size() && i < boneCount; ++i) {
        Bone& bone = bones[i];
        const float* a = keyframes + size_t(frameA) * frameFloats + i * KeyframeFloats;
        const float* b = keyframes + size_t(frameB) * frameFloats + i * KeyframeFloats;
        bone.currentTranslation = Vector3(a[0] * s + b[0] * t, a[1] * s + b[1] * t, a[2] * s + b[2] * t);
        bone.currentRotation =
            Quaternion::Lerp(Quaternion(a[3], a[4], a[5], a[6]), Quaternion(b[3], b[4], b[5], b[6]), t);
        bone.currentScale = Vector3(a[7] * s + b[7] * t, a[8] * s + b[8] * t, a[9] * s + b[9] * t);

        // The base pose is combined with the keyframe's, so keyframes hold offsets from it.
        bone.rotationMatrix = QuaternionToMatrix(Quaternion::Multiply(bone.baseRotation, bone.currentRotation));
        bone.translationMatrix = Matrix4::Translation(bone.baseTranslation + bone.currentTranslation);
        bone.scaleMatrix = Matrix4();
        bone.scaleMatrix.m[0] = bone.currentScale.x;
        bone.scaleMatrix.m[5] = bone.currentScale.y;
        bone.scaleMatrix.m[10] = bone.currentScale.z;
        bone.pivotMatrix = Matrix4::Translation(bone.pivot);

        const Matrix4 rsp =
            Matrix4::Multiply(bone.rotationMatrix, Matrix4::Multiply(bone.scaleMatrix, bone.pivotMatrix));
        // Taken before the bone's translation joins the product; only positionMatrix includes
        // that.
        bone.normalMatrix = rsp;
        bone.positionMatrix = Matrix4::Multiply(bone.translationMatrix, rsp);
        bone.box.transform = bone.positionMatrix;
        BoundingBox::Update(bone.box, true);

        // Skipped only after posing, so the matrices and box of an auxiliary bone stay current.
        if (bone.auxiliary) continue;
        const Vector3& lo = bone.box.worldMin;
        const Vector3& hi = bone.box.worldMax;
        if (lo.x < minimum.x) minimum.x = lo.x;
        if (lo.y < minimum.y) minimum.y = lo.y;
        if (lo.z < minimum.z) minimum.z = lo.z;
        if (hi.x > maximum.x) maximum.x = hi.x;
        if (hi.y > maximum.y) maximum.y = hi.y;
        if (hi.z > maximum.z) maximum.z = hi.z;
    }
    BoundingBox::Set(boundingBox, minimum, maximum);
}

}  // namespace Kestrix
