#pragma once
// A rectangle that GUI models are cut to every frame (a scroll area's view).
// The region makes new output buffers at every clipping; the model that asked
// takes them over, so no two models ever hold the same buffers.

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kestrix {

class IndexBuffer;
class VertexBuffer;

// One 36-byte vertex: position, normal, packed colour, u, v.
struct ClipVertex {
    Vector3 position;
    Vector3 normal;
    uint32_t color = 0;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(ClipVertex) == 36, "a clip vertex is one 36-byte vertex record");

struct GUIClipRegion {
    GUIClipRegion();
    ~GUIClipRegion();
    GUIClipRegion(const GUIClipRegion&) = delete;
    GUIClipRegion& operator=(const GUIClipRegion&) = delete;

    VertexBuffer* GetOutputVertexBuffer() const { return outputVertexBuffer.get(); }
    IndexBuffer* GetOutputIndexBuffer() const { return outputIndexBuffer.get(); }
    // Hands the last outputs over; the region keeps nothing of them.
    std::unique_ptr<VertexBuffer> TakeOutputVertexBuffer();
    std::unique_ptr<IndexBuffer> TakeOutputIndexBuffer();

    // World minimum and maximum are the rectangle's corners (x and y).
    BoundingBox box;
    std::vector<ClipVertex> clippedVertices;
    std::vector<uint32_t> clippedIndices;
    std::unique_ptr<VertexBuffer> outputVertexBuffer;
    std::unique_ptr<IndexBuffer> outputIndexBuffer;
    // The rectangle's corners in the space of the model being clipped.
    Vector3 localMin;
    Vector3 localMax;
    // 1 strip, 0 list.
    uint32_t outputPrimitiveType = 0;
};

}  // namespace Kestrix
