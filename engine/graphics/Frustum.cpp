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
        p.Normalize();
        return p;
    };
    planes[Right] = plane(0, -1.0f);
    planes[Left] = plane(0, 1.0f);
    planes[Bottom] = plane(1, 1.0f);
    planes[Top] = plane(1, -1.0f);
    planes[Far] = plane(2, -1.0f);
    planes[Near] = plane(2, 1.0f);
}

bool Frustum::IsBoxVisible(const BoundingBox& box) const {
    if (box.radius < 0.001f)
        return false;
    for (const Plane& p : planes)
        if (p.Distance(box.centre.x, box.centre.y, box.centre.z) <= -box.radius)
            return false;
    return true;
}

}  // namespace Kestrix
