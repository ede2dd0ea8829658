#pragma once
// The vertex buffer of the platform device: geometry stays in system memory.

#include "engine/graphics/VertexBuffer.h"

namespace Kestrix {

class RenderSystem_D3D8;

class VertexBuffer_D3D8 : public VertexBuffer {
public:
    VertexBuffer_D3D8(RenderSystem_D3D8* renderSystem, uint32_t usage, uint32_t hasColor, uint32_t count);

    void Use() override;

private:
    RenderSystem_D3D8* renderSystem;
    void* deviceBuffer = nullptr;  // never made: draws read system memory
};

}  // namespace Kestrix
