/*
 * Cuts a model's triangles down to a clip region's rectangle and leaves the result in the region's
 * output buffers. The rectangle is first carried into the model's own space, so vertices are
 * compared with it untransformed. Geometry whose corners all sit at 0 or 1 is clipped by moving
 * its vertices, which keeps its indices and primitive type; anything else is cut triangle by
 * triangle into the region's scratch vectors and comes out as a triangle list. The scratch vectors
 * and local corners live in the region, so they hold only the latest clip.
 */
#include "engine/graphics/ModelClipper.h"

#include "engine/core/math/MathHelpers.h"
#include "engine/core/math/Matrix4.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/VertexBuffer.h"

#include <cstring>

namespace Kestrix {

namespace {

// Vertices are copied as raw blocks of this size, which is only valid once ClipModelToRect has
// matched the buffer's stride against it.
constexpr uint32_t kStride = sizeof(ClipVertex);

// S + t (E - S) for everything but the colour, which stays S's.
ClipVertex Interpolate(const ClipVertex& s, const ClipVertex& e, float t) {
    ClipVertex r = s;
    r.position.x = (e.position.x - s.position.x) * t + s.position.x;
    r.position.y = (e.position.y - s.position.y) * t + s.position.y;
    r.position.z = s.position.z + t * (e.position.z - s.position.z);
    r.normal.x = s.normal.x + t * (e.normal.x - s.normal.x);
    r.normal.y = s.normal.y + t * (e.normal.y - s.normal.y);
    r.normal.z = s.normal.z + t * (e.normal.z - s.normal.z);
    r.u = s.u + t * (e.u - s.u);
    r.v = s.v + t * (e.v - s.v);
    return r;
}

// The rectangle's corners in the model's space. The rectangle is kept
// ordered, so a mirrored window still clips to the right area.
void ComputeLocalCorners(const Model& model, GUIClipRegion& region) {
    // With an x scale of -100 and no translation, world x from 10 to 50 becomes -0.1 to -0.5; the
    // per-axis Min and Max below turn that back into -0.5 to -0.1. The clipping code relies on
    // localMin not exceeding localMax.
    Matrix4 inverse = model.GetWorldMatrix();
    Matrix4::Invert(inverse);
    const Vector3 a = Matrix4::TransformPoint(inverse, region.box.worldMin);
    const Vector3 b = Matrix4::TransformPoint(inverse, region.box.worldMax);
    region.localMin = Vector3(Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z));
    region.localMax = Vector3(Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z));
}

// Tests only the first two floats of each vertex, so z is ignored and the vertex count is not
// required to be four. An empty buffer passes; one that has vertices but cannot be locked does
// not, and goes to the general path.
bool IsUnitQuad(VertexBuffer& vertices) {
    const uint32_t count = vertices.GetCount();
    const uint8_t* data = vertices.Lock(0, count);
    bool unit = data != nullptr || count == 0;
    for (uint32_t i = 0; unit && i < count; ++i) {
        float xy[2];
        std::memcpy(xy, data + static_cast<size_t>(i) * vertices.GetStride(), sizeof(xy));
        unit = (xy[0] == 0.0f || xy[0] == 1.0f) && (xy[1] == 0.0f || xy[1] == 1.0f);
    }
    vertices.Unlock();
    return unit;
}

// Keeps the vertex count and order, so the source's index layout and primitive type still fit the
// result.
void ClipUnitQuad(const Model& model, GUIClipRegion& region, VertexBuffer& vertices, IndexBuffer& indices) {
    RenderSystem* rs = RenderSystem::Get();
    region.outputPrimitiveType = model.primitiveType;
    ComputeLocalCorners(model, region);
    region.outputVertexBuffer.reset(rs->CreateVertexBuffer(vertices));
    region.outputIndexBuffer.reset(rs->CreateIndexBuffer(indices));

    VertexBuffer& out = *region.outputVertexBuffer;
    const uint32_t count = out.GetCount();
    uint8_t* data = out.Lock(0, count);
    if (!data) {
        // Unlock is called even when Lock gave no data, as in the other functions here. The
        // outputs stay set in that case.
        out.Unlock();
        return;
    }
    const Vector3& lo = region.localMin;
    const Vector3& hi = region.localMax;
    // The rectangle misses the quad only when both its edges lie strictly beyond the same side.
    // Merely touching a side is not a miss, but the clamping below then gives a quad of zero width
    // or height.
    const bool outside = (lo.x < 0.0f && hi.x < 0.0f) || (lo.x > 1.0f && hi.x > 1.0f) ||
                         (lo.y < 0.0f && hi.y < 0.0f) || (lo.y > 1.0f && hi.y > 1.0f);
    for (uint32_t i = 0; i < count; ++i) {
        ClipVertex v;
        uint8_t* record = data + static_cast<size_t>(i) * kStride;
        std::memcpy(&v, record, kStride);
        if (outside) {
            // All vertices collapse onto one x, y point, so the triangles have no area while the
            // buffer sizes stay unchanged.
            v.position.x = v.position.y = v.u = v.v = 0.0f;
        } else {
            // The original coordinates decide which side a vertex belongs to, since position is
            // overwritten below. With lo.x 0.25 and hi.x 0.75, a vertex at x 0, u 0 moves to 0.25
            // in both, and one at x 1, u 1 moves to 0.75 in both. Texture coordinates are clamped
            // against the same local edges as positions.
            const float x = v.position.x, y = v.position.y;
            if (x == 0.0f) {
                v.u = Max(lo.x, v.u);
                v.position.x = Max(lo.x, v.position.x);
            } else if (x == 1.0f) {
                v.u = Min(hi.x, v.u);
                v.position.x = Min(hi.x, v.position.x);
            }
            if (y == 0.0f) {
                v.v = Max(lo.y, v.v);
                v.position.y = Max(lo.y, v.position.y);
            } else if (y == 1.0f) {
                v.v = Min(hi.y, v.v);
                v.position.y = Min(hi.y, v.position.y);
            }
        }
        std::memcpy(record, &v, kStride);
    }
    out.Unlock();
}

