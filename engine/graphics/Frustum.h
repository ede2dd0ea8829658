#pragma once
// The six planes of a camera's view volume, for culling boxes.

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Matrix4.h"
#include "engine/graphics/Plane.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Kestrix {

class Frustum {
public:
    enum PlaneIndex { Right = 0, Left, Bottom, Top, Far, Near };

    // Both matrices in the row-vector arrangement.
    void Update(const Matrix4& projection, const Matrix4& view);
    bool IsBoxVisible(const BoundingBox& box) const;
    // Counts the updates that moved a plane, so that a culling result can be
    // kept while the view stands still.
    uint64_t GetRevision() const { return revision; }

    const Plane& GetPlane(int index) const { return planes[static_cast<size_t>(index)]; }

private:
    std::array<Plane, 6> planes;
    uint64_t revision = 0;
};

}  // namespace Kestrix
