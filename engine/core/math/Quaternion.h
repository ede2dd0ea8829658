#pragma once
// Rotation as x, y, z, w; (0, 0, 0, 1) is no rotation.

#include "engine/core/math/Matrix4.h"

namespace Kestrix {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    Quaternion() = default;
    Quaternion(float px, float py, float pz, float pw) : x(px), y(py), z(pz), w(pw) {}

    // Blend along the shorter way, not normalised (the matrix conversion scales).
    static Quaternion Lerp(const Quaternion& from, const Quaternion& to, float t);
    // Hamilton product p x q.
    static Quaternion Multiply(const Quaternion& p, const Quaternion& q);
};

// The quaternion need not have length 1.
Matrix4 QuaternionToMatrix(const Quaternion& q);

}  // namespace Kestrix
