#include "engine/core/Config.h"
#include "engine/core/Controls_DI8.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window_WinOS.h"
#include "platform/window/Input.h"
#include "platform/window/TestEvents.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

using namespace Kestrix;
namespace TE = Platform::TestEvents;
using Platform::WindowEventType;

namespace {

// Scan codes and virtual keys used below.
constexpr uint8_t kA = 0x1E, kEnter = 0x1C, kLeftAlt = 0x38, kF4 = 0x3E, kSemicolon = 0x27,
                  kOne = 0x02, kLeftWindows = 0xDB;

// The real window with a desktop of the test's choosing.
class TestWindow : public Window_WinOS {
public:
    using Window_WinOS::Window_WinOS;
    const int32_t* GetDesktopSize() override {
        return desktop[1] ? desktop : Window_WinOS::GetDesktopSize();
    }
    int32_t desktop[2] = {0, 0};
};

// The engine's window, input and configuration, as the engine builds them,
// on a headless SDL window.
class WindowTest : public ::testing::Test {
protected:
    WindowTest()
        : files_(FromUtf8(dir_.Path()), false), log_(L"test", L"test", false, false, L"") {
        config_ = std::make_unique<Config>(FromUtf8(dir_.Path()) + L"\\cfg", L"Game", false,
                                           "320x240x32", false, false, false, false);
        configGlobal_.emplace(config_.get());
        window_ = std::make_unique<TestWindow>(L"Kestrix v0.74", true, 4.0f / 3.0f, 0, 0, 320, 240,
                                               false, false, 0, 0, 0);
        windowGlobal_.emplace(window_.get());
        window_->SetMode(320, 240, false, false, true);
        controls_ = std::make_unique<Controls_DI8>();
        controlsGlobal_.emplace(controls_.get());
        Frame();
    }
    ~WindowTest() override {
        window_->closing = true;
        // Each goes while the ones it was made after are still published.
        controlsGlobal_.reset();
        controls_.reset();
        windowGlobal_.reset();
        window_.reset();
        configGlobal_.reset();
        config_.reset();
    }

    // The engine's order: window messages, input; the game; end of the input frame.
    void Frame() {
        window_->Update();
        controls_->Update();
    }
    void EndFrame() { controls_->EndFrame(); }
    void Tap(uint8_t scanCode, bool alt = false) {
        TE::PushKey(scanCode, true, alt);
        TE::PushKey(scanCode, false, alt);
    }
    bool ExitIssued() const { return !config_->IsCommandDone("exit"); }

    TestSupport::TempDir dir_;
    FileManager files_;
    MessageManager log_;
    TestSupport::ScopedGlobal<FileManager> filesGlobal_{&files_};
    TestSupport::ScopedGlobal<MessageManager> logGlobal_{&log_};
    std::unique_ptr<Config> config_;
    std::optional<TestSupport::ScopedGlobal<Config>> configGlobal_;
    std::unique_ptr<TestWindow> window_;
    std::optional<TestSupport::ScopedGlobal<Window>> windowGlobal_;
    std::unique_ptr<Controls_DI8> controls_;
    std::optional<TestSupport::ScopedGlobal<Controls>> controlsGlobal_;
};

}  // namespace

TEST_F(WindowTest, OpensAnOpenGLWindowOfTheModeSize) {
    auto* native = window_->GetNativeWindow();
    ASSERT_NE(native, nullptr);
    EXPECT_NE(native->NativeHandle(), nullptr);
    EXPECT_EQ(native->Width(), 320);
    EXPECT_EQ(native->Height(), 240);
    EXPECT_GT(window_->Window_WinOS::GetDesktopSize()[0], 0);
    EXPECT_FALSE(ExitIssued());
}

