#pragma once
// Models' vertices written as the tests lay them out, and the quad a GUI
// window draws with; header-only, so the benchmarks draw the same quads.

#include "engine/core/math/Matrix4.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/VertexBuffer.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace ModelTests {

using namespace Kestrix;

struct Vertex36 {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u, v;
};

// Writes a model's vertices (as many as given) into its own vertex buffer.
inline void WriteVertices(Model* model, const std::vector<Vertex36>& vertices) {
    VertexBuffer* buffer = model->GetActiveVertexBuffer();
    uint8_t* data = buffer->Lock(0, static_cast<uint32_t>(vertices.size()));
    for (size_t i = 0; i < vertices.size(); ++i) {
        uint8_t* target = data + i * buffer->GetStride();
        std::memcpy(target, &vertices[i], 24);
        if (buffer->HasColor()) std::memcpy(target + 24, &vertices[i].color, 4);
        std::memcpy(target + buffer->TexCoordOffset(), &vertices[i].u, 8);
    }
    buffer->Unlock();
}

// A GUI window's quad: a triangle strip over the unit square placed at
// (x, y) with size (w, h) at depth z, in the second list, drawn through
// `camera` with the material (the default one when null).
inline Model* WindowQuad(ModelManager& models, const ShaderDescriptor* material, Camera* camera, float x, float y,
                         float w, float h, float z, uint32_t color) {
    Model* model = models.CreateModel(
        4, 4, Model::StaticMesh | Model::VertexColors | Model::SecondList | Model::FixedDepth | Model::Visible,
        material, camera, false, false);
    WriteVertices(model, {{1, 0, 0, 0, 0, 1, color, 1, 0},
                          {1, 1, 0, 0, 0, 1, color, 1, 1},
                          {0, 0, 0, 0, 0, 1, color, 0, 0},
                          {0, 1, 0, 0, 0, 1, color, 0, 1}});
    const uint32_t strip[4] = {0, 1, 2, 3};
    model->GetIndexBuffer()->SetIndices(4, strip);
    Matrix4 placement;
    placement[0] = w;
    placement[5] = h;
    placement[3] = x;
    placement[7] = y;
    placement[11] = z;
    model->ApplyTransform(placement);
    model->ComputeBoundingBox(model->boundingBox);
    model->boundingBox.transform = model->transform;
    BoundingBox::Update(model->boundingBox, true);
    model->depth = -z;
    return model;
}

}  // namespace ModelTests
