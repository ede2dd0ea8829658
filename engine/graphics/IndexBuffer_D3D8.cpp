/*
 * Constructs device index buffers, either empty or as a copy.
 */
#include "engine/graphics/IndexBuffer_D3D8.h"

namespace Kestrix {

IndexBuffer_D3D8::IndexBuffer_D3D8(uint32_t usageFlag, uint32_t indexCount) : IndexBuffer(usageFlag, indexCount) {}

// Starts with no indices, as CopyFrom replaces the layout and data but keeps this usage.
IndexBuffer_D3D8::IndexBuffer_D3D8(uint32_t usageFlag, const IndexBuffer& source) : IndexBuffer(usageFlag, 0) {
    CopyFrom(source);
}

}  // namespace Kestrix
