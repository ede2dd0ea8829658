#pragma once
// The engine's window on the machine's native window (platform/window): the
// message pump and its handling, mode switches, the cursor picture and the
// cursor clipping in full screen.

#include "engine/core/Window.h"
#include "platform/window/Input.h"
#include "platform/window/Window.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Kestrix {

class Window_WinOS : public Window {
public:
    // `parentWindow` and `iconResourceId` are accepted for the settings'
    // sake: this platform has neither embedding nor icon resources (the
    // engine sets the icon from a picture instead, SetIcon).
    Window_WinOS(const std::wstring& title, bool centre, float designAspect, uintptr_t parentWindow,
                 uint32_t iconResourceId, int32_t width, int32_t height, bool fullscreen,
                 bool widescreen, int32_t x, int32_t y, uint32_t activationMessage);
    ~Window_WinOS() override;

    void Update() override;
    void SetWallpaper(const std::wstring& fileName) override;
    void SetTitle(const std::wstring& text) override;
    void SetIcon(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) override;
    void SetCursor(uint32_t resourceId) override;
    void Minimize() override;
    void Restore() override;
    void SetMode(int32_t newWidth, int32_t newHeight, bool newFullscreen, bool newWidescreen,
                 bool activate) override;
    const int32_t* GetDesktopSize() override;
    // In full screen the platform shows the mode's picture scaled to fit the
    // display with bars of its own, so the game's screen keeps the mode's
    // shape: no view widened, no cursor band, no bars of the game's.
    float GetAspect() override;
    bool HasFocus() override;
    ClientSize GetClientSize() override;

    // Answers one message of the pump.
    void HandleMessage(const Platform::WindowEvent& message);
    // Blocks until a message waits (the frame loop's idle while minimised)
    // or another copy of the program asks this window to come forward.
    void WaitMessage() override;
    // The native window, on which the graphics device draws.
    Platform::Window* GetNativeWindow() const { return native.get(); }
    // The rectangle the cursor is kept in, or null when it moves freely.
    const Platform::Rectangle* GetCursorClip() const { return clipped_ ? &clip_ : nullptr; }

    uint32_t activationMessage = 0;
    uintptr_t parentWindow = 0;
    std::unique_ptr<Platform::Window> native;
    // The current cursor picture; null is the system's arrow.
    Platform::CursorHandle cursor = nullptr;
    std::map<uint32_t, Platform::CursorHandle> cursors;
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    int32_t windowLeft = 0;
    int32_t windowTop = 0;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    // The last key-down or character of the frame; the input clears
    // keyEvent at the end of every frame.
    bool keyEvent = false;
    uint16_t keyCode = 0;
    // Every key-down and character of the frame in the order they came, so
    // text typed faster than the frame rate is not lost; cleared with
    // keyEvent. A frame keeps at most kMaxKeyPresses of them. A typed
    // character and a key's code share their numbers ("." and Delete, "!"
    // and Page Up), so each press says which it is.
    struct KeyPress {
        uint16_t code;
        bool isCharacter;
    };
    static constexpr size_t kMaxKeyPresses = 64;
    std::vector<KeyPress> keyPresses;
    void ClearKeyPresses() {
        keyEvent = false;
        keyPresses.clear();
    }

private:
    Platform::WindowSettings NativeSettings() const;
    void RequestFullscreen();
    void ExecuteExit();
    void ClipCursorToDesign();
    // Restores and raises the window when another copy asked for it.
    bool AnswerRestoreRequest();

    std::vector<Platform::WindowEvent> messages_;
    int32_t desktopSize_[2] = {0, 0};
    Platform::Rectangle clip_;
    bool clipped_ = false;
};

}  // namespace Kestrix
