#include "platform/window/Clipboard.h"
#include "platform/window/Input.h"
#include "platform/window/TestEvents.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace TE = Platform::TestEvents;
using Platform::InputDevice;
using Platform::InputEvent;
using Platform::WindowEvent;
using Platform::WindowEventType;

namespace {

std::unique_ptr<Platform::Window> OpenWindow(bool fullscreen = false) {
    Platform::WindowSettings settings;
    settings.title = "test";
    settings.width = 320;
    settings.height = 240;
    settings.fullscreen = fullscreen;
    std::string error;
    auto window = Platform::Window::Create(settings, error);
    EXPECT_TRUE(window) << error;
    if (window) window->SetMode(settings, true);
    Platform::SetInputBufferSize(InputDevice::Keyboard, 8);
    Platform::SetInputBufferSize(InputDevice::Mouse, 16);
    return window;
}

// A 320 x 240 window at a place of the test's choosing.
Platform::WindowSettings WindowedAt(int32_t x, int32_t y) {
    Platform::WindowSettings settings;
    settings.title = "test";
    settings.width = 320;
    settings.height = 240;
    settings.centre = false;
    settings.x = x;
    settings.y = y;
    return settings;
}

std::vector<WindowEvent> Pump(Platform::Window& window) {
    std::vector<WindowEvent> events;
    window.PumpEvents(events);
    return events;
}

}  // namespace

TEST(PlatformWindow, CreatesAnOpenGLWindowOfTheModeSize) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    EXPECT_NE(window->NativeHandle(), nullptr);
    EXPECT_EQ(window->Width(), 320);
    EXPECT_EQ(window->Height(), 240);
    int32_t w = 0, h = 0;
    Platform::GetDesktopSize(w, h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
}

TEST(PlatformWindow, TranslatesWindowEventsAndTracksFocus) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    Pump(*window);
    TE::PushWindowEvent(WindowEventType::FocusLost);
    TE::PushWindowEvent(WindowEventType::Minimised);
    TE::PushWindowEvent(WindowEventType::Close);
    TE::PushWindowEvent(WindowEventType::Quit);
    auto events = Pump(*window);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, WindowEventType::FocusLost);
    EXPECT_EQ(events[1].type, WindowEventType::Minimised);
    EXPECT_EQ(events[2].type, WindowEventType::Close);
    EXPECT_EQ(events[3].type, WindowEventType::Quit);
    EXPECT_FALSE(window->HasFocus());
    EXPECT_TRUE(window->LostFocusToAnother());
    TE::PushWindowEvent(WindowEventType::FocusGained);
    Pump(*window);
    EXPECT_TRUE(window->HasFocus());
    EXPECT_FALSE(window->LostFocusToAnother());
}

TEST(PlatformWindow, KeysGiveVirtualKeysTextGivesUtf16Units) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    Pump(*window);
    TE::PushKey(0x1E, true);          // A
    TE::PushText("a\xE2\x82\xAC\xF0\x9F\x98\x80");  // a, euro sign, one emoji
    TE::PushKey(0x1E, false);
    TE::PushKey(0x3E, true, true);    // Alt+F4
    TE::PushKey(0x44, true);          // F10
    auto events = Pump(*window);
    std::vector<std::pair<WindowEventType, uint32_t>> got;
    for (auto& e : events) got.emplace_back(e.type, e.code);
    std::vector<std::pair<WindowEventType, uint32_t>> want = {
        {WindowEventType::KeyDown, 'A'},       {WindowEventType::Character, 'a'},
        {WindowEventType::Character, 0x20AC},  {WindowEventType::Character, 0xD83D},
        {WindowEventType::Character, 0xDE00},  {WindowEventType::SysKeyDown, 0x73},
        {WindowEventType::SysKeyDown, 0x79},
    };
    EXPECT_EQ(got, want);
}

