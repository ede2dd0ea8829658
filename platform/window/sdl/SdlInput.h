#pragma once
// The process-wide keyboard and mouse state that the window's pump feeds
// and Input.h reads.

#include <cstdint>

namespace Platform {

class SdlWindow;

namespace SdlInput {

void AttachWindow(SdlWindow* window);  // null when the window goes
SdlWindow* CurrentWindow();
void KeyChanged(uint8_t scanCode, bool down);
void ButtonChanged(uint8_t button, bool down);
// A position in the window's own pixels.
void CursorMoved(int32_t x, int32_t y);
// The window moved or changed its size under a pointer that stayed where
// it was on the screen: the pointer's place in the window follows.
void WindowMoved();
// The keyboard focus came or went: what the devices held belongs to the
// other window, and the buffers no longer tell the whole story.
void FocusChanged();

}  // namespace SdlInput
}  // namespace Platform
