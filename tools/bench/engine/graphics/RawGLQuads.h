#pragma once
// The raw-OpenGL side of the sprite benchmark: the same textured, blended
// quads drawn by a minimal loop of OpenGL calls on a context of its own, as
// the yardstick for the engine's models and draw lists.

#include "tools/benchsupport/RawGLContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace BenchSupport {

struct QuadPlacement {
    float x = 0.0f;  // lower-left corner, screen units with y up
    float y = 0.0f;
    float size = 64.0f;
    uint32_t color = 0xFFFFFFFFu;  // A8R8G8B8
};

class RawGLQuads {
public:
    // One texture of `textureSize` x `textureSize` RGBA pixels (row 0 first),
    // sampled linearly from its one level and clamped, as the engine's sprite
    // material samples its texture.
    RawGLQuads(uint32_t width, uint32_t height, uint32_t textureSize, const std::vector<uint8_t>& rgba);

    bool IsReady() const { return gl_.IsReady(); }
    const std::string& Error() const { return gl_.Error(); }

    // Clear, draw every quad, present and wait for the GPU.
    void DrawFrame(const std::vector<QuadPlacement>& quads);

private:
    uint32_t textureSize_ = 0;
    RawGLContext gl_;
};

}  // namespace BenchSupport
