#pragma once
// 4x4 single-precision matrix stored row by row (element i is row i / 4,
// column i % 4). Matrices act on column vectors, so the translation sits in
// elements 3, 7 and 11, and in A x B applied to a point B acts first.

#include "engine/core/math/Vector3.h"

namespace Kestrix {

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    Matrix4() = default;

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }

    static Matrix4 Identity() { return Matrix4(); }
    // a x b, formed apart from both operands.
    static Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
    static Matrix4 Translation(const Vector3& v);
    // m becomes m x Rz: column vectors turn from the x axis toward the y axis.
    static void RotateZ(Matrix4& m, float angle);
    static void Transpose(Matrix4& m);
    static void Copy(Matrix4& destination, const Matrix4& source);
    static bool NearlyEqual(const Matrix4& a, const Matrix4& b);
    // Ignores the bottom row; nothing is divided by w.
    static Vector3 TransformPoint(const Matrix4& m, const Vector3& p);
    // General inverse through the adjugate; a singular matrix is not detected.
    static void Invert(Matrix4& m);
};

inline Matrix4 operator*(const Matrix4& a, const Matrix4& b) { return Matrix4::Multiply(a, b); }

// Rotation by angle (radians) about axis, which is first scaled to length 1;
// the rest of matrix becomes identity.
void AxisAngleToMatrix(Vector3 axis, float angle, Matrix4& matrix);

}  // namespace Kestrix
