/*
 * Builds a window, a compatibility-profile context and one texture per page, then leaves the
 * fixed-function state set for blended, textured 2D drawing. The constructor stops at the first
 * SDL call that fails, keeping its message in error_, and the destructor releases whatever was
 * reached. Binding, clearing and the free functions act on the context current on the thread, so
 * the object's own context has to be current while it is used.
 */
#include "tools/benchsupport/RawGLContext.h"

#include <SDL.h>
#include <SDL_opengl.h>

namespace BenchSupport {

RawGLContext::RawGLContext(const char* title, uint32_t width, uint32_t height, const std::vector<RawGLPage>& pages,
                           RawWindow shown) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    videoStarted_ = true;
    // SDL uses these attributes when it creates the window and context, so they have to be set
    // first. The compatibility profile keeps glBegin and the matrix stack available.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, static_cast<int>(width),
                               static_cast<int>(height),
                               SDL_WINDOW_OPENGL | (shown == RawWindow::Shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
    if (!window_) {
        error_ = SDL_GetError();
        return;
    }
    context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(window_));
    if (!context_ || SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), context_) != 0) {
        error_ = SDL_GetError();
        return;
    }
    // With interval 0 a swap does not wait for the display's refresh, which would otherwise count
    // in a timed frame.
    SDL_GL_SetSwapInterval(0);

    for (const RawGLPage& page : pages) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        textures_.push_back(texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        const GLint filter = page.filter ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(page.width),
                     static_cast<GLsizei>(page.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, page.pixels.data());
    }

    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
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
    // An error left by an earlier GL call in this constructor shows up here, so a failed texture
    // upload also leaves the context not ready.
    ready_ = glGetError() == GL_NO_ERROR;
    if (!ready_) error_ = "OpenGL set-up failed";
}

// The textures go first, because deleting them needs a current context; the context is then
// released before it and its window are destroyed.
RawGLContext::~RawGLContext() {
    if (context_) {
        for (GLuint texture : textures_) glDeleteTextures(1, &texture);
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RawGLContext::BindTexture(size_t index) const { glBindTexture(GL_TEXTURE_2D, textures_[index]); }

void RawGLContext::Clear() const { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void RawGLContext::Present() const {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    // Waiting after the swap brings the queued GPU work into the caller's timing.
    glFinish();
}

void FinishCurrentContext() { glFinish(); }

// Leaves no 2D texture bound and the unpack alignment at 1, so a caller has to bind the result
// before drawing with it.
unsigned MakeTexture(uint32_t width, uint32_t height, const uint8_t* pixels, RawUpload way) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The other way's packed type reads each texel as a 32-bit word with alpha in the high byte,
    // which on a little-endian machine means bytes in the order B, G, R, A.
    if (way == RawUpload::Plain)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                     GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void DeleteTexture(unsigned texture) {
    const GLuint name = texture;
    glDeleteTextures(1, &name);
}

}  // namespace BenchSupport
