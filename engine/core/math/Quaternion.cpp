/*
 * Blends, chains and converts rotations. Lerp can return a quaternion shorter than 1, and
 * QuaternionToMatrix makes up for it by dividing by the squared length, so a blend can be
 * converted directly.
 */
#include "engine/core/math/Quaternion.h"

namespace Kestrix {

Quaternion Quaternion::Lerp(const Quaternion& from, const Quaternion& to, float t)
{
    Quaternion target = to;
    const float dot = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
    // A quaternion and its negation describe the same rotation; a negative dot product means the
    // negated one is nearer.
    if (dot < 0.0f) target = Quaternion(-to.x, -to.y, -to.z, -to.w);
    const float s = 1.0f - t;
    return Quaternion(from.x * s + target.x * t, from.y * s + target.y * t,
                      from.z * s + target.z * t, from.w * s + target.w * t);
}

Quaternion Quaternion::Multiply(const Quaternion& p, const Quaternion& q)
{
    return Quaternion(p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
                      p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
                      p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w,
                      p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z);
}

Matrix4 QuaternionToMatrix(const Quaternion& q)
{
    // At least one component must be non-zero. For (0, 0, 2, 0) s is 0.5, so elements 0 and 5
    // become -1: a half turn about z.
    const float s = 2.0f / (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    Matrix4 r;
    r.m[0] = 1.0f - s * (q.y * q.y + q.z * q.z);
    r.m[1] = s * (q.x * q.y - q.w * q.z);
    r.m[2] = s * (q.x * q.z + q.w * q.y);
    r.m[4] = s * (q.x * q.y + q.w * q.z);
    r.m[5] = 1.0f - s * (q.x * q.x + q.z * q.z);
    r.m[6] = s * (q.y * q.z - q.w * q.x);
    r.m[8] = s * (q.x * q.z - q.w * q.y);
    r.m[9] = s * (q.y * q.z + q.w * q.x);
    r.m[10] = 1.0f - s * (q.x * q.x + q.y * q.y);
    return r;
}

}  // namespace Kestrix