void ClipGeneral(const Model& model, GUIClipRegion& region, VertexBuffer& vertices, IndexBuffer& indices) {
    RenderSystem* rs = RenderSystem::Get();
    // Clipped triangles are emitted one by one with three indices each, so even a strip source
    // ends up as a list.
    region.outputPrimitiveType = Model::PrimitiveList;
    ComputeLocalCorners(model, region);
    region.clippedVertices.clear();
    region.clippedIndices.clear();

    const uint32_t vertexCount = vertices.GetCount();
    const uint8_t* data = vertices.Lock(0, vertexCount);
    const uint32_t count = indices.GetCount();
    // A strip starts a triangle at each index, a list at every third. Five strip indices give
    // starts 0, 1 and 2. The strip's alternating winding needs no handling here because
    // ClipTriangle orders its output itself.
    const uint32_t step = model.primitiveType == Model::PrimitiveStrip ? 1 : 3;
    // Fewer than three indices make no triangle.
    for (uint32_t i = 0; data && count >= 3 && i < count - 2; i += step) {
        ClipVertex corner[3];
        bool valid = true;
        for (uint32_t k = 0; k < 3 && valid; ++k) {
            const uint32_t index = indices.GetIndex(i + k);
            // One index past the end of the vertices discards the whole triangle, before anything
            // is read through it.
            valid = index < vertexCount;
            if (valid) std::memcpy(&corner[k], data + static_cast<size_t>(index) * kStride, kStride);
        }
        if (valid) ClipTriangle(region, corner[0], corner[1], corner[2]);
    }
    vertices.Unlock();

    const uint32_t outVertices = static_cast<uint32_t>(region.clippedVertices.size());
    const uint32_t outIndices = static_cast<uint32_t>(region.clippedIndices.size());
    region.outputVertexBuffer.reset(rs->CreateVertexBuffer(1, 1, outVertices));
    region.outputIndexBuffer.reset(rs->CreateIndexBuffer(1, outIndices));
    if (outVertices > 0) {
        if (uint8_t* target = region.outputVertexBuffer->Lock(0, outVertices))
            std::memcpy(target, region.clippedVertices.data(), static_cast<size_t>(outVertices) * kStride);
        region.outputVertexBuffer->Unlock();
    }
    if (outIndices > 0) region.outputIndexBuffer->SetIndices(outIndices, region.clippedIndices.data());
}

}  // namespace

void ClipModelToRect(const Model& model, GUIClipRegion& region, VertexBuffer& vertices, IndexBuffer& indices) {
    // Outputs not taken by the model that asked for them are not left for
    // another model to pick up.
    region.outputVertexBuffer.reset();
    region.outputIndexBuffer.reset();
    // Both paths copy kStride bytes per vertex and use the render system without testing it, so
    // these checks must come first. A refused model leaves both outputs null.
    if (!vertices.HasColor() || vertices.GetStride() != kStride || !RenderSystem::Get()) return;
    if (IsUnitQuad(vertices))
        ClipUnitQuad(model, region, vertices, indices);
    else
        ClipGeneral(model, region, vertices, indices);
}

