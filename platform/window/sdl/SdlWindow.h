#pragma once
// The SDL window behind Platform::Window.

#include "platform/window/Window.h"

#include <SDL.h>

namespace Platform {

class SdlWindow : public Window {
public:
    SdlWindow(SDL_Window* window, const WindowSettings& settings);
    ~SdlWindow() override;

    void* NativeHandle() const override { return window_; }
    void PumpEvents(std::vector<WindowEvent>& events) override;
    bool WaitEvent(int32_t timeoutMs) override;
    void SetMode(const WindowSettings& settings, bool activate) override;
    void SetTitle(const std::string& title) override;
    void SetIcon(int32_t width, int32_t height, const uint32_t* pixels) override;
    void Minimize() override;
    void Restore() override;
    bool HasFocus() const override { return focused_; }
    bool LostFocusToAnother() const override { return lostToAnother_; }
    void ClipCursor(const Rectangle* rectangle) override;
    int32_t Width() const override { return mode_.width; }
    int32_t Height() const override { return mode_.height; }

    uint32_t Id() const { return id_; }
    // Between the window's own pixels and the client pixels of the mode,
    // which differ when a full-screen window covers a desktop of another
    // size: the graphics device then shows the mode's picture scaled to fit
    // the window (PictureFit.h), and the pointer goes back through the same
    // rectangle. Points on the bars land outside the mode.
    void WindowToClient(int32_t& x, int32_t& y) const;
    void ClientToWindow(int32_t& x, int32_t& y) const;

    // Where a window of these settings goes on the desktop.
    static void Place(const WindowSettings& settings, int32_t& x, int32_t& y);

private:
    // Where the mode's picture lies in the window, in window pixels.
    Rectangle PictureOnWindow() const;
    void HandleWindowEvent(const SDL_WindowEvent& event, std::vector<WindowEvent>& events);
    void HandleKey(const SDL_KeyboardEvent& event, std::vector<WindowEvent>& events);
    void HandleText(const char* text, std::vector<WindowEvent>& events);

    SDL_Window* window_;
    uint32_t id_;
    WindowSettings mode_;
    // The window is raised and given the focus when it is created.
    bool focused_ = true;
    bool lostToAnother_ = false;
    bool altDown_ = false;
};

}  // namespace Platform
