#include "platform/window/sdl/SdlWindow.h"

#include "platform/window/PictureFit.h"
#include "platform/window/sdl/SdlInput.h"
#include "platform/window/sdl/SdlKeys.h"
#include "platform/window/TextUnits.h"

#include <algorithm>

namespace Platform {
namespace {

constexpr uint8_t kLeftAltScanCode = 0x38;
constexpr uint8_t kRightAltScanCode = 0xB8;

// SDL numbers the buttons left 1, middle 2, right 3, then the side buttons;
// the input wants left 0, right 1, middle 2.
int ButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return sdlButton >= 4 ? sdlButton - 1 : -1;
    }
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // The OpenGL driver stays loaded for the life of the process, as a
    // system's driver does: unloading it with the last window would orphan
    // what it keeps, and a new window would load it all again.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLoaded;
    int32_t x = 0;
    int32_t y = 0;
    SdlWindow::Place(settings, x, y);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), x, y, std::max(settings.width, 1),
                                          std::max(settings.height, 1), flags);
    if (!window) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<SdlWindow>(window, settings);
}

void GetDesktopSize(int32_t& width, int32_t& height) {
    SDL_DisplayMode mode{};
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        width = height = 0;
        return;
    }
    width = mode.w;
    height = mode.h;
}

std::string VideoDriverName() {
    const char* name = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

Rectangle GetDesktopWorkArea() {
    SDL_Rect r{};
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDisplayUsableBounds(0, &r) != 0) return {};
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

SdlWindow::SdlWindow(SDL_Window* window, const WindowSettings& settings)
    : window_(window), id_(SDL_GetWindowID(window)), mode_(settings) {
    SdlInput::AttachWindow(this);
}

SdlWindow::~SdlWindow() {
    if (SdlInput::CurrentWindow() == this) SdlInput::AttachWindow(nullptr);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::Place(const WindowSettings& settings, int32_t& x, int32_t& y) {
    if (settings.fullscreen) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(0, &bounds) != 0) bounds = SDL_Rect{};
        x = bounds.x;
        y = bounds.y;
    } else if (settings.centre) {
        // A window larger than the free area starts at its corner instead of
        // being pushed off the screen.
        Rectangle area = GetDesktopWorkArea();
        x = area.left + std::max(0, (area.right - area.left - settings.width) / 2);
        y = area.top + std::max(0, (area.bottom - area.top - settings.height) / 2);
    } else {
        x = settings.x;
        y = settings.y;
    }
}

void SdlWindow::PumpEvents(std::vector<WindowEvent>& events) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                events.push_back({WindowEventType::Quit, 0});
                break;
            case SDL_WINDOWEVENT:
                if (event.window.windowID == id_) HandleWindowEvent(event.window, events);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                HandleKey(event.key, events);
                break;
            case SDL_TEXTINPUT:
                HandleText(event.text.text, events);
                break;
            case SDL_MOUSEMOTION:
                SdlInput::CursorMoved(event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                SdlInput::CursorMoved(event.button.x, event.button.y);
                int index = ButtonIndex(event.button.button);
                if (index >= 0) {
                    SdlInput::ButtonChanged(static_cast<uint8_t>(index),
                                            event.type == SDL_MOUSEBUTTONDOWN);
                }
                break;
            }
            default:
                break;
        }
    }
    if (SdlInput::CurrentWindow() == this) SdlInput::FollowSystemPointer();
}

