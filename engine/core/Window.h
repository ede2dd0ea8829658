#pragma once
// The engine's application window: the title, the aspect the game was
// designed for, the mode's size and flags, and the state flags the frame
// loop reads. Window_WinOS is its one implementation.

#include "engine/core/GlobalPointerHolder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class Clipboard;
}

namespace Kestrix {

struct ClientSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

class Window : public GlobalPointerHolder<Window> {
public:
    Window(const std::wstring& title, float designAspect, bool centre, int32_t x, int32_t y,
           int32_t width, int32_t height, bool fullscreen, bool widescreen);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Once per frame from the engine's begin step: carries out a pending
    // full-screen toggle.
    virtual void Update();
    virtual void SetWallpaper(const std::wstring& fileName);
    virtual void SetTitle(const std::wstring& text);
    // Shows the picture (ARGB, alpha in the top byte, rows top-down) as the
    // window's icon; a window without one ignores it.
    virtual void SetIcon(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {}
    // Shows the program's cursor picture with this id.
    virtual void SetCursor(uint32_t resourceId) = 0;
    virtual void Minimize();
    virtual void Restore();
    virtual void SetMode(int32_t newWidth, int32_t newHeight, bool newFullscreen,
                         bool newWidescreen, bool activate);
    // Width and height of the desktop, two int32 values.
    virtual const int32_t* GetDesktopSize();
    virtual bool HasFocus();
    // Width and height of the client area.
    virtual ClientSize GetClientSize();
    // Blocks until a window message waits (the frame loop's idle while the
    // game is paused); answers a restore request on the way.
    virtual void WaitMessage() {}

    // Width over height of the screen the game's picture fills in full
    // screen: the desktop's.
    virtual float GetAspect();
    bool IsWiderThanDesign();
    bool IsNarrowerThanDesign();

    std::wstring title;
    float designAspect = 4.0f / 3.0f;
    bool centre = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool fullscreen = false;
    bool widescreen = false;
    // Alt+Enter presses not carried out yet: counted by the input, taken by
    // Update one at a time, each once the switch before it has been applied.
    uint32_t fullscreenToggleRequests = 0;
    bool minimised = false;
    // The computer is going to sleep; the frame loop idles.
    bool suspended = false;
    // Set by the engine before it tears its managers down.
    bool closing = false;
    // The system's clipboard, where the window has one.
    std::unique_ptr<Platform::Clipboard> clipboard;
    // Asked while messages are pumped and waited for: true when a second
    // copy of the program asked this one to come forward.
    std::function<bool()> restoreRequested;
};

}  // namespace Kestrix
