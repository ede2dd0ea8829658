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

}  // namespace TestEvents
}  // namespace Platform
