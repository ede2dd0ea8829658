/*
 * Measures and rescales 3D vectors.
 */
#include "engine/core/math/Vector3.h"

#include <cmath>

namespace Kestrix {

float Vector3::Length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

float Vector3::LengthSquared(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

void Vector3::SetLength(Vector3& v, float length)
{
    // (0, 0, 8) set to length 2 gives k = 4, and dividing by it yields (0, 0, 2).
    const float k = Length(v) / length;
    if (std::fabs(k) < 0.0001f) return;
    v.x /= k;
    v.y /= k;
    v.z /= k;
}

}  // namespace Kestrix
