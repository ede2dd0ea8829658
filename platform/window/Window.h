#pragma once
// The program's one native window as the engine sees it: creation, modes,
// the events it receives, title, icon, cursor clipping and waiting. Keyboard
// and mouse events taken from the window also feed the input buffers of
// Input.h. The SDL implementation lives in sdl/.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

struct WindowSettings {
    std::string title;  // UTF-8
    // The client size of the mode. A full-screen window covers the desktop;
    // cursor positions are still given in these client pixels.
    int32_t width = 800;
    int32_t height = 600;
    bool fullscreen = false;  // borderless, desktop-size
    bool fill = false;        // full screen: the picture stretched over the whole display, no bars
    bool centre = true;       // windowed: centred in the usable desktop area
    int32_t x = 0;            // windowed and not centred: the position
    int32_t y = 0;
};

struct Rectangle {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

enum class WindowEventType {
    Close,         // the close button or the window manager's close
    Quit,          // the system asks the program to end
    FocusGained,
    FocusLost,
    Minimised,
    Restored,
    Maximised,
    KeyDown,       // code: Windows virtual-key code; auto-repeats included
    SysKeyDown,    // a key pressed while Alt is held, and F10; code: virtual-key code
    Character,     // code: one UTF-16 code unit of typed text
    SysCharacter,  // a character typed while Alt is held
};

struct WindowEvent {
    WindowEventType type = WindowEventType::Close;
    uint32_t code = 0;
};

class Window {
public:
    // Creates the window, hidden until the first SetMode. Returns null and
    // the reason in `error` when the system has no window for us.
    static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string& error);

    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The SDL_Window* of the window, on which the graphics device makes its
    // OpenGL context (the window is created for OpenGL).
    virtual void* NativeHandle() const = 0;

    // Takes every waiting event without waiting. Window events are appended
    // to `events` in order; key and mouse-button changes also go to the
    // input buffers (Input.h) and motion moves the tracked cursor.
    virtual void PumpEvents(std::vector<WindowEvent>& events) = 0;
    // Waits until an event is waiting (it stays waiting) or the time is up;
    // a negative time waits without limit. True when an event is waiting.
    virtual bool WaitEvent(int32_t timeoutMs) = 0;

    // Applies a mode and shows the window; `activate` also raises it and
    // gives it the keyboard focus.
    virtual void SetMode(const WindowSettings& settings, bool activate) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // 32-bit pixels, 0xAARRGGBB, rows top-down.
    virtual void SetIcon(int32_t width, int32_t height, const uint32_t* pixels) = 0;
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
    // The window has the keyboard focus (as its events last reported).
    virtual bool HasFocus() const = 0;
    // The focus went to another window and has not come back (a restore of
    // the window counts as coming back).
    virtual bool LostFocusToAnother() const = 0;
    // Keeps the cursor inside the rectangle (client pixels of the mode);
    // null releases it.
    virtual void ClipCursor(const Rectangle* rectangle) = 0;
    // Client size of the current mode.
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;

protected:
    Window() = default;
};

// The desktop's display mode (the size a full-screen window gets).
void GetDesktopSize(int32_t& width, int32_t& height);
// The desktop area left free by panels and task bars.
Rectangle GetDesktopWorkArea();
// The video driver in use ("x11", "wayland", "offscreen"), or "" before any window.
std::string VideoDriverName();

}  // namespace Platform
