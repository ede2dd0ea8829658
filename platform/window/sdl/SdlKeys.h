#pragma once
// The keys SDL reports, by their PC scan code and Windows virtual-key code.

#include <SDL.h>

#include <cstdint>

namespace Platform {

struct SdlKey {
    SDL_Scancode scancode;
    uint8_t scanCode;     // classic PC set, extended keys with bit 7
    uint8_t virtualKey;   // Windows virtual-key code
};

// The entry of an SDL scan code, or null for a key we do not know.
const SdlKey* FindSdlKey(SDL_Scancode scancode);
// The entry of a PC scan code, or null.
const SdlKey* FindSdlKeyByScanCode(uint8_t scanCode);

}  // namespace Platform
