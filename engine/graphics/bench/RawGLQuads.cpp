/*
 * Draws textured, blended quads with immediate-mode OpenGL on a hidden SDL window of its own. The
 * constructor acquires video, window, context and texture in that order and sets the render state
 * once, so a frame only clears, sends vertices and swaps. A failing step leaves ready_ false and a
 * text in error_, and the destructor releases just what was acquired. DrawFrame does not make the
 * context current, so it must still be current on the calling thread.
 */
#include "RawGLQuads.h"

#include <SDL.h>
#include <SDL_opengl.h>

namespace BenchSupport {

RawGLQuads::RawGLQuads(uint32_t width, uint32_t height, uint32_t textureSize, const std::vector<uint8_t>& rgba)
    : width_(width), height_(height), textureSize_(textureSize) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    // Noted before anything else can fail, so the destructor balances the SDL_InitSubSystem call
    // even when no window comes about.
    videoStarted_ = true;
    // glBegin and the matrix stacks exist only in the compatibility profile. SDL applies these
    // attributes when it creates the window and context, so they must be set beforehand.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    window_ = SDL_CreateWindow("raw", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, static_cast<int>(width),
                               static_cast<int>(height), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
        error_ = SDL_GetError();
        return;
    }
    context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(window_));
    if (!context_ || SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), context_) != 0) {
        error_ = SDL_GetError();
        return;
    }
    SDL_GL_SetSwapInterval(0);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    texture_ = texture;
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(textureSize), static_cast<GLsizei>(textureSize), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel with y up, which lets DrawFrame use the placements unchanged.
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    ready_ = glGetError() == GL_NO_ERROR;
    if (!ready_) error_ = "OpenGL set-up failed";
}

RawGLQuads::~RawGLQuads() {
    if (context_) {
        // The texture can only be deleted while its context is current, so this comes before the
        // context is released.
        if (texture_) {
            GLuint texture = texture_;
            glDeleteTextures(1, &texture);
        }
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RawGLQuads::DrawFrame(const std::vector<QuadPlacement>& quads) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The engine's materials sample half a texel in, and so does this loop.
    const float u0 = 0.5f / static_cast<float>(textureSize_), v0 = -0.5f / static_cast<float>(textureSize_);
    for (const QuadPlacement& q : quads) {
        // Each cast keeps the low 8 bits: 0xC0112233 gives r 0x11, g 0x22, b 0x33 and a 0xC0.
        const GLubyte r = GLubyte(q.color >> 16), g = GLubyte(q.color >> 8), b = GLubyte(q.color),
                      a = GLubyte(q.color >> 24);
        glBegin(GL_TRIANGLE_STRIP);
        glColor4ub(r, g, b, a);
        // For 64 texels the shift is 0.0078125, so u ends at 1.0078125 and v starts at -0.0078125;
        // the clamped wrap mode keeps both on the edge texels.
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
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    // Without the wait, the frame would end while the GPU still had work queued.
    glFinish();
}

void FinishCurrentContext() { glFinish(); }

}  // namespace BenchSupport
