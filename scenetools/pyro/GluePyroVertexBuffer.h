#pragma once
// A vertex buffer of the kit: a block in system memory that the kit fills
// with its vertices, and the engine vertex and index buffers the quads are
// drawn from after conversion.

#include "scenetools/pyro/IDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kestrix {
class IndexBuffer;
class VertexBuffer;
}  // namespace Kestrix

namespace SceneTools {

class PyroVertexBuffer : public PyroParticles::IVertexBuffer {
public:
    // Whether a buffer of this shape can be made: the stride must hold a kit
    // vertex.
    static bool IsAcceptable(uint32_t vertexCount, uint32_t stride);

    // The shape must be acceptable; needs a render system.
    PyroVertexBuffer(uint32_t stride, uint32_t vertexCount, uint32_t format);
    ~PyroVertexBuffer() override;

    void* GetBuffer() override { return block.data(); }

    // Converts the first `quadCount` quads into the engine buffer: the kit's
    // corners 0, 1, 2, 3 become the engine's 0, 2, 3, 1, and each colour's
    // alpha byte is multiplied by `alpha` (truncated).
    void CopyVertices(float alpha, uint32_t quadCount);
    void CopyVertices(float alpha) { CopyVertices(alpha, GetQuadCount()); }

    uint32_t GetQuadCount() const { return vertexCount / 4; }
    uint32_t GetStride() const { return stride; }
    uint32_t GetFormat() const { return format; }
    Kestrix::VertexBuffer* GetVertices() const { return vertices.get(); }
    Kestrix::IndexBuffer* GetIndices() const { return indices.get(); }

private:
    std::vector<uint8_t> block;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t format = 0;
    std::unique_ptr<Kestrix::VertexBuffer> vertices;
    std::unique_ptr<Kestrix::IndexBuffer> indices;
};

}  // namespace SceneTools
