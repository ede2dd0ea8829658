#pragma once
// The raw-OpenGL side of the particle benchmark: the particles' quads drawn
// as one batch of immediate-mode quads on a context of its own, the least
// a program can do to show them.

#include "engine/graphics/bench/RawGLQuads.h"

#include <cstdint>
#include <string>
#include <vector>

namespace BenchSupport {

class RawGLParticles {
public:
    // One texture of `textureSize` x `textureSize` RGBA pixels, sampled
    // linearly and clamped, as the particle material samples it.
    RawGLParticles(uint32_t width, uint32_t height, uint32_t textureSize, const std::vector<uint8_t>& rgba);

    bool IsReady() const { return gl_.IsReady(); }
    const std::string& Error() const { return gl_.Error(); }

    // Clear, draw every quad in one batch, present and wait for the GPU.
    void DrawFrame(const std::vector<QuadPlacement>& quads);

private:
    uint32_t textureSize_ = 0;
    RawGLContext gl_;
};

}  // namespace BenchSupport
