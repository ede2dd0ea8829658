/*
 * Ties a vertex buffer to one render system and selects the vertex format matching its layout,
 * with or without colour; without a render system, Use does nothing.
 */
#include "engine/graphics/VertexBuffer_D3D8.h"

#include "engine/graphics/RenderSystem_D3D8.h"

namespace Kestrix {

VertexBuffer_D3D8::VertexBuffer_D3D8(RenderSystem_D3D8* owner, uint32_t usageFlag, uint32_t withColor,
                                     uint32_t vertexCount)
    : VertexBuffer(usageFlag, withColor, vertexCount), renderSystem(owner) {}

void VertexBuffer_D3D8::Use() {
    if (!renderSystem)
        return;
    renderSystem->UseVertexFormat(hasColor ? Platform::VertexFormat::PositionNormalColorTex
                                           : Platform::VertexFormat::PositionNormalTex);
}

}  // namespace Kestrix
