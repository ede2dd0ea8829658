/*
 * Pins down the conventions and numeric results of the scalar, vector, rectangle, matrix,
 * quaternion, colour and bounding box helpers. Matrices are stored row by row with the translation
 * at indices 3, 7 and 11, and the right-hand operand of a product acts first. Quaternion and
 * axis-angle results are checked against RotateZ, and the box tests build on the same matrices, so
 * a change of matrix convention shows up in several tests at once.
 */
#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/MathHelpers.h"
#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kestrix;

namespace {

const float kPi = 3.14159265358979f;

// The tolerance is absolute, not relative: it allows rounding near 1 but next to nothing at large
// coordinates.
void ExpectVec2(const Vector2& v, float x, float y)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
}

void ExpectVec3(const Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

}  // namespace

TEST(MathScalars, ClampMinMax)
{
    struct { float in, out; } clampCases[] = {{-0.5f, 0.0f}, {1.5f, 1.0f}, {0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : clampCases) EXPECT_EQ(Clamp01(c.in), c.out) << c.in;

    EXPECT_EQ(Max(1, 2), 2);
    EXPECT_EQ(Min(1, 2), 1);
    // Equal arguments give the second one: visible with signed zeros.
    EXPECT_TRUE(std::signbit(Max(0.0f, -0.0f)));
    EXPECT_TRUE(std::signbit(Min(0.0f, -0.0f)));
    // Swapping the arguments flips the sign, so position decides and not the sign itself.
    // EXPECT_EQ could not show this, since 0.0f == -0.0f holds.
    EXPECT_FALSE(std::signbit(Max(-0.0f, 0.0f)));
    EXPECT_EQ(Abs(-2.5f), 2.5f);
    EXPECT_NEAR(Sin(kPi / 2), 1.0f, 1e-6f);
    EXPECT_NEAR(Cos(kPi), -1.0f, 1e-6f);
}

TEST(MathVector2, LengthAndSetLength)
{
    EXPECT_EQ(Vector2::Length(Vector2(3, 4)), 5.0f);
    EXPECT_EQ(Vector2::LengthSquared(Vector2(3, 4)), 25.0f);

    Vector2 v(3, 4);
    Vector2::SetLength(v, 10);
    ExpectVec2(v, 6, 8);

    // A zero vector has no direction to scale along; it must stay zero instead of turning into NaN
    // through a division by its length.
    Vector2 zero(0, 0);
    Vector2::SetLength(zero, 1);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
}

TEST(MathVector2, LerpToPointAllLess)
{
    const Vector2 a(1, 2), b(5, -3);
    ExpectVec2(Vector2::Lerp(a, b, 0), 1, 2);
    ExpectVec2(Vector2::Lerp(a, b, 1), 5, -3);
    // The factor is not clamped: 2 runs past b to 1 + 2 * 4 = 9 and 2 + 2 * -5 = -8.
    ExpectVec2(Vector2::Lerp(a, b, 2), 2 * 5 - 1, 2 * -3 - 2);
    ExpectVec2(Vector2::Lerp(a, b, 0.5f), 3, -0.5f);

    // Converts by dropping the fraction, so -1.7 gives -1; rounding down would give -2.
    EXPECT_EQ(Vector2::ToPoint(Vector2(-1.7f, 2.9f)), Point(-1, 2));

    // The comparison is strict and must hold for both components; one equal pair is enough to fail
    // it.
    EXPECT_FALSE(Vector2::AllLess(Vector2(1, 1), Vector2(1, 2)));
    EXPECT_FALSE(Vector2::AllLess(Vector2(1, 2), Vector2(2, 2)));
    EXPECT_TRUE(Vector2::AllLess(Vector2(0, 1), Vector2(1, 2)));
}

TEST(MathVector3, SetLength)
{
    Vector3 zero;
    Vector3::SetLength(zero, 1);
    ExpectVec3(zero, 0, 0, 0);

    Vector3 v(3, 0, 4);
    Vector3::SetLength(v, 1);
    ExpectVec3(v, 0.6f, 0, 0.8f);
}

TEST(MathRect, KeepsCornerOrder)
{
    // The corners are not sorted. Size is corner2 minus corner1, so it goes negative here, and the
    // half size with it, while the centre is still the midpoint.
    const Rect r(Vector2(2, 2), Vector2(0, 0));
    ExpectVec2(r.corner1, 2, 2);
    ExpectVec2(r.corner2, 0, 0);
    ExpectVec2(r.size, -2, -2);
    ExpectVec2(r.halfSize, -1, -1);
    ExpectVec2(r.centre, 1, 1);
    // Five Vector2 fields of two floats each, with no padding or extra members.
    static_assert(sizeof(Rect) == 10 * sizeof(float), "ten floats");
}

TEST(MathMatrix4, MultiplyOrderAndTransform)
{
    // B acts first in A x B: translate then rotate differs from rotate then translate.
    Matrix4 rot;
    Matrix4::RotateZ(rot, kPi / 2);
    const Matrix4 t = Matrix4::Translation(Vector3(10, 0, 0));
    // The point goes to (11, 0, 0) and is then turned to (0, 11, 0). In the other order it turns
    // to (0, 1, 0) first and moves to (10, 1, 0).
    ExpectVec3(Matrix4::TransformPoint(Matrix4::Multiply(rot, t), Vector3(1, 0, 0)), 0, 11, 0);
    ExpectVec3(Matrix4::TransformPoint(Matrix4::Multiply(t, rot), Vector3(1, 0, 0)), 10, 1, 0);

    ExpectVec3(Matrix4::TransformPoint(t, Vector3(1, 2, 3)), 11, 2, 3);
    ExpectVec3(Matrix4::TransformPoint(rot, Vector3(1, 0, 0)), 0, 1, 0);

    // The product may replace an operand.
    Matrix4 a = t;
    a = Matrix4::Multiply(a, a);
    ExpectVec3(Matrix4::TransformPoint(a, Vector3()), 20, 0, 0);

    // The bottom row is ignored by TransformPoint.
    Matrix4 p;
    // A divide by the bottom row would use 7 * 1 + 5 = 12 and shrink the point to a twelfth.
    p[15] = 5;
    p[12] = 7;
    ExpectVec3(Matrix4::TransformPoint(p, Vector3(1, 1, 1)), 1, 1, 1);
}

TEST(MathMatrix4, TransposeCopyInvert)
{
    Matrix4 m;
    // Each element holds its own index, 4 * row + column, so the checks can name where a value
    // came from: index 11 is row 2, column 3, and must receive 14 from row 3, column 2.
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i);
    Matrix4::Transpose(m);
    EXPECT_EQ(m[1], 4.0f);
    EXPECT_EQ(m[4], 1.0f);
    EXPECT_EQ(m[11], 14.0f);
    Matrix4 c;
    // The destination comes first, as in BoundingBox::Assign below.
    Matrix4::Copy(c, m);
    EXPECT_TRUE(Matrix4::NearlyEqual(c, m));

    Matrix4 inv = Matrix4::Translation(Vector3(10, 0, 0));
    Matrix4::Invert(inv);
    EXPECT_TRUE(Matrix4::NearlyEqual(inv, Matrix4::Translation(Vector3(-10, 0, 0))));

    // A general affine matrix times its inverse is the identity.
    Matrix4 g;
    AxisAngleToMatrix(Vector3(1, 2, 3), 0.7f, g);
    // Set after the rotation is built, so that building it cannot overwrite them. Doubling g[0] as
    // well means the upper 3x3 part is no pure rotation, and an inverse that merely transposed it
    // would fail.
    g[3] = 4;
    g[7] = -2;
    g[11] = 9;
    g[0] *= 2;
    Matrix4 gi = g;
    Matrix4::Invert(gi);
    EXPECT_TRUE(Matrix4::NearlyEqual(Matrix4::Multiply(g, gi), Matrix4()));
    EXPECT_TRUE(Matrix4::NearlyEqual(Matrix4::Multiply(gi, g), Matrix4()));
}

