/*
 * Derives six planes from a camera's matrices and tests bounding spheres against them. Update must
 * run before IsBoxVisible gives a meaningful answer, and it raises the revision only when a plane
 * differs.
 */
#include "engine/graphics/Frustum.h"

namespace Kestrix {

void Frustum::Update(const Matrix4& projection, const Matrix4& view) {
    Matrix4 m = Matrix4::Multiply(view, projection);
    // Column k of the combined matrix: elements k, 4 + k, 8 + k, 12 + k.
    auto plane = [&m](int column, float sign) {
        Plane p;
        p.a = m[3] + sign * m[column];
        p.b = m[7] + sign * m[4 + column];
        p.c = m[11] + sign * m[8 + column];
        p.d = m[15] + sign * m[12 + column];
        // Unit normals make Distance a true length, which IsBoxVisible compares with a radius.
        p.Normalize();
        return p;
    };
    std::array<Plane, 6> next;
    next[Right] = plane(0, -1.0f);
    next[Left] = plane(0, 1.0f);
    next[Bottom] = plane(1, 1.0f);
    next[Top] = plane(1, -1.0f);
    next[Far] = plane(2, -1.0f);
    next[Near] = plane(2, 1.0f);
    for (size_t i = 0; i < next.size(); ++i) {
        const Plane& a = next[i];
        const Plane& b = planes[i];
        if (a.a != b.a || a.b != b.b || a.c != b.c || a.d != b.d) {
            planes = next;
            ++revision;
            return;
        }
    }
}

bool Frustum::IsBoxVisible(const BoundingBox& box) const {
    if (box.radius < 0.001f)
        return false;
    // The planes face inwards, so a sphere wholly behind one is outside. Near the volume's edges a
    // box may pass without touching it.
    for (const Plane& p : planes)
        if (p.Distance(box.centre.x, box.centre.y, box.centre.z) <= -box.radius)
            return false;
    return true;
}

}  // namespace Kestrix
