/*
 * Makes one small patterned page per material and draws each quad as its own four-vertex strip.
 * The texture is bound again only when the page differs from the previous quad's, so the order of
 * the quads decides the number of binds.
 */
#include "tools/benchsupport/RawQuads.h"

#include <SDL_opengl.h>

namespace BenchSupport {

namespace {

constexpr uint32_t kPageSide = 64;

// A page of its own colour for each material, so every change binds anew.
std::vector<RawGLPage> Pages(size_t count) {
    std::vector<RawGLPage> pages;
    for (size_t i = 0; i < count; ++i) {
        RawGLPage page{kPageSide, kPageSide, std::vector<uint8_t>(kPageSide * kPageSide * 4, 255), true};
        // Page 2, for example, gets red 80, green 195 and blue 255; texels 0, 7, 14 and so on get
        // alpha 96, the others 255.
        for (size_t t = 0; t < page.pixels.size(); t += 4) {
            page.pixels[t] = uint8_t(40 * i);
            page.pixels[t + 1] = uint8_t(255 - 30 * i);
            page.pixels[t + 3] = uint8_t(((t / 4) % 7) ? 255 : 96);
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

}  // namespace

RawQuads::RawQuads(uint32_t width, uint32_t height, size_t pages) : gl_("raw quads", width, height, Pages(pages)) {}

void RawQuads::DrawFrame(const std::vector<RawQuad>& quads) {
    gl_.Clear();
    // No page has this index, so the first quad binds its texture.
    size_t bound = size_t(-1);
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const RawQuad& q : quads) {
        if (q.page != bound) {
            gl_.BindTexture(q.page);
            bound = q.page;
        }
        glBegin(GL_TRIANGLE_STRIP);
        glColor4f(1.0f, 1.0f, 1.0f, q.alpha);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2f(uv[k][0], uv[k][1]);
            glVertex3f(q.corners[k][0], q.corners[k][1], 0.0f);
        }
        glEnd();
    }
    gl_.Present();
}

}  // namespace BenchSupport