TEST(MathMatrix4, ToleranceBoundaries)
{
    // From zero the difference is exactly the tolerance.
    Matrix4 z1, z2;
    // A default matrix is the identity with 1 at index 5; starting from 0 avoids the rounding that
    // 1 + 0.0001 would bring.
    z1[5] = 0.0f;
    z2[5] = 0.0001f;
    EXPECT_TRUE(Matrix4::NearlyEqual(z1, z2));
    // The two tests treat the boundary differently: a gap of exactly 0.0001 still counts as nearly
    // equal for matrices but already as different for colours.
    EXPECT_TRUE(ColorDiffers(Color(0, 0, 0, 0), Color(0, 0, 0.0001f, 0)));
    z2[5] = 0.00011f;
    EXPECT_FALSE(Matrix4::NearlyEqual(z1, z2));
    EXPECT_FALSE(ColorDiffers(Color(1, 1, 1, 1), Color(1, 1, 1, 1.00009f)));
}

TEST(MathQuaternion, ToMatrix)
{
    // The quaternion has length 2, and that length must not turn up as a scale in the matrix.
    EXPECT_TRUE(Matrix4::NearlyEqual(QuaternionToMatrix(Quaternion(0, 0, 0, 2)), Matrix4()));

    for (float theta : {0.3f, 1.0f, kPi / 2, 2.5f}) {
        Matrix4 rz;
        Matrix4::RotateZ(rz, theta);
        // Components run x, y, z, w and carry half the angle: a quarter turn uses the sine and
        // cosine of pi / 4.
        const Quaternion q(0, 0, std::sin(theta / 2), std::cos(theta / 2));
        EXPECT_TRUE(Matrix4::NearlyEqual(QuaternionToMatrix(q), rz)) << theta;

        Matrix4 aa;
        // The axis has length 5, so it has to be normalised inside the call.
        AxisAngleToMatrix(Vector3(0, 0, 5), theta, aa);
        EXPECT_TRUE(Matrix4::NearlyEqual(aa, rz)) << theta;
    }

    // The product of two quarter turns about z is a half turn.
    const float h = std::sqrt(0.5f);
    // z becomes 2 * h * h = 1 and w becomes h * h - h * h = 0, which is a half turn.
    const Quaternion q = Quaternion::Multiply(Quaternion(0, 0, h, h), Quaternion(0, 0, h, h));
    Matrix4 half;
    Matrix4::RotateZ(half, kPi);
    EXPECT_TRUE(Matrix4::NearlyEqual(QuaternionToMatrix(q), half));

    // The blend takes the shorter way: -q is the same rotation as q.
    const Quaternion b = Quaternion::Lerp(Quaternion(0, 0, 0, 1), Quaternion(0, 0, 0, -1), 0.5f);
    // A plain average of 1 and -1 would give w = 0, which is no rotation at all.
    EXPECT_NEAR(b.w, 1.0f, 1e-6f);
}