TEST_F(WindowTest, CloseQuitAndAltF4IssueExit) {
    struct Case { const char* what; void (*push)(); bool exits; } cases[] = {
        {"close", [] { TE::PushWindowEvent(WindowEventType::Close); }, true},
        {"quit", [] { TE::PushWindowEvent(WindowEventType::Quit); }, true},
        {"Alt+F4", [] { TE::PushKey(kF4, true, true); }, true},
        {"F4", [] { TE::PushKey(kF4, true); }, false},
        {"Alt+A", [] { TE::PushKey(kA, true, true); }, false},
    };
    for (const auto& c : cases) {
        config_->SetCommandDone("exit", true);
        c.push();
        Frame();
        EXPECT_EQ(ExitIssued(), c.exits) << c.what;
        EndFrame();
        TE::PushKey(kF4, false);
        TE::PushKey(kA, false);
        Frame();
        EndFrame();
    }
}

TEST_F(WindowTest, MaximiseWhileWindowedSwitchesToFullScreenAndSaves) {
    TE::PushWindowEvent(WindowEventType::Maximised);
    Frame();
    EXPECT_TRUE(config_->GetValues().fullscreen);
    EXPECT_FALSE(config_->IsCommandDone("v_window_change_mode"));
    EXPECT_NE(dir_.Read("cfg/Game.ini").find("v_fullscreen 1\r\n"), std::string::npos);

    // Already in full screen, maximising asks for nothing.
    config_->SetCommandDone("v_window_change_mode", true);
    window_->SetMode(320, 240, true, false, true);
    TE::PushWindowEvent(WindowEventType::Maximised);
    Frame();
    EXPECT_TRUE(config_->IsCommandDone("v_window_change_mode"));
}

TEST_F(WindowTest, FocusLossReleasesEveryKeyButNotWhileClosing) {
    TE::PushKey(kA, true);
    TE::PushMouseButton(0, true, 10, 10);
    Frame();
    ASSERT_TRUE(controls_->IsDown("A"));
    ASSERT_TRUE(controls_->IsDown("MOUSE1"));
    EndFrame();

    TE::PushWindowEvent(WindowEventType::FocusLost);
    window_->Update();
    EXPECT_FALSE(controls_->held["A"]);
    EXPECT_FALSE(controls_->held["MOUSE1"]);
    controls_->Update();
    EndFrame();

    TE::PushWindowEvent(WindowEventType::FocusGained);
    TE::PushKey(kA, true);
    Frame();
    EndFrame();
    ASSERT_TRUE(controls_->held["A"]);
    window_->closing = true;
    TE::PushWindowEvent(WindowEventType::FocusLost);
    window_->Update();
    EXPECT_TRUE(controls_->held["A"]);
}

TEST_F(WindowTest, TheLastKeyOrCharacterOfTheFrameStaysInTheSlot) {
    TE::PushKey(kA, true);
    TE::PushText("a");
    Frame();
    EXPECT_TRUE(window_->keyEvent);
    EXPECT_EQ(window_->keyCode, 'a');
    EndFrame();
    EXPECT_FALSE(window_->keyEvent);

    TE::PushKey(kA, false);
    TE::PushText("\xC3\xA9");  // e acute
    TE::PushKey(0x0E, true);   // backspace after it
    Frame();
    EXPECT_TRUE(window_->keyEvent);
    EXPECT_EQ(window_->keyCode, 0x08);
    EndFrame();

    // Alt combinations are system keys: nothing for text input.
    TE::PushKey(kA, true, true);
    Frame();
    EXPECT_FALSE(window_->keyEvent);
}

