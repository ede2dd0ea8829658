/*
 * Builds, combines and inverts 4x4 matrices. Multiply and Invert gather their results in local
 * storage first, which lets RotateZ assign the product back to its own operand and Invert
 * overwrite its input. The builders start from the identity that a default Matrix4 holds and fill
 * in just the elements that differ. AxisAngleToMatrix depends on Vector3::SetLength for the unit
 * axis its formula needs.
 */
#include "engine/core/math/Matrix4.h"

#include <cmath>

namespace Kestrix {

Matrix4 Matrix4::Multiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            // Row of a against column of b: for translations by 5 and 2 along x, element 3 becomes
            // 1 * 2 + 5 * 1 = 7.
            for (int k = 0; k < 4; ++k) sum += a.m[row * 4 + k] * b.m[k * 4 + col];
            r.m[row * 4 + col] = sum;
        }
    }
    return r;
}

Matrix4 Matrix4::Translation(const Vector3& v)
{
    Matrix4 r;
    r.m[3] = v.x;
    r.m[7] = v.y;
    r.m[11] = v.z;
    return r;
}

void Matrix4::RotateZ(Matrix4& m, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix4 rz;
    rz.m[0] = c;
    rz.m[1] = -s;
    rz.m[4] = s;
    rz.m[5] = c;
    // With rz on the right the turn acts before whatever m already did, so the translation in m
    // keeps its value.
    m = Multiply(m, rz);
}

void Matrix4::Transpose(Matrix4& m)
{
    for (int row = 0; row < 4; ++row) {
        // Starting right of the diagonal swaps each pair once; starting at 0 would swap each pair
        // twice and change nothing.
        for (int col = row + 1; col < 4; ++col) {
            const float t = m.m[row * 4 + col];
            m.m[row * 4 + col] = m.m[col * 4 + row];
            m.m[col * 4 + row] = t;
        }
    }
}

void Matrix4::Copy(Matrix4& destination, const Matrix4& source)
{
    for (int i = 0; i < 16; ++i) destination.m[i] = source.m[i];
}

bool Matrix4::NearlyEqual(const Matrix4& a, const Matrix4& b)
{
    for (int i = 0; i < 16; ++i) {
        // A difference equal to the tolerance still passes as equal here, whereas ColorDiffers
        // counts it as a change.
        if (std::fabs(a.m[i] - b.m[i]) > 0.0001f) return false;
    }
    return true;
}

Vector3 Matrix4::TransformPoint(const Matrix4& m, const Vector3& p)
{
    const float* e = m.m;
    // The point is taken to have w = 1, so the translation elements are added in full.
    return Vector3(e[0] * p.x + e[1] * p.y + e[2] * p.z + e[3],
                   e[4] * p.x + e[5] * p.y + e[6] * p.z + e[7],
                   e[8] * p.x + e[9] * p.y + e[10] * p.z + e[11]);
}

void Matrix4::Invert(Matrix4& matrix)
{
    const float* m = matrix.m;
    // Each cofactor reads many input elements, so writing into matrix before all sixteen are done
    // would spoil the later ones.
    float inv[16];

    // Each entry is the signed 3x3 minor of the transposed position: inv[1] (row 0, column 1)
    // leaves out row 1 and column 0 of the input. A change to one index must keep that pattern.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
             m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
             m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
              m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
              m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // First column of the input against the first row of the adjugate.
    const float det = m[0] * inv[0] + m[4] * inv[1] + m[8] * inv[2] + m[12] * inv[3];
    // Scaling by 2 on three axes gives det = 8 and inv[0] = 4, so element 0 becomes 4 * 0.125 =
    // 0.5.
    const float k = 1.0f / det;
    for (int i = 0; i < 16; ++i) matrix.m[i] = inv[i] * k;
}

void AxisAngleToMatrix(Vector3 axis, float angle, Matrix4& matrix)
{
    // The axis is a by-value copy, so the caller's vector keeps its length. It must not be zero:
    // SetLength would leave it zero, and the matrix would scale by cos(angle) instead of rotating.
    Vector3::SetLength(axis, 1.0f);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    // Clears any old translation and bottom row, because the lines below write just the upper 3x3
    // part.
    matrix = Matrix4();
    // For the axis (0, 0, 1) this gives c, -s, s, c in the upper left and c + t = 1 in element 10,
    // the same turn as RotateZ.
    matrix.m[0] = c + x * x * t;
    matrix.m[1] = x * y * t - z * s;
    matrix.m[2] = x * z * t + y * s;
    matrix.m[4] = x * y * t + z * s;
    matrix.m[5] = c + y * y * t;
    matrix.m[6] = y * z * t - x * s;
    matrix.m[8] = x * z * t - y * s;
    matrix.m[9] = y * z * t + x * s;
    matrix.m[10] = c + z * z * t;
}

}  // namespace Kestrix