TEST(MathBoundingBox, UpdateWithAndWithoutTransform)
{
    BoundingBox box;
    BoundingBox::Set(box, Vector3(-1, -1, -1), Vector3(1, 1, 1));
    ExpectVec3(box.centre, 0, 0, 0);
    ExpectVec3(box.halfSize, 1, 1, 1);
    // The radius is the length of the half size, so the sphere reaches the corners.
    EXPECT_NEAR(box.radius, std::sqrt(3.0f), 1e-6f);

    box.transform = Matrix4::Translation(Vector3(10, 0, 0));
    BoundingBox::Update(box, true);
    ExpectVec3(box.worldMin, 9, -1, -1);
    ExpectVec3(box.worldMax, 11, 1, 1);
    ExpectVec3(box.centre, 10, 0, 0);

    // A rotated box grows to hold all eight corners.
    Matrix4::RotateZ(box.transform, kPi / 4);
    BoundingBox::Update(box, true);
    // The 10 survives because RotateZ leaves the translation in place. The corner (-1, 1) turns to
    // x = -sqrt(2) and the corner (-1, -1) to y = -sqrt(2).
    ExpectVec3(box.worldMin, 10 - std::sqrt(2.0f), -std::sqrt(2.0f), -1);

    BoundingBox copy;
    BoundingBox::Assign(copy, box);
    EXPECT_TRUE(Matrix4::NearlyEqual(copy.transform, box.transform));
    ExpectVec3(copy.worldMax, box.worldMax.x, box.worldMax.y, box.worldMax.z);

    // Without transform the matrices are reset.
    box.secondMatrix = Matrix4::Translation(Vector3(1, 1, 1));
    // Passing false discards both matrices, so a transform the caller still needs has to be saved
    // first.
    BoundingBox::Update(box, false);
    EXPECT_TRUE(Matrix4::NearlyEqual(box.transform, Matrix4()));
    EXPECT_TRUE(Matrix4::NearlyEqual(box.secondMatrix, Matrix4()));
}

TEST(MathBoundingBox, FarFromOriginKeepsTrueExtents)
{
    BoundingBox box;
    BoundingBox::Set(box, Vector3(0, 0, 0), Vector3(1, 1, 1));
    // The box lies far out on both sides of zero, so a search for the extents that started from a
    // fixed bound such as 100000 would return that bound. Floats near 200000 are 1/64 apart, so
    // ExpectVec3 accepts only the exact values here.
    box.transform = Matrix4::Translation(Vector3(200000, -300000, 0));
    BoundingBox::Update(box, true);
    ExpectVec3(box.worldMin, 200000, -300000, 0);
    ExpectVec3(box.worldMax, 200001, -299999, 1);
}