TEST_F(WindowTest, MinimisedFollowsTheWindowAndFullScreenMinimisesOnFocusLoss) {
    TE::PushWindowEvent(WindowEventType::Minimised);
    Frame();
    EXPECT_TRUE(window_->minimised);
    TE::PushWindowEvent(WindowEventType::Restored);
    Frame();
    EXPECT_FALSE(window_->minimised);

    // Windowed: losing the focus only brings the cursor back.
    controls_->cursorVisible = false;
    TE::PushWindowEvent(WindowEventType::FocusLost);
    window_->Update();
    EXPECT_FALSE(window_->minimised);
    EXPECT_TRUE(controls_->cursorVisible);

    config_->SetValueText("v_fullscreen", "1");
    window_->Update();
    EXPECT_TRUE(window_->minimised);

    // Restored from the task bar before the focus event arrives: the old
    // loss does not minimise it again; a new loss does.
    TE::PushWindowEvent(WindowEventType::Restored);
    window_->Update();
    window_->Update();
    EXPECT_FALSE(window_->minimised);
    TE::PushWindowEvent(WindowEventType::FocusLost);
    window_->Update();
    EXPECT_TRUE(window_->minimised);
}

TEST_F(WindowTest, AltEnterTogglesFullScreenAndTheEnterNeverReachesTheGame) {
    TE::PushKey(kLeftAlt, true, true);
    Frame();
    EndFrame();
    TE::PushKey(kEnter, true, true);
    Frame();
    EXPECT_FALSE(controls_->IsPressed("ENTER"));
    EXPECT_TRUE(controls_->latched);
    EndFrame();
    Frame();  // the window carries the request out in its next update
    EXPECT_TRUE(config_->GetValues().fullscreen);
    EXPECT_FALSE(config_->IsCommandDone("v_window_change_mode"));
    EXPECT_NE(dir_.Read("cfg/Game.ini").find("v_fullscreen 1\r\n"), std::string::npos);
    EndFrame();
    TE::PushKey(kEnter, false);
    TE::PushKey(kLeftAlt, false);
    Frame();
    EXPECT_FALSE(controls_->latched);
    EXPECT_FALSE(controls_->IsAnyDown());
}

TEST_F(WindowTest, FullScreenKeepsTheModesShapeOnAnyDesktop) {
    // The platform scales the mode's picture to fit the display with bars of
    // its own: the game sees a screen of the mode's shape and the cursor
    // stays free (it may rest on the bars, which map outside the mode).
    const int32_t desktops[][2] = {{1920, 1080}, {1280, 1024}, {1024, 768}, {800, 600}};
    for (const auto& desktop : desktops) {
        for (bool widescreen : {false, true}) {
            window_->desktop[0] = desktop[0];
            window_->desktop[1] = desktop[1];
            window_->SetMode(1024, 768, true, widescreen, true);
            window_->Update();
            EXPECT_FLOAT_EQ(window_->GetAspect(), 4.0f / 3.0f) << desktop[0] << "x" << desktop[1];
            EXPECT_FALSE(window_->IsWiderThanDesign());
            EXPECT_FALSE(window_->IsNarrowerThanDesign());
            EXPECT_EQ(window_->GetCursorClip(), nullptr) << desktop[0] << "x" << desktop[1];
        }
    }
    // A wide mode of a 4:3 design still keeps the cursor to the design's band.
    window_->SetMode(1280, 720, true, false, true);
    window_->Update();
    const Platform::Rectangle* clip = window_->GetCursorClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->left, 160);
    EXPECT_EQ(clip->right, 1120);
    window_->SetMode(1024, 768, false, false, true);
    window_->Update();
    EXPECT_EQ(window_->GetCursorClip(), nullptr);
}

TEST_F(WindowTest, ACursorThatCannotBeLoadedIsNotKept) {
    Platform::CursorHandle before = window_->cursor;
    window_->SetCursor(109);
    EXPECT_EQ(window_->cursor, before);
    EXPECT_EQ(window_->cursors.count(109), 0u);
}

