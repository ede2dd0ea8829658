#pragma once
// The process-wide keyboard and mouse state that the window's pump feeds
// and Input.h reads.

#include <cstdint>

struct SDL_Window;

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
// Where the system tells where its pointer is (X11), the cursor is taken
// from it after every pump: a window that moves or changes its mode under a
// still pointer gets no motion, and the place SDL keeps for the pointer in
// the window, which its button events carry, stays where it was.
void FollowSystemPointer();
// The system pointer on the screen; false where the system does not tell.
bool SystemPointer(int32_t& x, int32_t& y);
// The pointer as the X server has it now, when the window is on one.
bool QueryServerPointer(SDL_Window* window, int32_t& x, int32_t& y);
// Puts the system pointer back there when it is elsewhere now.
void KeepSystemPointerAt(int32_t x, int32_t y);
// The keyboard focus came or went: what the devices held belongs to the
// other window, and the buffers no longer tell the whole story.
void FocusChanged();

}  // namespace SdlInput
}  // namespace Platform
