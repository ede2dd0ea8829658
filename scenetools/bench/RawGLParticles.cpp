/*
 * Draws the benchmark's particles as textured quads in a single immediate-mode batch, between
 * clearing the context and presenting it.
 */
#include "RawGLParticles.h"

#include <SDL_opengl.h>

namespace BenchSupport {

RawGLParticles::RawGLParticles(uint32_t width, uint32_t height, uint32_t textureSize,
                               const std::vector<uint8_t>& rgba)
    : textureSize_(textureSize), gl_("raw", width, height, {RawGLPage{textureSize, textureSize, rgba, true}}) {}

void RawGLParticles::DrawFrame(const std::vector<QuadPlacement>& quads) {
    gl_.Clear();
    // Half a texel in, as the engine's materials sample.
    const float u0 = 0.5f / static_cast<float>(textureSize_), v0 = -0.5f / static_cast<float>(textureSize_);
    glBegin(GL_QUADS);
    for (const QuadPlacement& q : quads) {
        // The colour is packed with alpha in the top byte, then red, green and blue: 0x80FF4020
        // gives red 255, green 64, blue 32, alpha 128. It holds for all four corners.
        glColor4ub(GLubyte(q.color >> 16), GLubyte(q.color >> 8), GLubyte(q.color), GLubyte(q.color >> 24));
        // With a 64-pixel texture, u runs from 0.0078125 to 1.0078125 and v from -0.0078125 to
        // 0.9921875.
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
    gl_.Present();
}

}  // namespace BenchSupport
