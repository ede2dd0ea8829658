/*
 * Feeds made-up input to the window by pushing SDL events, so that the next SdlWindow::PumpEvents
 * translates them on the same path as real ones. Until that pump, neither the window nor the input
 * state has changed. Events carry the id of the window attached in SdlInput. The pointer and
 * window-position functions at the end bypass the queue and ask the system directly.
 */
#include "platform/window/TestEvents.h"

#include "platform/window/sdl/SdlInput.h"
#include "platform/window/sdl/SdlKeys.h"
#include "platform/window/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace Platform {
namespace TestEvents {
namespace {

// Without a window the id is 0, which no SDL window has: PumpEvents then passes over window
// events, but still takes keys, text and mouse events, whose id it does not compare.
uint32_t WindowId() {
    SdlWindow* window = SdlInput::CurrentWindow();
    return window ? window->Id() : 0;
}

SDL_Window* CurrentSdlWindow() {
    SdlWindow* window = SdlInput::CurrentWindow();
    return window ? static_cast<SDL_Window*>(window->NativeHandle()) : nullptr;
}

// The inverse of ButtonIndex in SdlWindow.cpp: side button 3 goes out as SDL's 4 and comes back as
// 3.
uint8_t SdlButton(uint8_t index) {
    switch (index) {
        case 0: return SDL_BUTTON_LEFT;
        case 1: return SDL_BUTTON_RIGHT;
        case 2: return SDL_BUTTON_MIDDLE;
        default: return static_cast<uint8_t>(index + 1);
    }
}

}  // namespace

void PushKey(uint8_t scanCode, bool down, bool alt) {
    const SdlKey* key = FindSdlKeyByScanCode(scanCode);
    if (!key) return;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = WindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key->scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key->scancode);
    // This marks only the one key as pressed with Alt. For text to arrive as SysCharacter, the Alt
    // key itself (0x38) must be pushed down first.
    event.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
    SDL_PushEvent(&event);
}

void PushText(const std::string& text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.timestamp = SDL_GetTicks();
    event.text.windowID = WindowId();
    // The last byte stays zero from the initialiser and ends the string; longer text is cut.
    size_t n = std::min(text.size(), sizeof event.text.text - 1);
    std::memcpy(event.text.text, text.data(), n);
    SDL_PushEvent(&event);
}

void PushMouseButton(uint8_t button, bool down, int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.timestamp = SDL_GetTicks();
    event.button.windowID = WindowId();
    event.button.button = SdlButton(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void PushMouseMotion(int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.timestamp = SDL_GetTicks();
    event.motion.windowID = WindowId();
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

void PushWindowEvent(WindowEventType type) {
    SDL_Event event{};
    // Quit belongs to no window, so it needs no id.
    if (type == WindowEventType::Quit) {
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
        return;
    }
    event.type = SDL_WINDOWEVENT;
    event.window.timestamp = SDL_GetTicks();
    event.window.windowID = WindowId();
    switch (type) {
        case WindowEventType::Close: event.window.event = SDL_WINDOWEVENT_CLOSE; break;
        case WindowEventType::FocusGained: event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
        case WindowEventType::FocusLost: event.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
        case WindowEventType::Minimised: event.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
        case WindowEventType::Restored: event.window.event = SDL_WINDOWEVENT_RESTORED; break;
        case WindowEventType::Maximised: event.window.event = SDL_WINDOWEVENT_MAXIMIZED; break;
        // Other types, such as KeyDown, have no SDL window event; nothing is pushed.
        default: return;
    }
    SDL_PushEvent(&event);
}

bool MoveSystemPointer(int32_t x, int32_t y) {
    int32_t nowX = 0;
    int32_t nowY = 0;
    // The position read is discarded: the call only tests whether the system reports a pointer,
    // and without one no warp is tried.
    return SdlInput::SystemPointer(nowX, nowY) && SDL_WarpMouseGlobal(x, y) == 0;
}

bool SystemPointer(int32_t& x, int32_t& y) { return SdlInput::SystemPointer(x, y); }

void WindowOrigin(int32_t& x, int32_t& y) {
    int left = 0;
    int top = 0;
    if (SDL_Window* window = CurrentSdlWindow()) SDL_GetWindowPosition(window, &left, &top);
    x = left;
    y = top;
}

// Goes past SetMode, as a move by another program would; the window learns of it from SDL's moved
// event.
void MoveWindow(int32_t x, int32_t y) {
    if (SDL_Window* window = CurrentSdlWindow()) SDL_SetWindowPosition(window, x, y);
}

}  // namespace TestEvents
}  // namespace Platform
