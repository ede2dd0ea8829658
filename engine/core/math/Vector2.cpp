/*
 * Measures, rescales, blends and converts 2D vectors.
 */
#include "engine/core/math/Vector2.h"

#include <cmath>

namespace Kestrix {

float Vector2::Length(const Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float Vector2::LengthSquared(const Vector2& v) { return v.x * v.x + v.y * v.y; }

void Vector2::SetLength(Vector2& v, float length)
{
    // k is present length over wanted length: (3, 4) set to 10 gives k = 0.5 and ends as (6, 8).
    const float k = Length(v) / length;
    // The tolerance applies to this ratio, not to the length itself.
    if (std::fabs(k) < 0.0001f) return;
    v.x /= k;
    v.y /= k;
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t)
{
    const float s = 1.0f - t;
    return Vector2(a.x * s + b.x * t, a.y * s + b.y * t);
}

Point Vector2::ToPoint(const Vector2& v)
{
    return Point(static_cast<int32_t>(v.x), static_cast<int32_t>(v.y));
}

bool Vector2::AllLess(const Vector2& a, const Vector2& b) { return a.x < b.x && a.y < b.y; }

}  // namespace Kestrix
