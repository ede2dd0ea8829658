#pragma once
// The raw-OpenGL side of the particle benchmark: the particles' quads sent
// as one batch of immediate-mode quads, the least a program can do to show
// them.

#include "tools/bench/engine/graphics/RawGLQuads.h"

#include <cstdint>
#include <vector>

namespace BenchSupport {

// Draws every quad on the current context with its bound texture of
// `textureSize` x `textureSize` texels, sampled half a texel in as the
// engine's materials sample.
void DrawQuadBatch(const std::vector<QuadPlacement>& quads, uint32_t textureSize);

}  // namespace BenchSupport
