#pragma once
// The index buffer of the platform device: indices stay in system memory.

#include "engine/graphics/IndexBuffer.h"

namespace Kestrix {

class IndexBuffer_D3D8 : public IndexBuffer {
public:
    IndexBuffer_D3D8(uint32_t usage, uint32_t capacity);
    IndexBuffer_D3D8(uint32_t usage, const IndexBuffer& source);

    void Use() override {}

private:
    void* deviceBuffer = nullptr;  // never made: draws read system memory
};

}  // namespace Kestrix
