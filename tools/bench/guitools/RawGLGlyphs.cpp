/*
 * Draws glyph quads in immediate mode, binding each page's texture once so that its quads share
 * one batch.
 */
#include "RawGLGlyphs.h"

#include <SDL_opengl.h>

namespace BenchSupport {

void RawGLGlyphs::DrawFrame(const std::vector<std::vector<GlyphQuad>>& quadsByPage) {
    gl_.Clear();
    for (size_t page = 0; page < quadsByPage.size() && page < gl_.TextureCount(); ++page) {
        gl_.BindTexture(page);
        glBegin(GL_QUADS);
        for (const GlyphQuad& q : quadsByPage[page]) {
            // Splits A8R8G8B8 into bytes: 0x80FF4000 gives red 255, green 64, blue 0, alpha 128.
            glColor4ub(GLubyte(q.color >> 16), GLubyte(q.color >> 8), GLubyte(q.color), GLubyte(q.color >> 24));
            // The lower edge y0 takes v1, because y runs up.
            glTexCoord2f(q.u0, q.v1);
            glVertex2f(q.x0, q.y0);
            glTexCoord2f(q.u1, q.v1);
            glVertex2f(q.x1, q.y0);
            glTexCoord2f(q.u1, q.v0);
            glVertex2f(q.x1, q.y1);
            glTexCoord2f(q.u0, q.v0);
            glVertex2f(q.x0, q.y1);
        }
        glEnd();
    }
    gl_.Present();
}

}  // namespace BenchSupport