TEST_F(WindowTest, TenButtonEventsArriveAsEightThenTwo) {
    for (int i = 0; i < 4; ++i) {
        TE::PushMouseButton(1, true, 10, 10);   // right: "MOUSE2"
        TE::PushMouseButton(1, false, 10, 10);
    }
    TE::PushMouseButton(2, true, 10, 10);       // middle: "MOUSE3"
    TE::PushMouseButton(3, true, 10, 10);       // first side button: "MOUSE4"
    Frame();
    EXPECT_TRUE(controls_->IsPressed("MOUSE2"));
    EXPECT_FALSE(controls_->IsDown("MOUSE3"));
    EXPECT_FALSE(controls_->IsDown("MOUSE4"));
    EndFrame();
    Frame();
    EXPECT_FALSE(controls_->IsPressed("MOUSE2"));
    EXPECT_TRUE(controls_->IsPressed("MOUSE3"));
    EXPECT_TRUE(controls_->IsPressed("MOUSE4"));
}

// A move and a press that arrive together, as a driving program or a slow
// frame delivers them: the frame that sees the press already has the
// pointer at the press's point, also when the release came too.
TEST_F(WindowTest, APressThatComesWithAMoveIsReadAtTheNewPoint) {
    TE::PushMouseMotion(20, 30);
    Frame();
    EndFrame();
    for (const bool released : {false, true}) {
        SCOPED_TRACE(released ? "pressed and released" : "pressed");
        TE::PushMouseMotion(200, 150);
        TE::PushMouseButton(0, true, 200, 150);
        if (released) TE::PushMouseButton(0, false, 200, 150);
        Frame();
        EXPECT_TRUE(controls_->IsPressed("MOUSE1"));
        EXPECT_EQ(controls_->GetCursorPos().x, 200.0f);
        EXPECT_EQ(controls_->GetCursorPos().y, 150.0f);
        EndFrame();
        TE::PushMouseButton(0, false, 200, 150);
        TE::PushMouseMotion(20, 30);
        Frame();
        EndFrame();
    }
}

TEST_F(WindowTest, KeysReachTheirNamesAndUnnamedKeysNothing) {
    Tap(kSemicolon);
    Frame();
    EXPECT_TRUE(controls_->IsPressed(";"));
    EndFrame();
    TE::PushKey(kLeftWindows, true);
    Frame();
    EXPECT_FALSE(controls_->IsAnyDown());
    EndFrame();
    TE::PushKey(kLeftWindows, false);
    Frame();
}

TEST_F(WindowTest, PressOnTheFullScreenBarsIsIgnoredButItsReleaseCounts) {
    // A full-screen mode twice as wide as the display's shape: the platform
    // shows it between bars above and below, so the display's top row lies
    // above the mode.
    int32_t desktopW = 0, desktopH = 0;
    Platform::GetDesktopSize(desktopW, desktopH);
    ASSERT_GT(desktopH, 4);
    window_->SetMode(desktopW, desktopH / 2, true, false, true);
    int32_t x = 0, y = 0;
    TE::PushMouseMotion(0, 10);
    Frame();
    Platform::GetCursorPosition(x, y);
    EXPECT_LT(y, 0);
    EndFrame();
    // The primary button is held from before; pressing again on the bar
    // does nothing, and the release there still clears it.
    controls_->SetKeyState("MOUSE1", true);
    TE::PushMouseButton(0, true, 0, 10);
    TE::PushMouseButton(1, true, 0, 10);
    Frame();
    EXPECT_TRUE(controls_->IsDown("MOUSE1"));
    EXPECT_FALSE(controls_->IsDown("MOUSE2"));
    EndFrame();
    TE::PushMouseButton(0, false, 0, 10);
    Frame();
    EXPECT_FALSE(controls_->IsDown("MOUSE1"));
}

