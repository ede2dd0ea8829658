#pragma once
// The raw-OpenGL side of the text benchmark: glyph quads drawn by a minimal
// loop of OpenGL calls on a context of its own, one batch per glyph page. No
// GL or SDL type shows here, so the engine-side benchmark sees neither.

#include <cstdint>
#include <string>
#include <vector>

namespace BenchSupport {

struct GlyphPage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // four bytes a texel
    bool filter = true;
};

struct GlyphQuad {
    float x0, y0, x1, y1;  // screen units, y up
    float u0, v0, u1, v1;
    uint32_t color;  // A8R8G8B8
};

class RawGLGlyphs {
public:
    // A hidden window with its own context and one texture per page, filtered
    // (or not) as the page says and clamped like a font's material.
    RawGLGlyphs(uint32_t width, uint32_t height, const std::vector<GlyphPage>& pages);
    ~RawGLGlyphs();
    RawGLGlyphs(const RawGLGlyphs&) = delete;
    RawGLGlyphs& operator=(const RawGLGlyphs&) = delete;

    bool IsReady() const { return ready_; }
    const std::string& Error() const { return error_; }

    // Clear, draw each page's quads, present and wait for the GPU.
    void DrawFrame(const std::vector<std::vector<GlyphQuad>>& quadsByPage);

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::vector<unsigned> textures_;
    bool videoStarted_ = false;
    bool ready_ = false;
    std::string error_;
};

// Waits until the GL context current on this thread has finished its work.
void FinishGlyphContext();

}  // namespace BenchSupport
