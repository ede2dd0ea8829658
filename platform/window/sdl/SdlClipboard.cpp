#include "platform/window/Clipboard.h"

#include <SDL.h>

namespace Platform {
namespace {

class SdlClipboard : public Clipboard {
public:
    bool GetText(std::string& text) override {
        if (!SDL_HasClipboardText()) return false;
        // SDL answers a failure with an empty text, which is no text to us.
        std::unique_ptr<char, decltype(&SDL_free)> held(SDL_GetClipboardText(), &SDL_free);
        if (!held || held.get()[0] == '\0') return false;
        text = held.get();
        return true;
    }

    bool SetText(const std::string& text) override { return SDL_SetClipboardText(text.c_str()) == 0; }
};

}  // namespace

std::unique_ptr<Clipboard> CreateSdlClipboard() { return std::make_unique<SdlClipboard>(); }

}  // namespace Platform
