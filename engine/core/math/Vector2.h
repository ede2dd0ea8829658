#pragma once
// Two-component single-precision vector: positions and sizes in 2D.

#include "engine/core/math/Point.h"

namespace Kestrix {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float px, float py) : x(px), y(py) {}

    static float Length(const Vector2& v);
    static float LengthSquared(const Vector2& v);
    // Leaves vectors shorter than the tolerance alone, so a zero vector stays zero.
    static void SetLength(Vector2& v, float length);
    // t is not limited to 0..1.
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    // Truncates toward zero.
    static Point ToPoint(const Vector2& v);
    static bool AllLess(const Vector2& a, const Vector2& b);

    Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float k) { x *= k; y *= k; return *this; }
};

inline Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
inline Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
inline Vector2 operator-(const Vector2& a) { return Vector2(-a.x, -a.y); }
inline Vector2 operator*(Vector2 a, float k) { return a *= k; }
inline Vector2 operator*(float k, Vector2 a) { return a *= k; }

}  // namespace Kestrix
