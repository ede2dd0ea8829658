/*
 * Draws each frame as one clear, one immediate-mode quad per placement and one present, all
 * through the context held in gl_. The constructor hands that context a single square texture
 * page, so DrawFrame needs only the page's side to work out texture coordinates.
 */
#include "RawGLQuads.h"

#include <SDL_opengl.h>

namespace BenchSupport {

RawGLQuads::RawGLQuads(uint32_t width, uint32_t height, uint32_t textureSize, const std::vector<uint8_t>& rgba)
    : textureSize_(textureSize), gl_("raw", width, height, {RawGLPage{textureSize, textureSize, rgba, true}}) {}

void RawGLQuads::DrawFrame(const std::vector<QuadPlacement>& quads) {
    gl_.Clear();
    // The engine's materials sample half a texel in, and so does this loop.
    const float u0 = 0.5f / static_cast<float>(textureSize_), v0 = -0.5f / static_cast<float>(textureSize_);
    for (const QuadPlacement& q : quads) {
        // Alpha sits in the top byte: 0xC0112233 unpacks to r 0x11, g 0x22, b 0x33, a 0xC0.
        const GLubyte r = GLubyte(q.color >> 16), g = GLubyte(q.color >> 8), b = GLubyte(q.color),
                      a = GLubyte(q.color >> 24);
        glBegin(GL_TRIANGLE_STRIP);
        glColor4ub(r, g, b, a);
        glTexCoord2f(u0, v0);
        glVertex3f(q.x, q.y, 0.0f);
        glTexCoord2f(u0 + 1.0f, v0);
        glVertex3f(q.x + q.size, q.y, 0.0f);
        glTexCoord2f(u0, v0 + 1.0f);
        glVertex3f(q.x, q.y + q.size, 0.0f);
        glTexCoord2f(u0 + 1.0f, v0 + 1.0f);
        glVertex3f(q.x + q.size, q.y + q.size, 0.0f);
        glEnd();
    }
    gl_.Present();
}

}  // namespace BenchSupport
