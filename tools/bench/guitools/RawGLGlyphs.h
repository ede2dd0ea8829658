#pragma once
// The raw-OpenGL side of the text benchmark: glyph quads drawn by a minimal
// loop of OpenGL calls on a context of its own, one batch per glyph page.

#include "tools/benchsupport/RawGLContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace BenchSupport {

struct GlyphQuad {
    float x0, y0, x1, y1;  // screen units, y up
    float u0, v0, u1, v1;
    uint32_t color;  // A8R8G8B8
};

class RawGLGlyphs {
public:
    // One texture per page, filtered (or not) as the page says and clamped
    // like a font's material.
    RawGLGlyphs(uint32_t width, uint32_t height, const std::vector<RawGLPage>& pages)
        : gl_("raw glyphs", width, height, pages) {}

    bool IsReady() const { return gl_.IsReady(); }
    const std::string& Error() const { return gl_.Error(); }

    // Clear, draw each page's quads, present and wait for the GPU.
    void DrawFrame(const std::vector<std::vector<GlyphQuad>>& quadsByPage);

private:
    RawGLContext gl_;
};

}  // namespace BenchSupport
