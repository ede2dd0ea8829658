#pragma once
// Tests drive the window through real SDL events put on SDL's queue, which
// the next pump takes exactly as it takes the system's. Every event is
// addressed to the current window.

#include "platform/window/Window.h"

#include <cstdint>
#include <string>

namespace Platform {
namespace TestEvents {

// A key by its scan code (Input.h); `alt` marks Alt as held with it.
void PushKey(uint8_t scanCode, bool down, bool alt = false);
// Typed text, UTF-8.
void PushText(const std::string& text);
// A button by index (Input.h), at a position in window pixels.
void PushMouseButton(uint8_t button, bool down, int32_t x, int32_t y);
void PushMouseMotion(int32_t x, int32_t y);
// Close, Quit, FocusGained, FocusLost, Minimised, Restored or Maximised.
void PushWindowEvent(WindowEventType type);

// The system's own pointer, where the driver has one (X11): put at a place
// on the screen as the player puts it, and read back. False where there is
// none to move or read.
bool MoveSystemPointer(int32_t x, int32_t y);
bool SystemPointer(int32_t& x, int32_t& y);
// The current window's client area on the screen as the system placed it,
// and a move of the window that the program did not make (a window
// manager's, or the player's).
void WindowOrigin(int32_t& x, int32_t& y);
void MoveWindow(int32_t x, int32_t y);

}  // namespace TestEvents
}  // namespace Platform
