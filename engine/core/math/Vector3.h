/*
 * Gives 3D vectors component-wise arithmetic. The binary operators take one operand by value and
 * run the compound operator on that copy, so the caller's vectors stay unchanged.
 */
#pragma once
// Three-component single-precision vector.

namespace Kestrix {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    Vector3(float px, float py, float pz) : x(px), y(py), z(pz) {}

    static float Length(const Vector3& v);
    // Saves the square root; compare the result with a squared limit, so 9 for a distance of 3.
    static float LengthSquared(const Vector3& v);
    // Leaves vectors shorter than the tolerance alone, so a zero vector stays zero.
    static void SetLength(Vector3& v, float length);

    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float k) { x *= k; y *= k; z *= k; return *this; }
};

inline Vector3 operator+(Vector3 a, const Vector3& b) { return a += b; }
inline Vector3 operator-(Vector3 a, const Vector3& b) { return a -= b; }
inline Vector3 operator-(const Vector3& a) { return Vector3(-a.x, -a.y, -a.z); }
inline Vector3 operator*(Vector3 a, float k) { return a *= k; }
inline Vector3 operator*(float k, Vector3 a) { return a *= k; }

}  // namespace Kestrix
