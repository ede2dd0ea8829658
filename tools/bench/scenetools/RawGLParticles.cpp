/*
 * Sends all the quads inside one glBegin/glEnd pair, setting the colour once per quad and changing
 * no other state.
 */
#include "RawGLParticles.h"

#include <SDL_opengl.h>

namespace BenchSupport {

void DrawQuadBatch(const std::vector<QuadPlacement>& quads, uint32_t textureSize) {
    const float u0 = 0.5f / static_cast<float>(textureSize), v0 = -0.5f / static_cast<float>(textureSize);
    glBegin(GL_QUADS);
    for (const QuadPlacement& q : quads) {
        // The colour is packed with alpha in the top byte: 0x80FF4020 gives red 255, green 64,
        // blue 32 and alpha 128.
        glColor4ub(GLubyte(q.color >> 16), GLubyte(q.color >> 8), GLubyte(q.color), GLubyte(q.color >> 24));
        glTexCoord2f(u0, v0);
        glVertex2f(q.x, q.y);
        glTexCoord2f(u0 + 1.0f, v0);
        glVertex2f(q.x + q.size, q.y);
        glTexCoord2f(u0 + 1.0f, v0 + 1.0f);
        glVertex2f(q.x + q.size, q.y + q.size);
        glTexCoord2f(u0, v0 + 1.0f);
        glVertex2f(q.x, q.y + q.size);
    }
    glEnd();
}

}  // namespace BenchSupport
