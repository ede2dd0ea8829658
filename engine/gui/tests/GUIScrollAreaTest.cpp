// The scroll area: which bars the content needs, page clicks, thumb drags
// and the glide toward the target in whole units per frame.

#include "tools/testsupport/gui/GUITestWorld.h"

#include "engine/graphics/DefaultShaderDescriptor.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIScrollArea.h"

#include <gtest/gtest.h>

using namespace GUITests;

namespace {

// An area 40 x 20 at (10, 10) with both bars of 4-unit buttons and thumbs.
class GUIScrollAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        area = gui.CreateScrollArea(Vector2(10, 10), Vector2(40, 20), nullptr, &DefaultShaderDescriptor);
        content = gui.CreateWindow(Vector2(), Vector2(), nullptr, nullptr, area);
        for (GUIButton*& part : parts)
            part = gui.CreateButton(Vector2(), Vector2(4, 4), nullptr, &DefaultShaderDescriptor);
        area->SetVerticalScrollBar(parts[0], parts[1], parts[2]);
        area->SetHorizontalScrollBar(parts[3], parts[4], parts[5]);
        area->contentWindow = content;
    }

    void SetContent(float w, float h) {
        area->contentSize = Vector2(w, h);
        content->SetSize(area->contentSize);
        area->UpdateScrollBars();
    }

    void Click(GUIButton* button) {
        const Vector2 at = button->GetAbsolutePosition() + Vector2(2, 2);
        world.Cursor(at.x, at.y, true, true);
        world.Frame(0.0f);
        world.Cursor(at.x, at.y, false, false);
        world.Frame(0.0f);
    }

    GUIWorld world;
    GUIManager& gui = *world.gui;
    GUIScrollArea* area = nullptr;
    GUIWindow* content = nullptr;
    GUIButton* parts[6] = {};
};

TEST_F(GUIScrollAreaTest, TheContentDecidesTheBarsAndStartsAtTheTopLeft) {
    struct Case {
        float w, h;
        bool vertical, horizontal;
        float offsetY;
    };
    const Case cases[] = {
        {30, 60, true, false, -40}, {80, 10, false, true, 10}, {30, 10, false, false, 10}, {80, 60, true, true, -40}};
    for (const Case& c : cases) {
        SetContent(c.w, c.h);
        EXPECT_EQ(area->verticalShown, c.vertical);
        EXPECT_EQ(area->horizontalShown, c.horizontal);
        EXPECT_EQ(parts[2]->effectiveEnabled, c.vertical);
        EXPECT_FLOAT_EQ(parts[5]->ownAlpha, c.horizontal ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(area->offset.x, 0.0f);
        EXPECT_FLOAT_EQ(area->offset.y, c.offsetY);
        world.Frame(0.0f);
        EXPECT_FLOAT_EQ(content->GetPosition().y, c.offsetY);
    }
    EXPECT_FLOAT_EQ(parts[1]->GetPosition().x, 36.0f);  // top button at the top right
    EXPECT_FLOAT_EQ(parts[1]->GetPosition().y, 16.0f);
    EXPECT_FLOAT_EQ(parts[3]->GetPosition().x, 36.0f);  // right button at the bottom right
}

TEST_F(GUIScrollAreaTest, PageButtonsMoveTheTargetAndTheContentGlides) {
    SetContent(30, 60);  // lower -40
    EXPECT_FLOAT_EQ(area->verticalLower, -40.0f);
    Click(parts[0]);  // "/down": one area height toward the upper limit
    EXPECT_FLOAT_EQ(area->targetOffset.y, -20.0f);
    EXPECT_FLOAT_EQ(area->offset.y, -40.0f);
    struct Step {
        float frameTime, offsetY;
    };
    // 0.016 s x 600 = 9.6, so 9 units a frame; the last step lands exactly.
    const Step glide[] = {{0.016f, -31}, {0.016f, -22}, {0.016f, -20}, {0.016f, -20}};
    for (const Step& s : glide) {
        world.Frame(s.frameTime);
        EXPECT_FLOAT_EQ(area->offset.y, s.offsetY);
        EXPECT_FLOAT_EQ(content->GetPosition().y, s.offsetY);
    }
    Click(parts[0]);
    EXPECT_FLOAT_EQ(area->targetOffset.y, 0.0f);  // clamped to the upper limit
    Click(parts[1]);
    EXPECT_FLOAT_EQ(area->targetOffset.y, -20.0f);

    // A horizontal page click jumps to the far end at once.
    SetContent(100, 10);
    Click(parts[3]);
    EXPECT_FLOAT_EQ(area->targetOffset.x, -60.0f);
    Click(parts[4]);
    EXPECT_FLOAT_EQ(area->targetOffset.x, 0.0f);
}

TEST_F(GUIScrollAreaTest, DraggingTheThumbScrollsAtOnce) {
    SetContent(30, 60);
    world.Frame(0.0f);
    // Track of the thumb's centre: b = 2 + 4 = 6, t = 20 - 4 - 2 = 14 above
    // the area's bottom (y 10).
    struct Case {
        float y, offsetY;
    };
    const Case cases[] = {{10 + 14, -40}, {10 + 30, -40}, {10 + 6, 0}, {10 + 10, -20}};
    for (const Case& c : cases) {
        const Vector2 at = parts[2]->GetAbsolutePosition() + Vector2(2, 2);
        world.Cursor(at.x, at.y, true, true);
        world.Frame(0.0f);
        world.Cursor(at.x, c.y, true, false);
        // The drag follows the thumb's hover, so the cursor stays on it.
        parts[2]->externalHover = true;
        parts[2]->hover = true;
        world.Frame(0.0f);
        parts[2]->externalHover = false;
        EXPECT_FLOAT_EQ(area->offset.y, c.offsetY) << c.y;
        EXPECT_FLOAT_EQ(area->targetOffset.y, c.offsetY);
        world.Cursor(0, 0, false, false);
        world.Frame(0.0f);
    }
}

TEST_F(GUIScrollAreaTest, ChildrenAreHoveredOnlyInsideTheArea) {
    SetContent(30, 60);
    GUIWindow* row = gui.CreateWindow(Vector2(0, 50), Vector2(30, 10), nullptr, &DefaultShaderDescriptor, content);
    world.Frame(0.0f);  // the first update makes the clip region
    area->SetClipRegion(area->GetClipRegion());
    // The content sits at y -40, so the row covers 10+(-40)+50 = 20 .. 30.
    world.Cursor(20, 25);
    world.Frame(0.0f);
    EXPECT_TRUE(row->hover);
    // Scrolled down by one area height the row lies above the area.
    area->offset.y = area->targetOffset.y = -20;
    world.Frame(0.0f);
    world.Cursor(20, 45);
    world.Frame(0.0f);
    EXPECT_FALSE(row->hover);
    EXPECT_TRUE(row->TestHover(Vector2(20, 45), false, false));
}

TEST_F(GUIScrollAreaTest, ABarWithoutItsPartsIsNotShown) {
    GUIScrollArea* bare = gui.CreateScrollArea(Vector2(), Vector2(10, 10), nullptr, nullptr);
    bare->contentSize = Vector2(50, 50);
    bare->UpdateScrollBars();
    EXPECT_FALSE(bare->verticalShown);
    EXPECT_FALSE(bare->horizontalShown);
    world.Frame(0.016f);
    EXPECT_FLOAT_EQ(bare->offset.y, -40.0f);
}

}  // namespace
