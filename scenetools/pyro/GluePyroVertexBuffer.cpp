/*
 * Converts the kit's quads into vertices the engine can draw. The constructor allocates the system
 * block and both engine buffers and writes the indices once, as they depend only on the quad
 * count. After the kit has filled the block, CopyVertices rewrites the engine vertices from it,
 * reordering corners, scaling alpha and flipping v. The block itself is left unchanged, so it can
 * be converted again with another alpha.
 */
#include "scenetools/pyro/GluePyroVertexBuffer.h"

#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/VertexBuffer.h"

#include <cstring>

namespace SceneTools {

namespace {

// The engine vertex a kit corner goes to: the engine draws each quad as the
// triangles (0, 1, 2) and (2, 1, 3).
constexpr uint32_t kEngineCorner[4] = {0, 2, 3, 1};
// A buffer larger than this is not a particle buffer but a damaged request.
constexpr uint64_t kMaxBlockBytes = 256u * 1024u * 1024u;

}  // namespace

// At least one whole quad is required. The product is taken in 64 bits because 65536 vertices of
// 65536 bytes would wrap to 0 in 32 bits and pass the limit.
bool PyroVertexBuffer::IsAcceptable(uint32_t count, uint32_t vertexStride) {
    return count >= 4 && vertexStride >= sizeof(PyroParticles::CPyroVertex) &&
           uint64_t(count) * vertexStride <= kMaxBlockBytes;
}

PyroVertexBuffer::PyroVertexBuffer(uint32_t vertexStride, uint32_t count, uint32_t vertexFormat)
    : block(size_t(count) * vertexStride), stride(vertexStride), vertexCount(count), format(vertexFormat) {
    Kestrix::RenderSystem* renderSystem = Kestrix::RenderSystem::Get();
    // Vertices beyond the last whole quad get no indices: a count of 10 gives 2 quads and 12
    // indices.
    const uint32_t quads = count / 4;
    vertices.reset(renderSystem->CreateVertexBuffer(1, 1, count));
    indices.reset(renderSystem->CreateIndexBuffer(1, quads * 6));
    std::vector<uint32_t> list(size_t(quads) * 6);
    for (uint32_t i = 0; i < quads; ++i) {
        const uint32_t base = 4 * i;
        // Quad 1 has base 4 and gets 4, 5, 6, 6, 5, 7.
        const uint32_t quad[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
        std::memcpy(&list[size_t(i) * 6], quad, sizeof(quad));
    }
    indices->SetIndices(uint32_t(list.size()), list.data());
}

PyroVertexBuffer::~PyroVertexBuffer() = default;

void PyroVertexBuffer::CopyVertices(float alpha, uint32_t quadCount) {
    if (quadCount > GetQuadCount()) quadCount = GetQuadCount();
    if (quadCount == 0) return;
    // Written as a negation so that NaN, which fails every comparison, also becomes 0.
    if (!(alpha > 0.0f)) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    // Locks only the vertices about to be written; if the lock fails, the engine buffer keeps its
    // old contents.
    uint8_t* out = vertices->Lock(0, quadCount * 4);
    if (out == nullptr) return;
    const uint32_t outStride = vertices->GetStride();
    const uint32_t texCoords = vertices->TexCoordOffset();
    for (uint32_t quad = 0; quad < quadCount; ++quad) {
        for (uint32_t corner = 0; corner < 4; ++corner) {
            PyroParticles::CPyroVertex in;
            // The stride may be larger than the kit's vertex, so each record is found by stride
            // and only its leading 28 bytes are read.
            std::memcpy(&in, block.data() + size_t(quad * 4 + corner) * stride, sizeof(in));
            // In quad 2, the kit's corner 1 (top right) goes to vertex 8 + 2 = 10. The index
            // pattern then draws top left, bottom left, top right, and top right, bottom left,
            // bottom right.
            uint8_t* v = out + size_t(quad * 4 + kEngineCorner[corner]) * outStride;
            // The kit's z and rhw are dropped; every vertex lies at depth 0.
            const float position[3] = {in.x, in.y, 0.0f};
            std::memcpy(v, position, sizeof(position));
            // An alpha byte of 255 at 0.5 gives 127. The clamp above keeps the result within a
            // byte, so the shift loses nothing.
            const uint32_t a = uint32_t(float(in.colour >> 24) * alpha);
            const uint32_t colour = (in.colour & 0x00FFFFFFu) | (a << 24);
            std::memcpy(v + Kestrix::VertexBuffer::ColorOffset, &colour, sizeof(colour));
            // The kit's v runs down its picture, the engine's up its texture,
            // whose top rows hold the picture.
            const float uv[2] = {in.u, 1.0f - in.v};
            std::memcpy(v + texCoords, uv, sizeof(uv));
        }
    }
    vertices->Unlock();
}

}  // namespace SceneTools
