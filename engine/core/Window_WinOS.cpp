/*
 * Runs the engine's window on top of a native platform window. Each Update pumps the waiting
 * events through HandleMessage, answers a restore request, deals with lost focus, lets the base
 * class take a pending full-screen toggle and then refreshes the cursor clip. A switch to full
 * screen asked for here is only written to Config, with v_window_change_mode marked as not done;
 * SetMode is what changes the native window. The base class's fields hold the current mode, and
 * NativeSettings copies them for the platform, so they must be up to date before it is called.
 */
#include "engine/core/Window_WinOS.h"

#include "engine/core/Config.h"
#include "engine/core/Controls.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "platform/window/Clipboard.h"

#include <algorithm>
#include <cmath>

namespace Kestrix {
namespace {

constexpr uint32_t kVirtualKeyF4 = 0x73;

// Towards zero, but a rounding error short of a whole pixel counts as that
// pixel, so a 4:3 band on a 16:9 desktop has its exact edges.
int32_t TruncatePixel(float value) {
    // With 479.9999 the nudge gives 480 where plain truncation would give 479. The nudge follows
    // the sign, so a slightly negative value still goes to 0 or its own whole pixel.
    return static_cast<int32_t>(std::trunc(value + (value >= 0.0f ? 0.001f : -0.001f)));
}

}  // namespace

Window_WinOS::Window_WinOS(const std::wstring& title, bool centre, float designAspect,
                           uintptr_t parentWindow, uint32_t iconResourceId, int32_t width,
                           int32_t height, bool fullscreen, bool widescreen, int32_t x, int32_t y,
                           uint32_t activationMessage)
    : Window(title, designAspect, centre, x, y, width, height, fullscreen, widescreen),
      activationMessage(activationMessage),
      parentWindow(parentWindow) {
    LogMessageText(L" ");
    LogMessageText(L"Window creation:");
    if (parentWindow != 0) {
        // Nothing here can host the game inside another program's window.
        LogWarning(L"Embedding in another window is not supported, opening a window of its own");
    }
    (void)iconResourceId;  // no icon resources: the engine sets a picture

    LogMessageText(L"...Creating the window...");
    std::string error;
    // NativeSettings reads the base class's fields, which the initialiser list has already filled.
    native = Platform::Window::Create(NativeSettings(), error);
    if (!native) {
        // The system's own reason goes to the log; the abort keeps its plain text.
        LogError(FromUtf8(error));
        LogAbort(L"Failed to create window");
    }
    LogMessageText(L"...Video driver: " + FromUtf8(Platform::VideoDriverName()) + L"...");
    clipboard = Platform::CreateSdlClipboard();

    Platform::GetDesktopSize(desktopWidth, desktopHeight);
    desktopSize_[0] = desktopWidth;
    desktopSize_[1] = desktopHeight;
    windowLeft = fullscreen ? 0 : x;
    windowTop = fullscreen ? 0 : y;
    windowWidth = width;
    windowHeight = height;
    keyEvent = false;
}

Window_WinOS::~Window_WinOS() {
    LogMessageText(L"\nWindow destroying:");
    LogMessageText(L"...Releasing window...");
    if (native) native->ClipCursor(nullptr);
    // The map owns the cursor handles; the cursor field only repeats one of them and must not be
    // freed as well.
    for (auto& entry : cursors) Platform::FreeCursor(entry.second);
    cursors.clear();
    clipboard.reset();
    native.reset();
}

Platform::WindowSettings Window_WinOS::NativeSettings() const {
    Platform::WindowSettings settings;
    settings.title = ToUtf8(title);
    settings.width = width;
    settings.height = height;
    settings.fullscreen = fullscreen;
    settings.fill = fullscreen && widescreen;
    settings.centre = centre;
    settings.x = x;
    settings.y = y;
    return settings;
}

void Window_WinOS::Update() {
    messages_.clear();
    native->PumpEvents(messages_);
    for (const Platform::WindowEvent& message : messages_) HandleMessage(message);
    AnswerRestoreRequest();

    Config* config = Config::Get();
    // The configured value can be ahead of the window's own flag while a mode switch is pending;
    // the flag serves only when there is no Config.
    bool fullscreenWanted = config ? config->GetValues().fullscreen : fullscreen;
    // Testing minimised keeps this from minimising again on every frame spent in the background.
    if (fullscreenWanted && !minimised && native->LostFocusToAnother()) Minimize();

    if (!fullscreenWanted && !native->HasFocus()) {
        if (Controls* controls = Controls::Get()) controls->cursorVisible = true;
        // ShowCursor works on a running count, which is raised until it is no longer negative.
        // This branch adds one on every frame without focus, so above 10 one is taken back: 10
        // goes to 11 and returns to 10, and the count stays bounded.
        int32_t count = Platform::ShowCursor(true);
        while (count < 0) count = Platform::ShowCursor(true);
        if (count > 10) Platform::ShowCursor(false);
    }

    Window::Update();
    ClipCursorToDesign();
}

void Window_WinOS::ClipCursorToDesign() {
    bool clip = false;
    Platform::Rectangle rectangle{0, 0, width, height};
    // When any of these fails, clip stays false and a clip still held is released below.
    if (fullscreen && HasFocus() && !widescreen) {
        // The band of the design aspect, the same one the cursor mapping uses.
        float r = 1.0f;
        // A 1920x1080 mode with a 4:3 design gives r = 1.333, a picture 1440 wide and a margin of
        // 240, so the cursor keeps to 240..1680.
        if (IsWiderThanDesign()) {
            r = GetAspect() / designAspect;
            int32_t margin = TruncatePixel(width - width / r) / 2;
            rectangle = {margin, 0, width - margin, height};
        } else {
            // Also taken when the aspects nearly match. A 1280x1024 mode with a 4:3 design gives r
            // = 1.067, a picture 960 high and a margin of 32, so the band is 32..992.
            r = designAspect / GetAspect();
            int32_t margin = TruncatePixel(height - height / r) / 2;
            rectangle = {0, margin, width, height - margin};
        }
        // An r of practically 1 means the band is the whole picture, and no clip is needed.
        clip = std::fabs(r - 1.0f) > 0.0001f;
    }
    if (clip) {
        // This runs every frame, so the native clip is set only when the rectangle differs from
        // the one in force. clip_ has meaning only while clipped_ is true.
        bool same = clipped_ && clip_.left == rectangle.left && clip_.top == rectangle.top &&
                    clip_.right == rectangle.right && clip_.bottom == rectangle.bottom;
        if (!same) native->ClipCursor(&rectangle);
        clip_ = rectangle;
        clipped_ = true;
    } else if (clipped_) {
        native->ClipCursor(nullptr);
        clipped_ = false;
    }
}

void Window_WinOS::HandleMessage(const Platform::WindowEvent& message) {
    switch (message.type) {
        case Platform::WindowEventType::Close:
        case Platform::WindowEventType::Quit:
            // Closing goes through the "exit" command; the window itself stays until its
            // destructor runs.
            ExecuteExit();
            break;
        case Platform::WindowEventType::FocusLost:
            if (!closing) {
                // Keys let go while another window has the focus may never be reported here, so
                // held controls are released now. During closing the managers are being torn down
                // and are left alone.
                if (Controls* controls = Controls::Get()) controls->ReleaseAll();
            }
            break;
        case Platform::WindowEventType::FocusGained:
            break;
        case Platform::WindowEventType::Minimised:
            minimised = true;
            break;
        case Platform::WindowEventType::Restored:
            minimised = false;
            break;
        case Platform::WindowEventType::Maximised:
            minimised = false;
            // Maximising a windowed game is taken as a wish for full screen.
            if (!fullscreen) RequestFullscreen();
            break;
        case Platform::WindowEventType::KeyDown:
        case Platform::WindowEventType::Character:
            keyEvent = true;
            keyCode = static_cast<uint16_t>(message.code);
            // Once the list is full, further presses are dropped from it, though keyCode still
            // takes the latest one.
            if (keyPresses.size() < kMaxKeyPresses)
                keyPresses.push_back({keyCode, message.type == Platform::WindowEventType::Character});
            break;
        case Platform::WindowEventType::SysKeyDown:
            // Alt+F4 closes; no other system key opens a menu.
            if (message.code == kVirtualKeyF4) ExecuteExit();
            break;
        case Platform::WindowEventType::SysCharacter:
            break;
    }
}

// Sets the value to "1" instead of flipping it, so asking twice still ends in full screen.
void Window_WinOS::RequestFullscreen() {
    Config* config = Config::Get();
    if (!config) return;
    config->SetValueText("v_fullscreen", "1");
    config->Save();
    // Marks the switch as pending; Window::Update holds back further toggles until the command is
    // done again.
    config->SetCommandDone("v_window_change_mode", false);
}

void Window_WinOS::ExecuteExit() {
    if (Config* config = Config::Get()) config->Execute("exit");
}

void Window_WinOS::SetWallpaper(const std::wstring& fileName) {
    LogMessageText(L"Setting the desktop wallpaper is not supported here: " + ShownPath(fileName));
}

void Window_WinOS::SetTitle(const std::wstring& text) {
    // The base class keeps the text, which SetMode and NativeSettings use again later.
    Window::SetTitle(text);
    native->SetTitle(ToUtf8(text));
}

void Window_WinOS::SetIcon(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
    // The native call gets a bare pointer without a length, so the pixel count must match exactly.
    // Widening to size_t first keeps the product from wrapping at 32 bits where size_t is larger.
    if (!native || width == 0 || height == 0 || pixels.size() != size_t(width) * height) return;
    native->SetIcon(static_cast<int32_t>(width), static_cast<int32_t>(height), pixels.data());
}

void Window_WinOS::SetCursor(uint32_t resourceId) {
    auto found = cursors.find(resourceId);
    Platform::CursorHandle handle = nullptr;
    if (found != cursors.end()) {
        handle = found->second;
    } else {
        handle = Platform::LoadCursor(resourceId);
        // A picture that cannot be had is not remembered; the current one stays.
        if (!handle) return;
        // Each picture is loaded once per id and kept until the destructor frees it.
        cursors[resourceId] = handle;
    }
    cursor = handle;
    Platform::SetCursor(handle);
}

void Window_WinOS::Minimize() {
    // Set at once, without waiting for the Minimised event, so Update's check already sees it.
    minimised = true;
    native->Minimize();
}

void Window_WinOS::Restore() { native->Restore(); }

void Window_WinOS::SetMode(int32_t newWidth, int32_t newHeight, bool newFullscreen,
                           bool newWidescreen, bool activate) {
    // The new values must be stored first, because NativeSettings on the next line reads them.
    Window::SetMode(newWidth, newHeight, newFullscreen, newWidescreen, activate);
    native->SetMode(NativeSettings(), activate);
    windowLeft = fullscreen ? 0 : x;
    windowTop = fullscreen ? 0 : y;
    windowWidth = width;
    windowHeight = height;
    native->SetTitle(ToUtf8(title));
    minimised = false;
}

const int32_t* Window_WinOS::GetDesktopSize() { return desktopSize_; }

float Window_WinOS::GetAspect() {
    // Outside full screen, or with an unusable size, the base class answers with the desktop's
    // aspect; the test also rules out a division by zero.
    if (!fullscreen || width <= 0 || height <= 0) return Window::GetAspect();
    return static_cast<float>(width) / static_cast<float>(height);
}

bool Window_WinOS::HasFocus() { return native->HasFocus(); }

ClientSize Window_WinOS::GetClientSize() {
    // A full-screen window covers the display, whatever size the game draws at.
    if (fullscreen && desktopWidth > 0 && desktopHeight > 0)
        return {static_cast<uint32_t>(desktopWidth), static_cast<uint32_t>(desktopHeight)};
    // A negative size would turn into a huge unsigned one, so it is raised to 0.
    return {static_cast<uint32_t>(std::max(native->Width(), 0)), static_cast<uint32_t>(std::max(native->Height(), 0))};
}

void Window_WinOS::WaitMessage() {
    if (!restoreRequested) {
        native->WaitEvent(-1);
        return;
    }
    // The request comes through another channel than the window's messages,
    // so the wait looks at it a few times a second.
    while (!AnswerRestoreRequest()) {
        // An event ends the wait; after 200 ms without one, the loop asks for a restore request
        // again.
        if (native->WaitEvent(200)) return;
    }
}

bool Window_WinOS::AnswerRestoreRequest() {
    // With no callback set there is nothing to answer. WaitMessage stops waiting on true, while
    // Update ignores the result.
    if (!restoreRequested || !restoreRequested()) return false;
    native->Restore();
    // The mode itself is unchanged, so the current settings are applied again with activation on,
    // and the base class's fields need no update.
    native->SetMode(NativeSettings(), true);
    minimised = false;
    return true;
}

}  // namespace Kestrix
