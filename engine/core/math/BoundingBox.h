#pragma once
// The box record of models, GUI windows, labels, bones and particle systems:
// a local box, its transform, and the world box derived from them.

#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector3.h"

namespace Kestrix {

struct BoundingBox {
    Vector3 localMin;
    Vector3 localMax;
    Matrix4 transform;
    // Identity after an update without transform; otherwise left to its users.
    Matrix4 secondMatrix;
    Vector3 worldMin;
    Vector3 worldMax;
    Vector3 centre;
    Vector3 halfSize;
    float radius = 0.0f;

    // Sets the local corners and updates without transform.
    static void Set(BoundingBox& box, const Vector3& minimum, const Vector3& maximum);
    static void Update(BoundingBox& box, bool withTransform);
    static void Assign(BoundingBox& target, const BoundingBox& source);
};

}  // namespace Kestrix
