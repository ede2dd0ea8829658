/*
 * Drives the keyboard and mouse state of Controls without real devices. Tests post key changes
 * with SetKeyState and move the platform cursor, then Frame runs one update and EndFrame closes
 * it, which ends that frame's presses and clicks. A fake window and a timer manager are published
 * as globals for the controls to find, so focus, window size and frame length are all set by the
 * test. Calls must keep the order of changes, Frame, checks, EndFrame, because presses and clicks
 * last for one frame.
 */
#include "engine/core/Controls_DI8.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "platform/window/Input.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

using namespace Kestrix;

namespace {

// A window of a chosen desktop size, focus and mode, without a native window.
class FakeWindow : public Window {
public:
    FakeWindow() : Window(L"test", 4.0f / 3.0f, true, 0, 0, 1024, 768, false, false) {}
    void SetCursor(uint32_t) override {}
    // Hands out the public array itself, so a test changes the desktop size by writing to its
    // elements.
    const int32_t* GetDesktopSize() override { return desktop; }
    bool HasFocus() override { return focus; }

    int32_t desktop[2] = {1024, 768};
    bool focus = true;
};

// The window, timers and controls are declared before the globals that point to them, so each
// global is withdrawn before its object is destroyed.
class ControlsTest : public ::testing::Test {
protected:
    // The clock function captures nothing, which works because now_ is static. It stays at 0;
    // frame length comes from SetFrameTime instead.
    ControlsTest() : timers_([](bool) { return now_; }) {}

    // One frame: the device changes were applied before it, as the reading does.
    void Frame(float seconds = 0.016f) {
        timers_.SetFrameTime(seconds);
        // The qualified name runs the base class version even where Controls_DI8 has its own, so
        // key changes come from SetKeyState alone.
        controls_.Controls::Update();
    }
    void EndFrame() { controls_.EndFrame(); }
    void MoveCursor(int32_t x, int32_t y) { Platform::SetCursorPosition(x, y); }

    static inline uint32_t now_ = 0;
    FakeWindow window_;
    TimerManager timers_;
    Controls_DI8 controls_;
    TestSupport::ScopedGlobal<Window> windowGlobal_{&window_};
    TestSupport::ScopedGlobal<TimerManager> timersGlobal_{&timers_};
    TestSupport::ScopedGlobal<Controls> controlsGlobal_{&controls_};
};

}  // namespace

TEST_F(ControlsTest, HasTheHundredElevenNamesOnceEach) {
    const auto& names = Controls::KeyNames();
    EXPECT_EQ(names.size(), 111u);
    // A set drops duplicates, so an equal size proves that the names are distinct.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 111u);
    EXPECT_EQ(controls_.held.size(), 111u);
    // Every keyboard name has a distinct code; the buttons have none.
    EXPECT_EQ(controls_.keyCodes.size(), 100u);
    EXPECT_EQ(controls_.keyNames.size(), 100u);
    for (const auto& entry : controls_.keyCodes) EXPECT_EQ(controls_.held.count(entry.first), 1u);
}

