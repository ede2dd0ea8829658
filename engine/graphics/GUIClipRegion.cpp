/*
 * Defines the region's members that need the complete buffer types, which the header only
 * declares.
 */
#include "engine/graphics/GUIClipRegion.h"

#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VertexBuffer.h"

namespace Kestrix {

GUIClipRegion::GUIClipRegion() = default;

GUIClipRegion::~GUIClipRegion() = default;

// Moving leaves the member null, so a second call returns null.
std::unique_ptr<VertexBuffer> GUIClipRegion::TakeOutputVertexBuffer() { return std::move(outputVertexBuffer); }

std::unique_ptr<IndexBuffer> GUIClipRegion::TakeOutputIndexBuffer() { return std::move(outputIndexBuffer); }

}  // namespace Kestrix
