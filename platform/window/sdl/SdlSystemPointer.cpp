// The X server's pointer, read from the server itself. SDL's own reading
// (SDL_GetGlobalMouseState) keeps the place it last read until the input
// device reports a move, so a pointer put somewhere by another program (a
// remote desktop, a test driver's warp) is never seen there. Kept apart so
// that Xlib's names stay out of the rest of the input code.
#include "platform/window/sdl/SdlInput.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

namespace Platform {
namespace SdlInput {

bool QueryServerPointer(SDL_Window* window, int32_t& x, int32_t& y) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // SDL has Xlib loaded for its X11 driver; the query is taken from there.
    using Query = Bool (*)(Display*, ::Window, ::Window*, ::Window*, int*, int*, int*, int*, unsigned int*);
    static const Query query = [] {
        void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        return xlib ? reinterpret_cast<Query>(dlsym(xlib, "XQueryPointer")) : nullptr;
    }();
    if (!query) return false;
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    if (!query(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &windowX, &windowY,
               &buttons))
        return false;
    x = rootX;
    y = rootY;
    return true;
#else
    (void)window;
    (void)x;
    (void)y;
    return false;
#endif
}

}  // namespace SdlInput
}  // namespace Platform
