// The game cursor from its list: sizes, offsets and system-cursor ids as
// written, "click" while the left button is held over "default", the label
// beside the cursor, and names the list does not have.

#include "engine/core/Controls.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/GUIGameCursor.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using TheGame::GUIGameCursor;

class GUIGameCursorTest : public ::testing::Test {
protected:
    GUIGameCursorTest() { window = world.gui->CreateEmptyWindow(world.gui->GetFrontLayer()); }

    std::unique_ptr<GUIGameCursor> Make(const std::string& cursors) {
        world.Write("data/cursors/cursors.xml", "<cursors>" + cursors + "</cursors>");
        auto cursor = std::make_unique<GUIGameCursor>(world.keeper.get(), window);
        cursor->CreateCursorControls();
        cursor->Show(true);
        return cursor;
    }

    // One frame with the cursor at (x, y) and the left button as given.
    void Frame(GUIGameCursor& cursor, float x, float y, bool held) {
        world.Cursor(x, y, held, false);
        world.BeginFrame(0.016f);
        cursor.Update(QuestTests::ThisFrame());
    }

    // The control of the selected cursor is the only one shown.
    const Kestrix::GUIWindow* Shown(const GUIGameCursor& cursor) const {
        const auto* entry = cursor.GetCurrentEntry();
        return entry && entry->record->control->effectiveVisible ? entry->record->control : nullptr;
    }

    SceneTests::SceneTestWorld world;
    Kestrix::GUIWindow* window = nullptr;
};

TEST_F(GUIGameCursorTest, SizesOffsetsAndIdsAreReadAsWritten) {
    struct Case {
        const char* name;
        const char* element;
        int32_t index;
        int32_t resourceId;
        Kestrix::Vector2 size;
        Kestrix::Vector2 offset;
    };
    const Case cases[] = {
        {"default", "<default size='48 48'/>", 0, 109, {48, 48}, {0, 0}},
        {"comma", "<comma size='48,48' resource_id='101'/>", 1, 101, {48, 48}, {0, 0}},
        {"times", "<times size='48x48' offset='-3 4'/>", 2, 109, {48, 0}, {-3, 4}},
        {"bare", "<bare/>", 3, 109, {0, 0}, {0, 0}},
    };
    std::string list;
    for (const Case& c : cases) list += c.element;
    auto cursor = Make(list);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const TheGame::CursorInfo* info = cursor->GetCursorInfo(c.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->index, c.index);
        EXPECT_EQ(info->resourceId, c.resourceId);
        EXPECT_EQ(info->size.x, c.size.x);
        EXPECT_EQ(info->size.y, c.size.y);
        EXPECT_EQ(info->offset.x, c.offset.x);
        EXPECT_EQ(info->offset.y, c.offset.y);
    }
    // Each cursor's control has its size, and the missing pictures were reported.
    cursor->SetCursor("comma");
    ASSERT_NE(Shown(*cursor), nullptr);
    EXPECT_EQ(Shown(*cursor)->GetSize().x, 48.0f);
    EXPECT_TRUE(world.Logged(Kestrix::MessageError, L"ui/cursors/comma"));
}

TEST_F(GUIGameCursorTest, HoldingTheButtonShowsClickOnlyOverDefault) {
    auto cursor = Make("<default size='32 32'/><click size='32 32'/><finger size='32 32' offset='-4 2'/>");
    Frame(*cursor, 100, 200, false);
    EXPECT_EQ(cursor->GetCursorName(), "default");
    Frame(*cursor, 100, 200, true);
    EXPECT_EQ(cursor->GetCursorName(), "click");
    EXPECT_EQ(cursor->GetCursorKind(), 1);
    Frame(*cursor, 100, 200, true);
    EXPECT_EQ(cursor->GetCursorName(), "click");
    Frame(*cursor, 100, 200, false);
    EXPECT_EQ(cursor->GetCursorName(), "default");

    cursor->SetCursor("finger");
    Frame(*cursor, 30, 40, true);
    EXPECT_EQ(cursor->GetCursorName(), "finger");
    // The control sits at the cursor plus its hotspot, its top at the point.
    ASSERT_NE(Shown(*cursor), nullptr);
    EXPECT_EQ(Shown(*cursor)->GetPosition().x, 26.0f);
    EXPECT_EQ(Shown(*cursor)->GetPosition().y, 42.0f - 32.0f);
    EXPECT_EQ(cursor->GetLabel()->GetPosition().x, 62.0f);
    EXPECT_EQ(cursor->GetLabel()->GetPosition().y, 40.0f);

    cursor->SetCursor("");
    EXPECT_EQ(cursor->GetCursorName(), "default");
}

TEST_F(GUIGameCursorTest, TheFirstCursorOfTheListHidesTheLabel) {
    auto cursor = Make("<loupe size='32 32'/><default size='32 32'/>");
    Kestrix::GUITextLabel* label = cursor->GetLabel();
    EXPECT_TRUE(label->visible);
    cursor->SetCursor("default");
    EXPECT_TRUE(label->visible);
    cursor->SetCursor("loupe");
    EXPECT_FALSE(label->visible);
    // Hiding the cursor leaves the label as it was; showing shows it.
    cursor->SetCursor("default");
    cursor->Show(true);
    EXPECT_TRUE(label->visible);
    cursor->Show(false);
    EXPECT_TRUE(label->visible);
}

TEST_F(GUIGameCursorTest, AnUnknownNameIsLoggedAndStopsTheClickSwitching) {
    auto cursor = Make("<default size='32 32'/><click size='32 32'/>");
    cursor->SetCursor("wand");
    EXPECT_EQ(cursor->GetCursorName(), "wand");
    EXPECT_TRUE(world.Logged(Kestrix::MessageError, L"(GUIGameCursor::GetCursorInfo): Failed to find 'wand' cursor"));
    Frame(*cursor, 10, 10, true);
    EXPECT_EQ(cursor->GetCursorName(), "wand");
    EXPECT_EQ(cursor->GetCursorKind(), 0);
}

}  // namespace
