#include "platform/system/System.h"

#include <SDL.h>
#include <cstdio>

namespace Platform {

void ShowErrorBox(const std::string& caption, const std::string& text) {
    // Without a display (or under the offscreen driver) SDL cannot show a box.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) != 0) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
}

}  // namespace Platform
