// The game cursor's base: kinds drawn as GUI controls at the cursor plus
// their hotspot, or the system cursor, switched by "ui_custom_cursors".

#include "engine/core/FrameInput.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "guitools/GUIGameCursorBase.h"
#include "tools/testsupport/gui/GUIToolsWorld.h"

#include <gtest/gtest.h>

using GUITools::GUIGameCursorBase;
using Kestrix::GUIWindow;
using Kestrix::Vector2;

namespace {

class RecordingWindow : public GUITests::FakeWindow {
public:
    RecordingWindow() : FakeWindow(64, 48) {}
    void SetCursor(uint32_t id) override { shownCursor = id; }
    uint32_t shownCursor = 0;
};

class CursorTest : public ::testing::Test {
protected:
    CursorTest() : windowScope(&window) {}

    GUIWindow* Control() {
        return world.gui.gui->CreateWindow({0, 0}, {4, 6}, nullptr, nullptr, world.gui.gui->GetFrontLayer());
    }

    // One frame: configuration changes are seen during it, then cleared.
    bool Frame(GUIGameCursorBase& cursor) {
        world.config.Update();
        world.gui.Frame();
        bool shown = cursor.Update(
            Kestrix::FrameInput::From(world.gui.timers, world.gui.controls, world.gui.gui->GetCursorPosition()));
        world.config.ClearChangedFlags();
        return shown;
    }

    GUIToolsTests::World world;
    RecordingWindow window;
    TestSupport::ScopedGlobal<Kestrix::Window> windowScope;
};

TEST_F(CursorTest, CustomCursorsFollowTheCursorAndTheVariable) {
    GUIGameCursorBase cursor(world.gui.gui->GetRootWindow());
    EXPECT_TRUE(cursor.AreCustomCursorsInEffect());
    EXPECT_FALSE(world.gui.controls.cursorVisible);

    GUIWindow* arrow = Control();
    GUIWindow* hand = Control();
    cursor.AddCursor(arrow, Vector2(-1, 2), 0, 32512);
    cursor.AddCursor(hand, Vector2(0, 0), 1, 32649);
    cursor.AddCursor(Control(), Vector2(5, 5), 1, 1);  // a kind registered before stays
    EXPECT_FALSE(arrow->visible);
    cursor.SetCursorKind(0);
    cursor.Show(true);
    EXPECT_TRUE(arrow->effectiveVisible);

    // Switched off while shown: the system cursor: the window shows the kind's picture, the control stays hidden.
    world.gui.Cursor(20, 30);
    world.config.SetValueText("ui_custom_cursors", "0");
    EXPECT_TRUE(Frame(cursor));
    EXPECT_FALSE(cursor.AreCustomCursorsInEffect());
    EXPECT_TRUE(world.gui.controls.cursorVisible);
    EXPECT_EQ(window.shownCursor, 32512u);
    EXPECT_FALSE(arrow->effectiveVisible);

    // Switched on while shown: the control appears with its top-left corner
    // at the cursor plus the hotspot, and the system cursor goes.
    world.config.SetValueText("ui_custom_cursors", "1");
    EXPECT_TRUE(Frame(cursor));
    EXPECT_TRUE(cursor.AreCustomCursorsInEffect());
    EXPECT_TRUE(arrow->effectiveVisible);
    EXPECT_FALSE(world.gui.controls.cursorVisible);
    const Vector2 cursorAt = world.gui.gui->GetCursorPosition();
    EXPECT_FLOAT_EQ(arrow->GetPosition().x, cursorAt.x - 1.0f);
    EXPECT_FLOAT_EQ(arrow->GetPosition().y, cursorAt.y + 2.0f - 6.0f);

    // Another kind while shown: the old control hides, the new one shows.
    cursor.SetCursorKind(1);
    EXPECT_FALSE(arrow->effectiveVisible);
    EXPECT_TRUE(hand->effectiveVisible);
    EXPECT_TRUE(Frame(cursor));
    EXPECT_EQ(window.shownCursor, 32649u);
    // An unknown kind keeps the control of the last known one.
    cursor.SetCursorKind(7);
    EXPECT_EQ(cursor.GetCursorKind(), 7);
    EXPECT_EQ(cursor.GetCurrentEntry()->record->control, hand);

    cursor.Show(false);
    EXPECT_FALSE(cursor.IsShown());
    EXPECT_FALSE(Frame(cursor));
}

// The control goes where the frame it is handed has the cursor, whatever the
// GUI holds by then.
TEST_F(CursorTest, TheControlFollowsTheFramesCursorNotTheGuis) {
    GUIGameCursorBase cursor(world.gui.gui->GetRootWindow());
    GUIWindow* arrow = Control();
    cursor.AddCursor(arrow, Vector2(-1, 2), 0, 32512);
    cursor.SetCursorKind(0);
    cursor.Show(true);
    world.gui.Cursor(20, 30);
    world.gui.Frame();
    Kestrix::FrameInput frame =
        Kestrix::FrameInput::From(world.gui.timers, world.gui.controls, world.gui.gui->GetCursorPosition());
    frame.cursor = Vector2(50, 40);
    ASSERT_TRUE(cursor.Update(frame));
    EXPECT_FLOAT_EQ(arrow->GetPosition().x, 50.0f - 1.0f);
    EXPECT_FLOAT_EQ(arrow->GetPosition().y, 40.0f + 2.0f - 6.0f);
}

TEST_F(CursorTest, ControlsGoWithTheCursorUnlessAlreadyDeleted) {
    const size_t before = world.gui.gui->GetList(Kestrix::GUIManager::ListWindows).size();
    {
        GUIGameCursorBase cursor(world.gui.gui->GetRootWindow());
        GUIWindow* kept = Control();
        GUIWindow* gone = Control();
        cursor.AddCursor(kept, Vector2(), 0, 1);
        cursor.AddCursor(gone, Vector2(), 1, 2);
        world.gui.gui->DeleteWindow(gone);
        EXPECT_EQ(world.config.GetValueText("ui_custom_cursors"), "1");
    }
    EXPECT_EQ(world.gui.gui->GetList(Kestrix::GUIManager::ListWindows).size(), before);
}

}  // namespace
