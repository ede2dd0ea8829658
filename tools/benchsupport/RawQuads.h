#pragma once
// The raw-OpenGL side of the benchmarks of a GUI frame (the HUD, the mahjong
// board): the quads the engine's frame draws (each window's picture, each
// glyph, each particle) drawn by a minimal loop of OpenGL calls on a context
// of its own, one texture page per material of the engine's frame, bound
// when it changes.

#include "tools/benchsupport/RawGLContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace BenchSupport {

struct RawQuad {
    // Lower left, lower right, upper left, upper right; screen units, y up.
    float corners[4][2] = {};
    float alpha = 1.0f;
    size_t page = 0;
};

class RawQuads {
public:
    RawQuads(uint32_t width, uint32_t height, size_t pages);

    bool IsReady() const { return gl_.IsReady(); }
    const std::string& Error() const { return gl_.Error(); }

    // Clear, draw every quad, present and wait for the GPU.
    void DrawFrame(const std::vector<RawQuad>& quads);

private:
    RawGLContext gl_;
};

}  // namespace BenchSupport
