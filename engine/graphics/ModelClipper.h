#pragma once
// Cutting models to a GUI clip rectangle in the model's own space: unit quads
// (GUI windows) by moving their corners and texture coordinates inward, any
// other coloured mesh triangle by triangle.

#include "engine/graphics/GUIClipRegion.h"

namespace Kestrix {

class IndexBuffer;
class Model;
class VertexBuffer;

// Fills the region's outputs for the model from its source buffers. Buffers
// without vertex colours are left alone (the outputs are then empty).
void ClipModelToRect(const Model& model, GUIClipRegion& region, VertexBuffer& vertices, IndexBuffer& indices);

// Appends the part of the triangle inside the region's local rectangle as a
// fan of counter-clockwise triangles. Rectangle corners the triangle covers
// are kept; a vertex on a side counts as inside.
void ClipTriangle(GUIClipRegion& region, const ClipVertex& t0, const ClipVertex& t1, const ClipVertex& t2);

// Whether the triangle edge start->end strictly crosses the clip side
// sideStart->sideEnd; `out` then gets the vertex where it does (attributes
// interpolated, colour of the edge's start). Touching is no crossing.
bool IntersectEdges(const ClipVertex& end, const Vector3& sideEnd, ClipVertex& out, const Vector3& sideStart,
                    const ClipVertex& start);

}  // namespace Kestrix
