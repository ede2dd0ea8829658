/*
 * Keeps one shared state for the keyboard, the mouse and the cursor, which the window side fills
 * through SdlInput and the engine reads through the functions of Input.h. A key or button change
 * goes both into the held state and into its device's queue, so a reader whose queue lost events
 * can fall back on the state. The cursor is kept in window pixels together with its screen point,
 * and is converted to client pixels only when read or set. Nothing here locks, so all calls must
 * come from one thread.
 */
#include "platform/window/Input.h"
#include "platform/window/sdl/SdlInput.h"
#include "platform/window/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstring>
#include <deque>

namespace Platform {
namespace {

// With the initial capacity of 0 every event counts as lost until SetInputBufferSize is called.
// When full, the buffer refuses the new event and sets lost, and the next read then drops the
// older ones too.
struct DeviceBuffer {
    size_t capacity = 0;
    std::deque<InputEvent> events;
    bool lost = false;

    void Add(uint8_t code, bool down) {
        if (events.size() >= capacity) {
            lost = true;
            return;
        }
        events.push_back({code, down});
    }
};

struct InputState {
    DeviceBuffer keyboard;
    DeviceBuffer mouse;
    uint8_t keys[256] = {};
    uint8_t buttons[kMouseButtonCount] = {};
    int32_t cursorX = 0;  // window pixels
    int32_t cursorY = 0;
    // The same point on the screen, where the window was when it was taken.
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t showCount = 0;
    SdlWindow* window = nullptr;
    // The driver reads the system's pointer (X11); the offscreen driver and
    // Wayland have none to read, and their cursor is the events' alone.
    bool systemPointer = false;
};

InputState& State() {
    static InputState state;
    return state;
}

// Leaves 0, 0 when there is no window, so that window and screen coordinates are then the same.
void WindowPosition(int32_t& x, int32_t& y) {
    x = 0;
    y = 0;
    const InputState& state = State();
    if (state.window && state.window->NativeHandle())
        SDL_GetWindowPosition(static_cast<SDL_Window*>(state.window->NativeHandle()), &x, &y);
}

// Stores both forms of the point together. WindowMoved works out the cursor from the screen point,
// so setting only the window point would make the cursor jump at the next move.
void KeepCursor(int32_t x, int32_t y) {
    InputState& state = State();
    state.cursorX = x;
    state.cursorY = y;
    int32_t left = 0;
    int32_t top = 0;
    WindowPosition(left, top);
    state.screenX = left + x;
    state.screenY = top + y;
}

DeviceBuffer& Buffer(InputDevice device) {
    return device == InputDevice::Keyboard ? State().keyboard : State().mouse;
}

// The arrow is also the answer for an unknown id, so callers must look at known and not at the
// result.
SDL_SystemCursor SystemCursorFor(uint32_t id, bool& known) {
    known = true;
    switch (id) {
        case 32512: return SDL_SYSTEM_CURSOR_ARROW;
        case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
        case 32514: return SDL_SYSTEM_CURSOR_WAIT;
        case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
        case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
        case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
        case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
        case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
        case 32648: return SDL_SYSTEM_CURSOR_NO;
        case 32649: return SDL_SYSTEM_CURSOR_HAND;
        case 32650: return SDL_SYSTEM_CURSOR_WAITARROW;
        default: known = false; return SDL_SYSTEM_CURSOR_ARROW;
    }
}

}  // namespace

namespace SdlInput {

// Null detaches the window. The buffers' capacities outlast it, so the next window goes on with
// the sizes already set.
void AttachWindow(SdlWindow* window) {
    InputState& state = State();
    // What was held or queued belonged to the window that went; SDL sends no
    // releases for it to the next one.
    if (!window) {
        std::memset(state.keys, 0, sizeof state.keys);
        std::memset(state.buttons, 0, sizeof state.buttons);
        state.keyboard.events.clear();
        state.mouse.events.clear();
    }
    state.window = window;
    const char* driver = window && SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    state.systemPointer = driver && std::strcmp(driver, "x11") == 0;
}

SdlWindow* CurrentWindow() { return State().window; }

void KeyChanged(uint8_t scanCode, bool down) {
    InputState& state = State();
    // The held state is updated even if the queue is full; that is what makes it a valid fallback
    // after an overflow.
    state.keys[scanCode] = down ? 0x80 : 0;
    state.keyboard.Add(scanCode, down);
}

void ButtonChanged(uint8_t button, bool down) {
    InputState& state = State();
    // A higher index would write past the array, so such buttons are ignored altogether.
    if (button >= kMouseButtonCount) return;
    state.buttons[button] = down ? 0x80 : 0;
    state.mouse.Add(button, down);
}

void CursorMoved(int32_t x, int32_t y) { KeepCursor(x, y); }

// The window moved under a pointer that stayed where it was on the screen. A cursor at 100 in a
// window at 50 is at 150 on the screen; once the window is at 70, the cursor is at 80.
void WindowMoved() {
    InputState& state = State();
    if (state.systemPointer) {
        FollowSystemPointer();
        return;
    }
    int32_t left = 0;
    int32_t top = 0;
    WindowPosition(left, top);
    state.cursorX = state.screenX - left;
    state.cursorY = state.screenY - top;
}

void FollowSystemPointer() {
    InputState& state = State();
    int32_t x = 0;
    int32_t y = 0;
    // Without a readable pointer the cursor stays as the last events left it.
    if (!SystemPointer(x, y)) return;
    int32_t left = 0;
    int32_t top = 0;
    WindowPosition(left, top);
    state.screenX = x;
    state.screenY = y;
    state.cursorX = x - left;
    state.cursorY = y - top;
}

bool SystemPointer(int32_t& x, int32_t& y) {
    const InputState& state = State();
    if (!state.systemPointer) return false;
    // The server is asked first; SDL's own global position is used only when there is no window or
    // the query fails.
    if (state.window && QueryServerPointer(static_cast<SDL_Window*>(state.window->NativeHandle()), x, y))
        return true;
    int gx = 0;
    int gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    x = gx;
    y = gy;
    return true;
}

void KeepSystemPointerAt(int32_t x, int32_t y) {
    int32_t nowX = 0;
    int32_t nowY = 0;
    // SystemPointer answers false where the driver has no pointer to read, so nothing is warped
    // there, nor when the pointer is already in place.
    if (SystemPointer(nowX, nowY) && (nowX != x || nowY != y)) SDL_WarpMouseGlobal(x, y);
}

// Keys released while another window has the focus are not reported here, so everything counts as
// released. Marking both buffers lost makes the next read of each return false and sends the
// caller to the held state.
void FocusChanged() {
    InputState& state = State();
    std::memset(state.keys, 0, sizeof state.keys);
    std::memset(state.buttons, 0, sizeof state.buttons);
    state.keyboard.lost = true;
    state.mouse.lost = true;
}

}  // namespace SdlInput

// Setting a size also discards what was queued and any pending loss; a refused zero changes
// nothing.
bool SetInputBufferSize(InputDevice device, size_t events) {
    if (events == 0) return false;
    DeviceBuffer& buffer = Buffer(device);
    buffer.capacity = events;
    buffer.events.clear();
    buffer.lost = false;
    return true;
}

bool ReadInputEvents(InputDevice device, size_t maxEvents, std::vector<InputEvent>& out) {
    out.clear();
    DeviceBuffer& buffer = Buffer(device);
    // The loss is reported once. Events queued after it are dropped as well, but their effect is
    // already in the held state.
    if (buffer.lost) {
        buffer.lost = false;
        buffer.events.clear();
        return false;
    }
    while (out.size() < maxEvents && !buffer.events.empty()) {
        out.push_back(buffer.events.front());
        buffer.events.pop_front();
    }
    return true;
}

void ReadKeyboardState(uint8_t state[256]) { std::memcpy(state, State().keys, 256); }

void ReadMouseButtons(uint8_t buttons[kMouseButtonCount]) {
    std::memcpy(buttons, State().buttons, kMouseButtonCount);
}

bool IsAnyKeyDown() {
    const InputState& state = State();
    for (uint8_t key : state.keys) {
        if (key) return true;
    }
    for (uint8_t button : state.buttons) {
        if (button) return true;
    }
    return false;
}

bool MouseButtonsSwapped() { return false; }

void GetCursorPosition(int32_t& x, int32_t& y) {
    const InputState& state = State();
    x = state.cursorX;
    y = state.cursorY;
    // The stored point is in window pixels, while callers work in the mode's client pixels.
    if (state.window) state.window->WindowToClient(x, y);
}

void SetCursorPosition(int32_t x, int32_t y) {
    InputState& state = State();
    if (state.window) {
        state.window->ClientToWindow(x, y);
        SDL_WarpMouseInWindow(static_cast<SDL_Window*>(state.window->NativeHandle()), x, y);
    }
    // Stored at once, so that GetCursorPosition is right before SDL reports the motion. x and y
    // are window pixels by now if there is a window.
    KeepCursor(x, y);
}

// The count can go far below zero: two hides from 0 give -2, and it takes two shows to make the
// cursor visible again. It is also kept while video is not up, when SDL cannot be told.
int32_t ShowCursor(bool show) {
    InputState& state = State();
    state.showCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(state.showCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return state.showCount;
}

// The caller owns the returned cursor and gives it back through FreeCursor.
CursorHandle LoadCursor(uint32_t id) {
    bool known = false;
    SDL_SystemCursor which = SystemCursorFor(id, known);
    if (!known || !SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    return SDL_CreateSystemCursor(which);
}

void SetCursor(CursorHandle cursor) {
    if (cursor) SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
}

void FreeCursor(CursorHandle cursor) {
    if (cursor) SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
}

}  // namespace Platform