// Appends to the region's scratch vectors without clearing them, so triangles accumulate across
// calls. localMin and localMax must already be computed.
void ClipTriangle(GUIClipRegion& region, const ClipVertex& t0, const ClipVertex& t1, const ClipVertex& t2) {
    const float x0 = region.localMin.x, x1 = region.localMax.x;
    const float y0 = region.localMin.y, y1 = region.localMax.y;

    // The triangle is cut by each side in turn (left, top, right, bottom):
    // crossings come out in order along each edge, and the rectangle's corners
    // that the triangle covers appear where two cuts meet.
    // A convex polygon gains at most one vertex per cut; the room to spare
    // only matters for rounding on nearly degenerate triangles.
    constexpr uint32_t kRoom = 32;
    ClipVertex buffers[2][kRoom];
    ClipVertex* polygon = buffers[0];
    ClipVertex* next = buffers[1];
    polygon[0] = t0;
    polygon[1] = t1;
    polygon[2] = t2;
    uint32_t n = 3;
    for (int side = 0; side < 4 && n >= 3; ++side) {
        // Signed distance to the current side, positive inside. Zero counts as inside, so a vertex
        // lying on the border is kept.
        auto inside = [&](const ClipVertex& p) -> float {
            switch (side) {
                case 0: return p.position.x - x0;
                case 1: return y1 - p.position.y;
                case 2: return x1 - p.position.x;
                default: return p.position.y - y0;
            }
        };
        uint32_t m = 0;
        // One pass can write two vertices, hence the room test for m + 2.
        for (uint32_t k = 0; k < n && m + 2 <= kRoom; ++k) {
            const ClipVertex& s = polygon[k];
            const ClipVertex& e = polygon[(k + 1) % n];
            const float hs = inside(s), he = inside(e);
            if (hs >= 0.0f) next[m++] = s;
            // Needs strictly opposite signs: a vertex on the border is not emitted twice, and the
            // divisor cannot be zero. For hs -1 and he 3 the crossing lies at t = 0.25 from s.
            if ((hs < 0.0f && he > 0.0f) || (hs > 0.0f && he < 0.0f)) next[m++] = Interpolate(s, e, hs / (hs - he));
        }
        std::swap(polygon, next);
        n = m;
    }
    // Triangles wholly outside, or reduced to a point or an edge, add nothing.
    if (n < 3) return;

    const uint32_t base = static_cast<uint32_t>(region.clippedVertices.size());
    region.clippedVertices.push_back(polygon[0]);
    region.clippedVertices.push_back(polygon[1]);
    const Vector3& p0 = polygon[0].position;
    // The convex polygon becomes a fan around its first vertex: n vertices are stored once and
    // shared by n - 2 triangles, so five vertices give nine indices.
    for (uint32_t j = 1; j + 1 < n; ++j) {
        region.clippedVertices.push_back(polygon[j + 1]);
        const float ax = polygon[j].position.x - p0.x, ay = polygon[j].position.y - p0.y;
        const float bx = polygon[j + 1].position.x - p0.x, by = polygon[j + 1].position.y - p0.y;
        const float cross = ax * by - ay * bx;
        region.clippedIndices.push_back(base);
        // The sign of the cross product picks the index order, so each triangle with area ends up
        // with a positive cross product in local x and y, whatever the source's winding was.
        if (cross > 0.0f) {
            region.clippedIndices.push_back(base + j);
            region.clippedIndices.push_back(base + j + 1);
        } else {
            region.clippedIndices.push_back(base + j + 1);
            region.clippedIndices.push_back(base + j);
        }
    }
}

// Finds where the segment from start to end crosses the one from sideStart to sideEnd, in x and y
// only. Touching or parallel segments count as no crossing, and out is then left unwritten.
bool IntersectEdges(const ClipVertex& end, const Vector3& sideEnd, ClipVertex& out, const Vector3& sideStart,
                    const ClipVertex& start) {
    const Vector3& a = sideStart;
    const Vector3& b = sideEnd;
    const Vector3& s = start.position;
    const Vector3& e = end.position;

    const float ldx = a.y - b.y;
    const float ldy = b.x - a.x;
    const float lc = a.x * ldx + a.y * ldy;
    const float he = ldx * e.x + ldy * e.y - lc;
    const float hs = ldx * s.x + ldy * s.y - lc;
    // he and hs measure the segment's ends against the side's line; a product of zero or more
    // means they do not lie strictly on opposite sides.
    if (he * hs >= 0.0f) return false;

    const float kdx = -(e.y - s.y);
    const float kdy = e.x - s.x;
    const float kc = s.x * kdx + s.y * kdy;
    const float kb = kdx * b.x + kdy * b.y - kc;
    const float ka = kdx * a.x + kdy * a.y - kc;
    // The same test with the roles exchanged, since the side's line extends beyond the side
    // itself.
    if (kb * ka >= 0.0f) return false;

    // For start (0, 0), end (4, 0) and a side from (1, -1) to (1, 1), hs is 2 and he is -6, so t
    // is 0.25 and the crossing falls at x 1.
    out = Interpolate(start, end, hs / (hs - he));
    return true;
}

}  // namespace Kestrix
