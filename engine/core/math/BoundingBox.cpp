/*
 * Derives a world box from a local one. Set stores the local corners and passes on to Update,
 * which either copies them or encloses all eight transformed corners, then computes half size,
 * centre and radius from the world corners. Code that changes localMin, localMax or transform
 * directly has to call Update again to refresh the derived fields.
 */
#include "engine/core/math/BoundingBox.h"

#include "engine/core/math/MathHelpers.h"

namespace Kestrix {

void BoundingBox::Set(BoundingBox& box, const Vector3& minimum, const Vector3& maximum)
{
    box.localMin = minimum;
    box.localMax = maximum;
    Update(box, false);
}

void BoundingBox::Update(BoundingBox& box, bool withTransform)
{
    if (withTransform) {
        // The world box starts from the first corner rather than from fixed
        // far values, so boxes far from the origin keep their true extents.
        for (int i = 0; i < 8; ++i) {
            // The bits of i pick the corner: i = 5 (binary 101) takes maximum x, minimum y and
            // maximum z.
            const Vector3 corner((i & 1) ? box.localMax.x : box.localMin.x,
                                 (i & 2) ? box.localMax.y : box.localMin.y,
                                 (i & 4) ? box.localMax.z : box.localMin.z);
            const Vector3 p = Matrix4::TransformPoint(box.transform, corner);
            if (i == 0) {
                box.worldMin = p;
                box.worldMax = p;
                continue;
            }
            box.worldMin = Vector3(Min(box.worldMin.x, p.x), Min(box.worldMin.y, p.y),
                                   Min(box.worldMin.z, p.z));
            box.worldMax = Vector3(Max(box.worldMax.x, p.x), Max(box.worldMax.y, p.y),
                                   Max(box.worldMax.z, p.z));
        }
    } else {
        // A transform stored earlier is lost here, so write it after Set, not before.
        box.transform = Matrix4();
        box.secondMatrix = Matrix4();
        box.worldMin = box.localMin;
        box.worldMax = box.localMax;
    }
    box.halfSize = (box.worldMax - box.worldMin) * 0.5f;
    box.centre = box.worldMin + box.halfSize;
    box.radius = Vector3::Length(box.halfSize);
}

void BoundingBox::Assign(BoundingBox& target, const BoundingBox& source) { target = source; }

}  // namespace Kestrix