TEST_F(WindowTest, WideStretchesTheModeOverTheWholeDisplay) {
    // The same mode of another shape than the display's, full screen: with
    // the wide choice there are no bars, the display's rows map onto the
    // mode's stretched, and the client area is the display's (so the
    // options offer the choice); in a window it is the mode's.
    int32_t desktopW = 0, desktopH = 0;
    Platform::GetDesktopSize(desktopW, desktopH);
    ASSERT_GT(desktopH, 40);
    const struct {
        bool widescreen;
        int32_t y;  // the mode's row under the display's row 20
    } cases[] = {{false, 20 - desktopH / 4}, {true, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widescreen ? "wide" : "bars");
        window_->SetMode(desktopW, desktopH / 2, true, c.widescreen, true);
        TE::PushMouseMotion(0, 20);
        Frame();
        int32_t x = 0, y = 0;
        Platform::GetCursorPosition(x, y);
        EXPECT_NEAR(y, c.y, 1);
        EndFrame();
        const ClientSize client = window_->GetClientSize();
        EXPECT_EQ(client.width, uint32_t(desktopW));
        EXPECT_EQ(client.height, uint32_t(desktopH));
    }
    window_->SetMode(320, 240, false, true, true);
    EXPECT_EQ(window_->GetClientSize().width, 320u);
    EXPECT_EQ(window_->GetClientSize().height, 240u);
}

TEST_F(WindowTest, ImmediateModeReadsTheStateEveryFrame) {
    controls_->keyboardBuffered = false;
    controls_->mouseBuffered = false;
    TE::PushKey(kOne, true);
    TE::PushMouseButton(0, true, 10, 10);
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        EXPECT_TRUE(controls_->IsDown("1"));
        EXPECT_TRUE(controls_->IsDown("MOUSE1"));
        EXPECT_FALSE(controls_->IsDown("MOUSE3"));
        EXPECT_EQ(controls_->IsPressed("1"), frame == 0);
        EndFrame();
    }
    TE::PushKey(kOne, false);
    TE::PushMouseButton(0, false, 10, 10);
    Frame();
    EXPECT_FALSE(controls_->IsAnyDown());
}

TEST_F(WindowTest, AfterRegainingTheFocusKeysNoLongerDownReadReleased) {
    TE::PushKey(kA, true);
    Frame();
    EndFrame();
    ASSERT_TRUE(controls_->IsDown("A"));
    // The key-up went to another window; the first read after the focus
    // returns finds the device's buffer stale and reads its state.
    TE::PushWindowEvent(WindowEventType::FocusGained);
    Frame();
    EXPECT_FALSE(controls_->IsDown("A"));
}

TEST(WindowCreation, AWindowTheSystemCannotGiveAbortsWithThePlainText) {
    MessageManager log(L"test", L"test", false, false, L"");
    std::optional<TestSupport::ScopedGlobal<MessageManager>> published(&log);
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    std::string saved = previous ? previous : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    bool aborted = false;
    std::wstring message;
    try {
        Window_WinOS window(L"test", true, 4.0f / 3.0f, 0, 0, 320, 240, false, false, 0, 0, 0);
    } catch (const FatalError& e) {
        aborted = true;
        message = e.GetMessage();
    }
    if (previous) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
    published.reset();
    ASSERT_TRUE(aborted);
    EXPECT_EQ(message, L"Failed to create window");
    // The system's reason is kept in the log, as an error before the abort.
    const auto& history = log.GetHistory();
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[history.size() - 2]->kind, MessageError);
    EXPECT_NE(history[history.size() - 2]->text.find(L"no-such-driver"), std::wstring::npos);
    EXPECT_EQ(history.back()->kind, MessageFatal);
}

namespace {

TEST_F(WindowTest, ARestoreRequestOfAnotherCopyBringsTheWindowBackAndEndsTheWait) {
    window_->Minimize();
    Frame();
    ASSERT_TRUE(window_->minimised);
    int asked = 0;
    // The request arrives while the window waits for a message.
    window_->restoreRequested = [&asked] { return ++asked == 3; };
    window_->WaitMessage();
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(window_->minimised);

    window_->Minimize();
    window_->restoreRequested = [] { return true; };
    Frame();
    EXPECT_FALSE(window_->minimised) << "the pump answers it too";
    window_->restoreRequested = nullptr;
}

}  // namespace
