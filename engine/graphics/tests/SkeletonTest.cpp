#include "engine/graphics/Skeleton.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kestrix;

namespace {

// One keyframe record: translation, rotation, scale.
void PutKey(std::vector<float>& keys, Vector3 t, Quaternion q, Vector3 s) {
    const float record[10] = {t.x, t.y, t.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z};
    keys.insert(keys.end(), record, record + 10);
}

void ExpectPoint(const Vector3& p, float x, float y, float z) {
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_NEAR(p.y, y, 1e-4f);
    EXPECT_NEAR(p.z, z, 1e-4f);
}

}  // namespace

TEST(SkeletonTest, PosesBonesBetweenKeyframes) {
    Skeleton skeleton(2);
    EXPECT_FLOAT_EQ(skeleton.boundingBox.localMin.x, -0.5f);
    EXPECT_FLOAT_EQ(skeleton.boundingBox.localMax.z, 0.5f);
    for (Bone& bone : skeleton.bones) BoundingBox::Set(bone.box, Vector3(-1, -1, -1), Vector3(1, 1, 1));
    skeleton.bones[1].pivot = Vector3(1, 0, 0);
    skeleton.bones[1].auxiliary = true;

    const float half = std::sqrt(0.5f);
    std::vector<float> keys;
    // Frame 0: bone 0 at the origin; bone 1 turned a quarter about z.
    PutKey(keys, Vector3(0, 0, 0), Quaternion(0, 0, 0, 1), Vector3(1, 1, 1));
    PutKey(keys, Vector3(0, 0, 0), Quaternion(0, 0, half, half), Vector3(1, 1, 1));
    // Frame 1: bone 0 moved by 10 on x and scaled by 3.
    PutKey(keys, Vector3(10, 0, 0), Quaternion(0, 0, 0, 1), Vector3(3, 3, 3));
    PutKey(keys, Vector3(0, 0, 0), Quaternion(0, 0, half, half), Vector3(1, 1, 1));

    skeleton.Update(keys, 0, 1, 0.5f);
    const Bone& b0 = skeleton.bones[0];
    ExpectPoint(b0.currentTranslation, 5, 0, 0);
    ExpectPoint(b0.currentScale, 2, 2, 2);
    ExpectPoint(Matrix4::TransformPoint(b0.positionMatrix, Vector3(1, 0, 0)), 7, 0, 0);
    ExpectPoint(Matrix4::TransformPoint(b0.normalMatrix, Vector3(1, 0, 0)), 2, 0, 0);
    // The pivot applies first, then the rotation: (0, 0, 0) + pivot (1, 0, 0) turns to (0, 1, 0).
    ExpectPoint(Matrix4::TransformPoint(skeleton.bones[1].positionMatrix, Vector3(0, 0, 0)), 0, 1, 0);
    // The auxiliary bone is left out of the bounds.
    ExpectPoint(skeleton.boundingBox.localMin, 3, -2, -2);
    ExpectPoint(skeleton.boundingBox.localMax, 7, 2, 2);

    // A frame the keyframes do not hold poses nothing.
    skeleton.Update(keys, 0, 2, 0.5f);
    ExpectPoint(skeleton.bones[0].currentTranslation, 5, 0, 0);
}

TEST(SkeletonTest, AllAuxiliaryBonesLeaveTheInvertedBox) {
    Skeleton skeleton(1);
    skeleton.bones[0].auxiliary = true;
    std::vector<float> keys;
    PutKey(keys, Vector3(0, 0, 0), Quaternion(0, 0, 0, 1), Vector3(1, 1, 1));
    skeleton.Update(keys, 0, 0, 0.0f);
    ExpectPoint(skeleton.boundingBox.localMin, 100000, 100000, 100000);
    ExpectPoint(skeleton.boundingBox.localMax, -100000, -100000, -100000);

    Skeleton copy(skeleton);
    EXPECT_TRUE(copy.bones[0].auxiliary);
    EXPECT_FLOAT_EQ(copy.boundingBox.localMin.x, 100000.0f);
}
