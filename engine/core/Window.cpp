#include "engine/core/Window.h"

#include "engine/core/Config.h"
#include "platform/window/Clipboard.h"

#include <algorithm>

namespace Kestrix {

Window::Window(const std::wstring& title, float designAspect, bool centre, int32_t x, int32_t y,
               int32_t width, int32_t height, bool fullscreen, bool widescreen)
    : title(title),
      designAspect(designAspect),
      centre(centre),
      x(x),
      y(y),
      width(width),
      height(height),
      fullscreen(fullscreen),
      widescreen(widescreen) {}

Window::~Window() = default;

void Window::Update() {
    if (fullscreenToggleRequests == 0) return;
    Config* config = Config::Get();
    if (!config) {
        fullscreenToggleRequests = 0;
        return;
    }
    // A press while the last switch is under way waits for it: taken now,
    // it would turn v_fullscreen back before the new mode is applied, and
    // two presses would leave the mode as it was.
    if (!config->IsCommandDone("v_window_change_mode")) return;
    --fullscreenToggleRequests;
    config->SetValueText("v_fullscreen", config->GetValues().fullscreen ? "0" : "1");
    config->Save();
    config->SetCommandDone("v_window_change_mode", false);
}

void Window::SetWallpaper(const std::wstring&) {}

void Window::SetTitle(const std::wstring& text) { title = text; }

void Window::Minimize() { minimised = true; }

void Window::Restore() {}

void Window::SetMode(int32_t newWidth, int32_t newHeight, bool newFullscreen, bool newWidescreen,
                     bool) {
    width = newWidth;
    height = newHeight;
    fullscreen = newFullscreen;
    widescreen = newWidescreen;
}

const int32_t* Window::GetDesktopSize() {
    static const int32_t kNone[2] = {0, 0};
    return kNone;
}

bool Window::HasFocus() { return true; }

ClientSize Window::GetClientSize() {
    return {static_cast<uint32_t>(std::max(width, 0)), static_cast<uint32_t>(std::max(height, 0))};
}

float Window::GetAspect() {
    const int32_t* size = GetDesktopSize();
    // Without a known desktop there are no bars to leave.
    if (size[1] == 0) return designAspect;
    return static_cast<float>(static_cast<double>(static_cast<uint32_t>(size[0])) /
                              static_cast<double>(static_cast<uint32_t>(size[1])));
}

bool Window::IsWiderThanDesign() { return GetAspect() > designAspect + 0.01f; }

bool Window::IsNarrowerThanDesign() { return GetAspect() < designAspect - 0.01f; }

}  // namespace Kestrix