void SdlWindow::HandleWindowEvent(const SDL_WindowEvent& event, std::vector<WindowEvent>& events) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            events.push_back({WindowEventType::Close, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            lostToAnother_ = false;
            SdlInput::FocusChanged();
            events.push_back({WindowEventType::FocusGained, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            lostToAnother_ = true;
            altDown_ = false;
            SdlInput::FocusChanged();
            events.push_back({WindowEventType::FocusLost, 0});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            events.push_back({WindowEventType::Minimised, 0});
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // Coming back from the task bar is coming back to the user, even
            // when the focus event follows a little later: a full-screen game
            // must not take the old loss as a new one and minimise again.
            lostToAnother_ = false;
            events.push_back({WindowEventType::Restored, 0});
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            events.push_back({WindowEventType::Maximised, 0});
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SdlInput::WindowMoved();
            break;
        default:
            break;
    }
}

void SdlWindow::HandleKey(const SDL_KeyboardEvent& event, std::vector<WindowEvent>& events) {
    const SdlKey* key = FindSdlKey(event.keysym.scancode);
    if (!key) return;
    bool down = event.type == SDL_KEYDOWN;
    if (key->scanCode == kLeftAltScanCode || key->scanCode == kRightAltScanCode) altDown_ = down;
    // Auto-repeats are text-input messages only; the devices report changes.
    if (!event.repeat) SdlInput::KeyChanged(key->scanCode, down);
    if (!down) return;
    bool alt = altDown_ || (event.keysym.mod & KMOD_ALT) != 0;
    bool system = alt || event.keysym.scancode == SDL_SCANCODE_F10;
    events.push_back({system ? WindowEventType::SysKeyDown : WindowEventType::KeyDown, key->virtualKey});
}

void SdlWindow::HandleText(const char* text, std::vector<WindowEvent>& events) {
    std::vector<uint16_t> units;
    AppendUtf16(text, units);
    WindowEventType type = altDown_ ? WindowEventType::SysCharacter : WindowEventType::Character;
    for (uint16_t unit : units) events.push_back({type, unit});
}

bool SdlWindow::WaitEvent(int32_t timeoutMs) {
    if (timeoutMs < 0) return SDL_WaitEvent(nullptr) == 1;
    return SDL_WaitEventTimeout(nullptr, timeoutMs) == 1;
}

void SdlWindow::SetMode(const WindowSettings& settings, bool activate) {
    // Entering or leaving full screen, SDL puts the pointer back at the
    // place in the window where it last saw it, which moves it across the
    // screen by the window's offset. The player's pointer stays where the
    // player left it.
    int32_t pointerX = 0;
    int32_t pointerY = 0;
    const bool keepPointer = SdlInput::CurrentWindow() == this && SdlInput::SystemPointer(pointerX, pointerY);
    mode_ = settings;
    Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) SDL_RestoreWindow(window_);
    // The window leaves full screen first: a size given to a window in full
    // screen is only kept for later, and without a window manager nothing
    // answers the full-screen request. So the window itself is made a
    // borderless window over its whole display, and the request then asks
    // a window manager, where there is one, to keep it above its panels.
    // The game's picture keeps its mode's size either way; the graphics
    // device scales it to the window.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, settings.fullscreen ? SDL_FALSE : SDL_TRUE);
    if (settings.fullscreen) {
        SDL_Rect bounds{};
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowSize(window_, std::max(settings.width, 1), std::max(settings.height, 1));
        int32_t x = 0;
        int32_t y = 0;
        Place(settings, x, y);
        SDL_SetWindowPosition(window_, x, y);
    }
    // No screen saver over the full-screen game; a window leaves it alone.
    if (settings.fullscreen) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
    SDL_SetWindowTitle(window_, settings.title.c_str());
    SDL_ShowWindow(window_);
    if (activate) SDL_RaiseWindow(window_);
    if (keepPointer) SdlInput::KeepSystemPointerAt(pointerX, pointerY);
    // The pointer did not move with the window: the game's cursor is drawn
    // where it is now, not where it was in the old mode's window.
    if (SdlInput::CurrentWindow() == this) SdlInput::WindowMoved();
}

void SdlWindow::SetTitle(const std::string& title) {
    mode_.title = title;
    SDL_SetWindowTitle(window_, title.c_str());
}

void SdlWindow::SetIcon(int32_t width, int32_t height, const uint32_t* pixels) {
    if (width <= 0 || height <= 0 || !pixels) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void SdlWindow::Minimize() { SDL_MinimizeWindow(window_); }

void SdlWindow::Restore() {
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

void SdlWindow::ClipCursor(const Rectangle* rectangle) {
    if (!rectangle) {
        SDL_SetWindowMouseRect(window_, nullptr);
        return;
    }
    int32_t left = rectangle->left;
    int32_t top = rectangle->top;
    int32_t right = rectangle->right;
    int32_t bottom = rectangle->bottom;
    ClientToWindow(left, top);
    ClientToWindow(right, bottom);
    SDL_Rect r{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
    SDL_SetWindowMouseRect(window_, &r);
}

Rectangle SdlWindow::PictureOnWindow() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return FitPicture(w, h, mode_.width, mode_.height, mode_.fullscreen && mode_.fill);
}

void SdlWindow::WindowToClient(int32_t& x, int32_t& y) const {
    ScreenToPicture(PictureOnWindow(), mode_.width, mode_.height, x, y);
}

void SdlWindow::ClientToWindow(int32_t& x, int32_t& y) const {
    PictureToScreen(PictureOnWindow(), mode_.width, mode_.height, x, y);
}

}  // namespace Platform