TEST_F(ControlsTest, NamesAreMatchedInAnyCaseAndUnknownNamesAreFalse) {
    controls_.SetKeyState("ESCAPE", true);
    controls_.SetKeyState(";", true);
    controls_.SetKeyState("NOSUCHKEY", true);
    Frame();
    struct Case { const char* name; bool down; } cases[] = {
        {"ESCAPE", true}, {"escape", true}, {"Escape", true}, {";", true},
        {"A", false}, {"NOSUCHKEY", false}, {"", false}, {"ESC", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(controls_.IsDown(c.name), c.down) << c.name;
        EXPECT_EQ(controls_.IsPressed(c.name), c.down) << c.name;
    }
    EXPECT_TRUE(controls_.IsAnyDown());
    EXPECT_TRUE(controls_.IsAnyPressed());
    // Posting or asking for an unknown name must not add an entry to the held table.
    EXPECT_EQ(controls_.held.size(), 111u);
}

TEST_F(ControlsTest, PressAndReleaseBetweenFramesCountsInTheNextFrameOnly) {
    controls_.SetKeyState("A", true);
    // The key is up again before the frame looks at it, yet the press must still be reported for
    // that one frame; otherwise quick taps would be lost at low frame rates.
    controls_.SetKeyState("A", false);
    Frame();
    EXPECT_TRUE(controls_.IsPressed("A"));
    EXPECT_TRUE(controls_.IsDown("A"));
    EndFrame();
    Frame();
    EXPECT_FALSE(controls_.IsPressed("A"));
    EXPECT_FALSE(controls_.IsDown("A"));

    // A held key is pressed in its first frame only.
    controls_.SetKeyState("B", true);
    Frame();
    EndFrame();
    // A repeated "down" for a key that is already held is not a new press.
    controls_.SetKeyState("B", true);
    Frame();
    EXPECT_FALSE(controls_.IsPressed("B"));
    EXPECT_TRUE(controls_.IsDown("B"));
}

// The distance is measured in a straight line between press and release, and 40 itself still
// counts. Moving by (24, 32) is exactly 40 and clicks; moving by (9, 40) is 41 and does not,
// although neither axis alone exceeds 40.
TEST_F(ControlsTest, ClickCountsWithinFortyPixels) {
    struct Case { int32_t toX, toY; bool click; } cases[] = {
        {100, 100, true}, {124, 132, true}, {140, 100, true}, {109, 140, false}, {141, 100, false},
    };
    for (const Case& c : cases) {
        MoveCursor(100, 100);
        controls_.SetKeyState("MOUSE1", true);
        Frame();
        EXPECT_FALSE(controls_.WasClicked());
        EndFrame();
        MoveCursor(c.toX, c.toY);
        controls_.SetKeyState("MOUSE1", false);
        Frame();
        EXPECT_EQ(controls_.WasClicked(), c.click) << c.toX << "," << c.toY;
        // The start of the press stays readable in the frame that reports the release, so a caller
        // can tell what was clicked.
        EXPECT_EQ(controls_.GetClickStart().x, 100.0f);
        EndFrame();
        EXPECT_FALSE(controls_.WasClicked());
    }
}

TEST_F(ControlsTest, ResetClickDuringAPressLosesTheClick) {
    MoveCursor(10, 10);
    controls_.SetKeyState("MOUSE1", true);
    Frame();
    EndFrame();
    // The reset forgets the start while the button is down. The next frame sees it still held and
    // starts over at the cursor, (10, 10), so the release one pixel away is a click again.
    controls_.ResetClick();
    EXPECT_EQ(controls_.GetClickStart().x, 0.0f);
    Frame();  // still held: tracking starts again
    EndFrame();
    controls_.SetKeyState("MOUSE1", false);
    MoveCursor(11, 10);
    Frame();
    EXPECT_TRUE(controls_.WasClicked());  // the new press that began after the reset

    controls_.SetKeyState("MOUSE1", true);
    Frame();
    EndFrame();
    controls_.SetKeyState("MOUSE1", false);
    // Here the button is already up when the reset comes, so nothing is left to start again from
    // and the click is gone for good.
    controls_.ResetClick();
    Frame();
    EXPECT_FALSE(controls_.WasClicked());
}

// Alt+Enter asks the window for a toggle and sets a latch that hides the keys from the game, so
// that Enter does not also act there. The latch ends when both keys are up.
TEST_F(ControlsTest, AltEnterRequestsTheToggleAndLatchesUntilEverythingIsReleased) {
    controls_.SetKeyState("LALT", true);
    Frame();
    EndFrame();
    controls_.SetKeyState("ENTER", true);
    Frame();
    EXPECT_EQ(window_.fullscreenToggleRequests, 1u);
    EXPECT_TRUE(controls_.latched);
    EXPECT_FALSE(controls_.IsPressed("ENTER"));
    EXPECT_FALSE(controls_.IsDown("LALT"));
    EXPECT_FALSE(controls_.IsAnyDown());
    EndFrame();

    controls_.SetKeyState("ENTER", false);
    // Two frames of 0.1 seconds stay well under the half second after which the latch can end by
    // itself, so it is the release of Alt that lifts it here.
    Frame(0.1f);
    EXPECT_TRUE(controls_.latched);  // Alt still held
    EndFrame();
    controls_.SetKeyState("LALT", false);
    Frame(0.1f);
    EXPECT_FALSE(controls_.latched);
    EXPECT_EQ(controls_.latchTimer, 0.0f);
}

// Alt+Enter is a chord in the order its keys went, Enter down while Alt is
// held or Alt while Enter is, however the changes fall into frames and
// whatever the latch of the last one holds back from the game.
TEST_F(ControlsTest, EveryAltEnterChordRequestsOneToggleHoweverItsKeysFallIntoFrames) {
    using Frames = std::vector<std::vector<std::pair<const char*, bool>>>;
    // Each inner list holds one frame's changes in the order they are posted, and that order
    // decides: Enter going down before Alt goes up in the same frame is still a chord. Holding
    // Enter on adds no toggle, while a new press of it under a held Alt does.
    struct Case {
        const char* what;
        Frames frames;
        uint32_t toggles;
    } cases[] = {
        {"Alt, then Enter", {{{"LALT", true}}, {{"ENTER", true}}}, 1},
        {"both in one frame", {{{"RALT", true}, {"ENTER", true}}}, 1},
        {"Enter held, then Alt", {{{"ENTER", true}}, {{"LALT", true}}}, 1},
        {"Alt let go in the frame Enter goes down", {{{"LALT", true}}, {{"ENTER", true}, {"LALT", false}}}, 1},
        {"Enter again while Alt stays held",
         {{{"LALT", true}}, {{"ENTER", true}}, {{"ENTER", false}}, {{"ENTER", true}}}, 2},
        {"two chords in one frame", {{{"LALT", true}, {"ENTER", true}, {"ENTER", false}, {"ENTER", true}}}, 2},
        {"Enter held on", {{{"LALT", true}}, {{"ENTER", true}}, {{"ENTER", true}}}, 1},
        {"Alt let go before Enter", {{{"LALT", true}}, {{"LALT", false}}, {{"ENTER", true}}}, 0},
    };
    for (const Case& c : cases) {
        window_.fullscreenToggleRequests = 0;
        for (const auto& frame : c.frames) {
            for (const auto& change : frame) controls_.SetKeyState(change.first, change.second);
            Frame();
            EndFrame();
        }
        EXPECT_EQ(window_.fullscreenToggleRequests, c.toggles) << c.what;
        // Everything is released and one more frame run so that the latch ends; the fatal check
        // below stops the loop because a leftover latch would carry into the next case.
        controls_.ReleaseAll();
        Frame();
        EndFrame();
        ASSERT_FALSE(controls_.latched) << c.what;
    }
}

TEST_F(ControlsTest, LatchEndsAfterHalfASecondWhenTheSystemHoldsNothing) {
    controls_.SetKeyState("SPACE", true);  // a key that stays held as far as the flags know
    // The latch is set directly, without a chord, so no toggle is involved and the timer starts
    // from 0.
    controls_.latched = true;
    Frame(0.3f);
    EXPECT_TRUE(controls_.latched);
    EXPECT_FLOAT_EQ(controls_.latchTimer, 0.3f);
    // The timer is now at 0.6 seconds, past the limit. The latch had only masked SPACE, not
    // cleared it, so the key shows as down again.
    Frame(0.3f);
    EXPECT_FALSE(controls_.latched);
    EXPECT_TRUE(controls_.IsDown("SPACE"));
}

TEST_F(ControlsTest, AltEnterDoesNothingWithoutFocusOrWhileMinimised) {
    // The first pass takes focus away, the second keeps focus but minimises the window, so each
    // condition must block the toggle by itself. Enter then reaches the game as an ordinary key.
    for (int which = 0; which < 2; ++which) {
        window_.focus = which == 1;
        window_.minimised = which == 1;
        controls_.SetKeyState("RALT", true);
        controls_.SetKeyState("ENTER", true);
        Frame();
        EXPECT_EQ(window_.fullscreenToggleRequests, 0u);
        EXPECT_FALSE(controls_.latched);
        EXPECT_TRUE(controls_.IsPressed("ENTER"));
        EndFrame();
        controls_.ReleaseAll();
    }
}

// With bars, the picture is narrower than the desktop and positions are stretched back to the full
// size. For a 4:3 design on 1920x1080 the picture is 1440 wide with 240 of bar on each side, so
// system x 1680 maps to (1680 - 240) * 1920 / 1440 = 1920. Inside a bar the result leaves the
// range: x 100 gives -186.67. On 1024x768 a 16:9 design is 576 high, leaving 96 above and below.
TEST_F(ControlsTest, CursorMapsThroughTheFullScreenBars) {
    window_.fullscreen = true;
    struct Case {
        int32_t desktopW, desktopH, width, height;
        bool widescreen;
        float designAspect;
        int32_t systemX, systemY;
        float x, y;
    } cases[] = {
        // 16:9 desktop, 4:3 design: bars left and right.
        {1920, 1080, 1920, 1080, false, 4.0f / 3.0f, 240, 500, 0.0f, 500.0f},
        {1920, 1080, 1920, 1080, false, 4.0f / 3.0f, 1680, 500, 1920.0f, 500.0f},
        {1920, 1080, 1920, 1080, false, 4.0f / 3.0f, 960, 20, 960.0f, 20.0f},
        {1920, 1080, 1920, 1080, false, 4.0f / 3.0f, 100, 0, -186.666f, 0.0f},
        // Wide screen or the same aspect: no bars.
        {1920, 1080, 1920, 1080, true, 4.0f / 3.0f, 240, 500, 240.0f, 500.0f},
        {1024, 768, 1024, 768, false, 4.0f / 3.0f, 240, 500, 240.0f, 500.0f},
        // 4:3 desktop, 16:9 design: bars top and bottom.
        {1024, 768, 1024, 768, false, 16.0f / 9.0f, 10, 96, 10.0f, 0.0f},
        {1024, 768, 1024, 768, false, 16.0f / 9.0f, 10, 672, 10.0f, 768.0f},
    };
    for (const Case& c : cases) {
        window_.desktop[0] = c.desktopW;
        window_.desktop[1] = c.desktopH;
        window_.width = c.width;
        window_.height = c.height;
        window_.widescreen = c.widescreen;
        window_.designAspect = c.designAspect;
        MoveCursor(c.systemX, c.systemY);
        Vector2 p = controls_.GetCursorPos();
        EXPECT_NEAR(p.x, c.x, 0.01f) << c.systemX << "," << c.systemY;
        EXPECT_NEAR(p.y, c.y, 0.01f) << c.systemX << "," << c.systemY;
        // Moving the cursor is the exact inverse, truncated to whole pixels.
        controls_.SetCursorPos(Vector2(c.x, c.y));
        int32_t sx = 0, sy = 0;
        Platform::GetCursorPosition(sx, sy);
        // One pixel of slack allows for the truncation on the way back.
        EXPECT_NEAR(sx, c.systemX, 1) << c.systemX;
        EXPECT_NEAR(sy, c.systemY, 1) << c.systemY;
    }
    window_.desktop[0] = 1920;
    window_.desktop[1] = 1080;
    window_.width = 1920;
    window_.height = 1080;
    window_.widescreen = false;
    window_.designAspect = 4.0f / 3.0f;
    controls_.SetCursorPos(Vector2(0.0f, 300.0f));
    int32_t sx = 0, sy = 0;
    Platform::GetCursorPosition(sx, sy);
    EXPECT_EQ(sx, 240);
    EXPECT_EQ(sy, 300);

    // In a window there are no bars, so the same 240 comes back unchanged.
    window_.fullscreen = false;
    MoveCursor(240, 500);
    EXPECT_EQ(controls_.GetCursorPos().x, 240.0f);
}

TEST_F(ControlsTest, HiddenCursorIsHiddenWithinOneFrame) {
    // Visibility is a counter, shown from 0 upwards. Raising it five times means a single
    // decrement could not hide the cursor; the update has to repeat until the counter is negative.
    for (int i = 0; i < 5; ++i) Platform::ShowCursor(true);
    controls_.cursorVisible = false;
    Frame();
    // The counter can be read only by changing it: raise it, take the one off the result, then
    // lower it again. The bound of 11 catches an update that runs on far past zero.
    int32_t count = Platform::ShowCursor(true) - 1;
    Platform::ShowCursor(false);
    EXPECT_LT(count, 0);
    EXPECT_GE(count, -11);

    controls_.cursorVisible = true;
    Frame();
    count = Platform::ShowCursor(false) + 1;
    Platform::ShowCursor(true);
    EXPECT_GE(count, 0);
    EXPECT_LE(count, 11);
}

TEST_F(ControlsTest, ReleaseAllClearsHeldAndPressed) {
    controls_.SetKeyState("A", true);
    controls_.SetKeyState("MOUSE1", true);
    Frame();
    // No frame runs between the release and the checks, so both states must be cleared at once.
    controls_.ReleaseAll();
    EXPECT_FALSE(controls_.IsAnyDown());
    EXPECT_FALSE(controls_.IsAnyPressed());
}
