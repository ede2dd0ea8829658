#pragma once
// The keyboard and the mouse as the engine's input reads them: buffered
// per-device events taken a few at a time, the immediate state, and the
// system cursor (position, show count, picture). Keys are named by their
// scan code in the classic PC set (0x01 Escape, 0x1E A, 0xC8 Up, ...);
// mouse buttons by index: 0 left, 1 right, 2 middle, 3 and 4 the side
// buttons. Events reach the buffers when the window pumps its events.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

enum class InputDevice { Keyboard, Mouse };

struct InputEvent {
    uint8_t code = 0;  // scan code, or button index
    bool down = false;
};

constexpr size_t kMouseButtonCount = 8;

// How many events a device keeps between reads; more than that overflow.
// Returns false when the size is refused (zero).
bool SetInputBufferSize(InputDevice device, size_t events);
// Takes up to `maxEvents` of the oldest buffered events, in order, into
// `out` (which is cleared first). Returns false when the device lost events
// since the last read (its buffer overflowed, or the focus changed): the
// buffer is then emptied and the caller reads the immediate state instead.
bool ReadInputEvents(InputDevice device, size_t maxEvents, std::vector<InputEvent>& out);
// 256 bytes, non-zero for every scan code held now.
void ReadKeyboardState(uint8_t state[256]);
// kMouseButtonCount bytes, non-zero for every button held now.
void ReadMouseButtons(uint8_t buttons[kMouseButtonCount]);
// Any key or button held now.
bool IsAnyKeyDown();
// The system swaps the primary and secondary buttons itself here, so the
// buttons reported are always the logical ones.
bool MouseButtonsSwapped();

// Cursor position in the client pixels of the window's mode.
void GetCursorPosition(int32_t& x, int32_t& y);
void SetCursorPosition(int32_t x, int32_t y);
// The system cursor's display counter: shown while it is 0 or more. Each
// call raises (show) or lowers it by one and returns the new count.
int32_t ShowCursor(bool show);

// Cursor pictures. Ids are the standard system cursor ids (32512 the arrow,
// 32513 the text beam, 32649 the hand, ...). LoadCursor returns null when
// the picture cannot be had.
using CursorHandle = void*;
CursorHandle LoadCursor(uint32_t id);
void SetCursor(CursorHandle cursor);
void FreeCursor(CursorHandle cursor);

}  // namespace Platform
