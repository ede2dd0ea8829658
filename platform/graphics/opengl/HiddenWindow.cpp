/*
 * Starts SDL video, makes a hidden OpenGL window and undoes both in reverse order, keeping SDL's
 * message when a step fails.
 */
#include "platform/graphics/HiddenWindow.h"

#include <SDL.h>

namespace Platform {

HiddenWindow::HiddenWindow(uint32_t width, uint32_t height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    videoStarted_ = true;
    window_ = SDL_CreateWindow("Kestrix", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               static_cast<int>(width), static_cast<int>(height),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_)
        error_ = SDL_GetError();
}

HiddenWindow::~HiddenWindow() {
    if (window_)
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    // SDL counts subsystem starts, so only a start that succeeded is matched by a quit.
    if (videoStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace Platform