// The offscreen driver keeps SDL's own clipboard, so text goes round in the process.
TEST(PlatformClipboard, TextGoesInAndComesOutAndEmptyIsNoText) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    auto clipboard = Platform::CreateSdlClipboard();
    std::string text = "unchanged";
    ASSERT_TRUE(clipboard->SetText(""));
    EXPECT_FALSE(clipboard->GetText(text));
    EXPECT_EQ(text, "unchanged");
    ASSERT_TRUE(clipboard->SetText("line one\nzwei \xE2\x82\xAC"));
    ASSERT_TRUE(clipboard->GetText(text));
    EXPECT_EQ(text, "line one\nzwei \xE2\x82\xAC");
}

TEST(PlatformInput, BuffersAreTakenInBatchesAndOverflowFallsBackToTheState) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    Pump(*window);
    std::vector<InputEvent> out;
    Platform::ReadInputEvents(InputDevice::Mouse, 8, out);
    Platform::ReadInputEvents(InputDevice::Keyboard, 8, out);

    // Right and middle come as 1 and 2.
    for (int i = 0; i < 5; ++i) {
        TE::PushMouseButton(1, true, 10, 10);
        TE::PushMouseButton(2, false, 10, 10);
    }
    Pump(*window);
    ASSERT_TRUE(Platform::ReadInputEvents(InputDevice::Mouse, 8, out));
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0].code, 1);
    EXPECT_TRUE(out[0].down);
    EXPECT_EQ(out[1].code, 2);
    EXPECT_FALSE(out[1].down);
    ASSERT_TRUE(Platform::ReadInputEvents(InputDevice::Mouse, 8, out));
    EXPECT_EQ(out.size(), 2u);

    // Nine key changes overflow a buffer of eight: the read reports the loss
    // once, and the state still tells what is held.
    for (int i = 0; i < 4; ++i) {
        TE::PushKey(0x10, true);
        TE::PushKey(0x10, false);
    }
    TE::PushKey(0x11, true);
    Pump(*window);
    EXPECT_FALSE(Platform::ReadInputEvents(InputDevice::Keyboard, 8, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(Platform::ReadInputEvents(InputDevice::Keyboard, 8, out));
    uint8_t keys[256];
    Platform::ReadKeyboardState(keys);
    EXPECT_EQ(keys[0x10], 0);
    EXPECT_NE(keys[0x11], 0);
    EXPECT_TRUE(Platform::IsAnyKeyDown());

    // A focus change drops what was held and reports the loss.
    TE::PushWindowEvent(WindowEventType::FocusLost);
    Pump(*window);
    EXPECT_FALSE(Platform::IsAnyKeyDown());
    EXPECT_FALSE(Platform::ReadInputEvents(InputDevice::Keyboard, 8, out));
}

TEST(PlatformInput, CursorFollowsMotionAndShowCountCounts) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    Pump(*window);
    TE::PushMouseMotion(120, 80);
    Pump(*window);
    int32_t x = 0, y = 0;
    Platform::GetCursorPosition(x, y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 80);

    int32_t base = Platform::ShowCursor(true) - 1;
    EXPECT_EQ(Platform::ShowCursor(false), base);
    EXPECT_EQ(Platform::ShowCursor(false), base - 1);
    Platform::ShowCursor(true);
    EXPECT_EQ(Platform::LoadCursor(109), nullptr);
}

// A new mode moves the window under a pointer that stays where it is on
// the screen: the pointer's place in the window follows before any motion.
TEST(PlatformInput, AModeSwitchKeepsThePointerWhereItIsOnTheScreen) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    Platform::WindowSettings settings = WindowedAt(10, 20);
    window->SetMode(settings, true);
    Pump(*window);
    TE::PushMouseMotion(100, 50);
    Pump(*window);
    settings.x = 40;
    settings.y = 30;
    window->SetMode(settings, true);
    Pump(*window);
    int32_t x = 0, y = 0;
    Platform::GetCursorPosition(x, y);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 40);
}

TEST(PlatformInput, FullScreenCursorIsInTheModesPixels) {
    int32_t desktopW = 0, desktopH = 0;
    Platform::GetDesktopSize(desktopW, desktopH);
    auto window = OpenWindow(true);
    ASSERT_TRUE(window);
    Platform::GetDesktopSize(desktopW, desktopH);
    Pump(*window);
    // The window covers the desktop; a 320x240 mode is stretched over it.
    TE::PushMouseMotion(desktopW / 2, desktopH / 4);
    Pump(*window);
    int32_t x = 0, y = 0;
    Platform::GetCursorPosition(x, y);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 60);
    Platform::SetCursorPosition(80, 120);
    Pump(*window);
    Platform::GetCursorPosition(x, y);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 120);
}

namespace SystemPointerTesting {

// Pumps for a while: the X server and a window manager answer at their own pace.
void Settle(Platform::Window& window, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
        Pump(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Where the pointer at `screen` lies in the mode's pixels: the window's own
// pixels, scaled when a full-screen window shows a mode of another size
// (the modes here have the screen's 4:3 shape, so there are no bars).
void Expected(const Platform::Window& window, bool fullscreen, int32_t screenX, int32_t screenY,
              int32_t& x, int32_t& y) {
    int32_t left = 0, top = 0;
    TE::WindowOrigin(left, top);
    int32_t width = window.Width(), height = window.Height();
    if (fullscreen) Platform::GetDesktopSize(width, height);
    x = (screenX - left) * window.Width() / width;
    y = (screenY - top) * window.Height() / height;
}

}  // namespace SystemPointerTesting

// In a real X server, with a window manager or without: the player's pointer
// stays where it is on the screen through every switch of the mode and every
// move of the window, and the first pump after it finds the pointer's new
// place in the window, before any motion (the program's X run; without a
// system pointer there is nothing to test).
TEST(PlatformSystemPointer, StaysPutAndIsFoundAfterEveryModeSwitchAndWindowMove) {
    using namespace SystemPointerTesting;
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    int32_t x = 0, y = 0;
    if (!TE::SystemPointer(x, y)) GTEST_SKIP() << "no system pointer under " << Platform::VideoDriverName();
    int32_t desktopW = 0, desktopH = 0;
    Platform::GetDesktopSize(desktopW, desktopH);
    ASSERT_EQ(desktopW * 3, desktopH * 4) << "a 4:3 screen is needed";

    const Platform::WindowSettings windowed = WindowedAt(40, 30);
    window->SetMode(windowed, true);
    Settle(*window, 500);
    // Inside the window wherever it goes below.
    const int32_t pointerX = 160, pointerY = 128;
    ASSERT_TRUE(TE::MoveSystemPointer(pointerX, pointerY));
    Settle(*window, 300);

    struct Step { const char* what; bool fullscreen, fill; int32_t x, y; bool byOthers; } steps[] = {
        {"to full screen", true, false, 0, 0, false},
        {"back to the window", false, false, 40, 30, false},
        {"the window moved by the program", false, false, 100, 60, false},
        {"to full screen, stretched", true, true, 0, 0, false},
        {"back to the window", false, false, 40, 30, false},
        {"the window moved by another", false, false, 90, 50, true},
    };
    for (const Step& step : steps) {
        if (step.byOthers) {
            TE::MoveWindow(step.x, step.y);
        } else {
            Platform::WindowSettings settings = windowed;
            settings.fullscreen = step.fullscreen;
            settings.fill = step.fill;
            settings.x = step.x;
            settings.y = step.y;
            window->SetMode(settings, false);
        }
        for (const char* when : {"in the first pump", "once settled"}) {
            if (std::string(when) == "once settled") {
                Settle(*window, 500);
            } else {
                Pump(*window);
            }
            ASSERT_TRUE(TE::SystemPointer(x, y));
            EXPECT_EQ(x, pointerX) << step.what << ", " << when;
            EXPECT_EQ(y, pointerY) << step.what << ", " << when;
            int32_t wantX = 0, wantY = 0;
            Expected(*window, step.fullscreen, pointerX, pointerY, wantX, wantY);
            Platform::GetCursorPosition(x, y);
            EXPECT_EQ(x, wantX) << step.what << ", " << when;
            EXPECT_EQ(y, wantY) << step.what << ", " << when;
        }
    }
}
