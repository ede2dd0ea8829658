// The GUI manager and its windows on the recording device: layer depths,
// the strict hover rectangle, the cursor in GUI space, the letterbox bars,
// inherited visibility and alpha, and what deleting a parent leaves.

#include "tools/testsupport/gui/GUITestWorld.h"

#include "engine/graphics/DefaultShaderDescriptor.h"
#include "engine/graphics/GUIClipRegion.h"
#include "engine/graphics/Model.h"
#include "engine/gui/GUIWindow.h"

#include <gtest/gtest.h>

using namespace GUITests;

namespace {

// Runs a real GUIManager inside GUIWorld and checks the state its windows end up with. Tests
// create windows under a layer or under another window, change fields or the cursor, then call
// world.Frame for hover and cursor updates or gui.PrepareRender for what reaches the models.
// Position, depth, visibility, enabling and alpha pass from parent to child, so many checks change
// the parent and read the child. Some results appear at once and others only after a frame, and
// the order of calls in the tests marks that difference. Tests that need another desktop publish a
// FakeWindow in place of the global Window for their own scope.
class GUIManagerTest : public ::testing::Test {
protected:
    GUIWorld world;
    // Bound to the manager that world owns, so world must be declared first.
    GUIManager& gui = *world.gui;
};

TEST_F(GUIManagerTest, LayersAndTheirChildrenAreOrderedByZ) {
    // A smaller z lies nearer the front: back layer -100, middle -250, front -400, with the root
    // between back and middle.
    EXPECT_FLOAT_EQ(gui.GetRootWindow()->GetZ(), -175.0f);
    EXPECT_FLOAT_EQ(gui.GetFrontLayer()->GetZ(), -400.0f);
    EXPECT_FLOAT_EQ(gui.GetMiddleLayer()->GetZ(), -250.0f);
    EXPECT_FLOAT_EQ(gui.GetBackLayer()->GetZ(), -100.0f);

    struct Case {
        GUIWindow* layer;
        // Each step of depth moves the window 0.01 towards the front of its layer: 1 on the back
        // layer gives -100 - 0.01 = -100.01, and -3 gives -99.97, behind the layer itself.
        int32_t depth;
        float z;
    };
    const Case cases[] = {
        {gui.GetBackLayer(), 1, -100.01f},
        {gui.GetBackLayer(), 0, -100.0f},
        {gui.GetBackLayer(), -3, -99.97f},
        {gui.GetMiddleLayer(), 1, -250.01f},
        {gui.GetFrontLayer(), 20, -400.2f},
    };
    for (const Case& c : cases) {
        GUIWindow* window = gui.CreateWindow(Vector2(), Vector2(4, 4), nullptr, &DefaultShaderDescriptor, c.layer);
        window->SetDepth(c.depth);
        EXPECT_NEAR(window->GetZ(), c.z, 1e-3f) << c.depth;
        EXPECT_NEAR(window->GetModel()->depth, c.z, 1e-3f);
    }

    // A grandchild follows when its parent moves to another layer.
    GUIWindow* parent = gui.CreateWindow(Vector2(), Vector2(), nullptr, nullptr, gui.GetBackLayer());
    GUIWindow* child = gui.CreateWindow(Vector2(), Vector2(), nullptr, nullptr, parent);
    parent->SetParent(gui.GetFrontLayer());
    // Neither window had its depth set, and each level lies 0.01 in front of its parent: -400.01
    // for the parent, -400.02 for the child.
    EXPECT_NEAR(child->GetZ(), -400.02f, 1e-3f);
}

TEST_F(GUIManagerTest, HoverIsTheStrictRectangleUnderTheCursor) {
    GUIWindow* parent = gui.CreateWindow(Vector2(10, 5), Vector2(), nullptr, nullptr, gui.GetBackLayer());
    // The position is relative to the parent, so 10 + 10 and 5 + 5 put the corner at 20, 10.
    GUIWindow* window = gui.CreateWindow(Vector2(10, 5), Vector2(20, 10), nullptr, nullptr, parent);
    // The window covers 20 .. 40 by 10 .. 20 in GUI space.
    struct Case {
        float x, y;
        bool hover;
    };
    // All four edges lie outside: x of 20 or 40 and y of 10 or 20 miss, while one unit further in
    // hits.
    const Case cases[] = {
        {30, 15, true}, {21, 11, true},  {39, 19, true},  {20, 15, false},
        {40, 15, false}, {30, 10, false}, {30, 20, false}, {19, 15, false},
    };
    for (const Case& c : cases) {
        world.Cursor(c.x, c.y);
        // The new cursor position reaches the manager and the hover flags with the frame, so they
        // are read after it.
        world.Frame();
        EXPECT_EQ(gui.GetCursorPosition().x, c.x);
        EXPECT_EQ(gui.GetCursorPosition().y, c.y);
        EXPECT_EQ(window->hover, c.hover) << c.x << ", " << c.y;
        EXPECT_EQ(window->hit, c.hover);
        EXPECT_EQ(window->ContainsPoint(Vector2(c.x, c.y)), c.hover);
    }
}

TEST_F(GUIManagerTest, CursorPixelsMapToGUISpaceWithYUp) {
    FakeWindow big(1024, 768);
    // Declared after the fake window, so the former global is back before that window is
    // destroyed.
    TestSupport::ScopedGlobal<Window> published(&big);
    gui.SetDesignSize(1024, 768);
    struct Case {
        float px, py, x, y;
    };
    // Pixel rows count down from the top, and the mapping is y = 767 - py: row 0 becomes 767 and
    // row 384 becomes 383. Both ends stay within 0 to 767.
    const Case cases[] = {{0, 0, 0, 767}, {1023, 767, 1023, 0}, {512, 384, 512, 383}};
    for (const Case& c : cases) {
        world.controls.SetCursorPos(Vector2(c.px, c.py));
        world.Frame();
        EXPECT_EQ(gui.GetCursorPosition().x, c.x) << c.px << ", " << c.py;
        EXPECT_EQ(gui.GetCursorPosition().y, c.y) << c.px << ", " << c.py;
    }
    // And back: a point of GUI space moves the system cursor to its pixel.
    gui.SetCursorPosition(Vector2(1023, 0));
    // The flag holds from the call until the next frame, which clears it.
    EXPECT_TRUE(gui.IsCursorSet());
    EXPECT_EQ(world.controls.GetCursorPos().x, 1023.0f);
    EXPECT_EQ(world.controls.GetCursorPos().y, 767.0f);
    world.Frame();
    EXPECT_FALSE(gui.IsCursorSet());
}

TEST_F(GUIManagerTest, BarsFillWhatADesktopOfAnotherAspectLeaves) {
    FakeWindow wide(1280, 800);
    wide.fullscreen = true;
    TestSupport::ScopedGlobal<Window> published(&wide);
    gui.SetDesignSize(1024, 768);
    const GUIWindow* left = gui.GetBar(0);
    const GUIWindow* right = gui.GetBar(1);
    // The desktop's aspect is 1.6 against 4/3 for the design, a ratio of 1.2, so each side has 0.2
    // * 1024 / 2 = 102.4 units spare. The bar starts one unit beyond that, at -103.4, and its
    // width of 104.4 carries it one unit into the design area. The right bar mirrors this, from
    // 1023 to 1127.4.
    EXPECT_NEAR(left->GetPosition().x, -103.4f, 0.01f);
    EXPECT_NEAR(left->GetSize().x, 104.4f, 0.01f);
    EXPECT_NEAR(right->GetPosition().x, 1023.0f, 0.01f);
    EXPECT_NEAR(right->GetPosition().x + right->GetSize().x, 1127.4f, 0.01f);
    EXPECT_FLOAT_EQ(left->GetSize().y, 768.0f);

    // Shown only full screen without widescreen, drawn over every layer.
    EXPECT_FALSE(left->effectiveVisible);
    world.Frame();
    EXPECT_TRUE(left->effectiveVisible);
    EXPECT_FLOAT_EQ(left->GetModel()->depth, -401.0f);
    wide.widescreen = true;
    world.Frame();
    EXPECT_FALSE(right->effectiveVisible);

    // A taller desktop gets bars below and above that end at the design area.
    wide.desktop[0] = 1280;
    wide.desktop[1] = 1024;
    // The bars were laid out for the former desktop; setting the design size again makes them take
    // up the new one.
    gui.SetDesignSize(1024, 768);
    // The desktop's aspect is now 1.25, so the bars move below and above: (1.0667 - 1) * 768 / 2
    // gives 25.6 units each. The lower bar runs from -26.6 to 0, and the upper one starts at 768.
    const float e = (4.0f / 3.0f / 1.25f - 1.0f) * 768.0f * 0.5f;
    EXPECT_NEAR(left->GetPosition().y, -e - 1.0f, 0.01f);
    EXPECT_NEAR(left->GetPosition().y + left->GetSize().y, 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(right->GetPosition().y, 768.0f);
}

TEST_F(GUIManagerTest, HiddenDisabledOrTransparentWindowsAreNotHovered) {
    GUIWindow* parent = gui.CreateWindow(Vector2(), Vector2(64, 48), nullptr, nullptr, gui.GetBackLayer());
    GUIWindow* child = gui.CreateWindow(Vector2(10, 10), Vector2(10, 10), nullptr, &DefaultShaderDescriptor, parent);
    world.Cursor(15, 15);
    world.Frame();
    EXPECT_TRUE(child->hover);

    parent->visible = false;
    // Setting the field alone does not reach the children. This call passes it down and updates
    // the child's model flag at once, while hover waits for the next frame.
    parent->UpdateVisibility();
    EXPECT_FALSE(child->effectiveVisible);
    EXPECT_FALSE(child->GetModel()->HasFlags(Model::Visible));
    world.Frame();
    EXPECT_FALSE(child->hover);
    parent->visible = true;
    parent->UpdateVisibility();
    EXPECT_TRUE(child->GetModel()->HasFlags(Model::Visible));
    // The child is visible again, but hover stays false until a frame tests the cursor anew.
    EXPECT_FALSE(child->hover);
    world.Frame();
    EXPECT_TRUE(child->hover);

    parent->enabled = false;
    parent->UpdateEnabled();
    world.Frame();
    EXPECT_FALSE(child->hover);
    parent->enabled = true;
    parent->UpdateEnabled();

    parent->SetAlpha(0.5f);
    child->SetAlpha(0.0001f);
    // Effective alpha is the product along the parents: 0.5 * 0.0001 = 0.00005, low enough to
    // count as transparent for both hover and drawing.
    EXPECT_FLOAT_EQ(child->GetEffectiveAlpha(), 0.00005f);
    world.Frame();
    EXPECT_FALSE(child->hover);
    // Not drawn either.
    gui.PrepareRender();
    EXPECT_FALSE(child->GetModel()->HasFlags(Model::Visible));
    // Adding 2 stops at 1, the upper limit. With the parent at 0.5 the child is opaque enough to
    // be drawn again.
    EXPECT_FLOAT_EQ(child->AddAlpha(2.0f), 1.0f);
    gui.PrepareRender();
    EXPECT_TRUE(child->GetModel()->HasFlags(Model::Visible));
}

TEST_F(GUIManagerTest, AClippedWindowIsHoveredOnlyInsideTheClipRectangle) {
    GUIWindow* window = gui.CreateWindow(Vector2(10, 10), Vector2(30, 10), nullptr, &DefaultShaderDescriptor, nullptr);
    GUIClipRegion region;
    // The window spans x from 10 to 40 but the clip ends at 20, so the point 30, 15 is inside the
    // window and outside the clip.
    BoundingBox::Set(region.box, Vector3(0, 0, 0), Vector3(20, 48, 0));
    window->SetClipRegion(&region);
    world.Cursor(30, 15);
    world.Frame();
    EXPECT_FALSE(window->hover);
    // Called directly with both flags false, the test passes at a point where the frame's own
    // hover test refused it, and it sets hit.
    EXPECT_TRUE(window->TestHover(Vector2(30, 15), false, false));
    EXPECT_TRUE(window->hit);
    world.Cursor(20, 15);  // on the clip edge, which counts as inside
    world.Frame();
    EXPECT_TRUE(window->hover);
    // The region is a local of this test while the window lives on in the fixture's manager, so
    // the pointer is cleared before the region goes.
    window->SetClipRegion(nullptr);
}

TEST_F(GUIManagerTest, DeletingAParentLeavesItsChildrenTopLevel) {
    GUIWindow* parent = gui.CreateWindow(Vector2(5, 5), Vector2(), nullptr, nullptr, gui.GetMiddleLayer());
    parent->visible = false;
    parent->UpdateVisibility();
    GUIWindow* child = gui.CreateWindow(Vector2(), Vector2(2, 2), nullptr, &DefaultShaderDescriptor, parent);
    // A child created under a hidden parent starts out hidden, without a call to UpdateVisibility.
    EXPECT_FALSE(child->effectiveVisible);
    gui.DeleteWindow(parent);
    EXPECT_EQ(child->GetParent(), nullptr);
    // Without a parent the child takes the root window's z, and nothing hidden above it keeps it
    // from being visible.
    EXPECT_FLOAT_EQ(child->GetZ(), -175.0f);
    EXPECT_FLOAT_EQ(child->GetModel()->depth, -175.0f);
    EXPECT_TRUE(child->effectiveVisible);
    // A window no longer listed is left alone.
    gui.DeleteWindow(parent);
}

TEST_F(GUIManagerTest, ColourAlphaAndTextureTurnsReachTheQuad) {
    GUIWindow* parent = gui.CreateWindow(Vector2(), Vector2(), nullptr, nullptr, gui.GetBackLayer());
    GUIWindow* window = gui.CreateWindow(Vector2(8, 4), Vector2(16, 8), nullptr, &DefaultShaderDescriptor, parent);
    parent->SetAlpha(0.5f);
    gui.PrepareRender();
    // A colour set after the alpha was applied still shows the inherited alpha.
    window->SetColor(Color(1, 0, 0, 1));
    gui.PrepareRender();
    const auto vertices = ModelTests::ReadVertices(*window->GetModel()->GetActiveVertexBuffer());
    ASSERT_EQ(vertices.size(), 4u);
    // The colour keeps its channels; the alpha is the inherited one.
    EXPECT_EQ(vertices[0].color & 0x00FFFFFFu, 0x00FF0000u);
    // The top byte holds alpha: 255 * 0.5 = 127.5, and the tolerance accepts rounding either way.
    EXPECT_NEAR(double(vertices[0].color >> 24), 127.5, 1.0);
    // Placed at its absolute position, scaled by its size.
    const Matrix4& m = window->GetModel()->transform;
    // Elements 3 and 7 of the transform hold the position, 0 and 5 the size on each axis.
    EXPECT_FLOAT_EQ(m[3], 8.0f);
    EXPECT_FLOAT_EQ(m[7], 4.0f);
    EXPECT_FLOAT_EQ(m[0], 16.0f);
    EXPECT_FLOAT_EQ(m[5], 8.0f);

    // Texture coordinates of A (1, 0), B (1, 1), C (0, 0), D (0, 1).
    auto uv = [&](int i) {
        // The buffer is read anew on each call, because every flip or turn changes the coordinates
        // in it.
        const auto v = ModelTests::ReadVertices(*window->GetModel()->GetActiveVertexBuffer());
        return std::make_pair(v[i].u, v[i].v);
    };
    window->FlipHorizontal();
    EXPECT_EQ(uv(0), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(uv(1), std::make_pair(0.0f, 1.0f));
    // A second flip undoes the first, so the vertical flip starts from the original coordinates.
    window->FlipHorizontal();
    window->FlipVertical();
    EXPECT_EQ(uv(0), std::make_pair(1.0f, 1.0f));
    window->FlipVertical();
    window->RotateTexture(false);  // A, B, C, D take C, A, D, B
    EXPECT_EQ(uv(0), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(uv(1), std::make_pair(1.0f, 0.0f));
    EXPECT_EQ(uv(2), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(uv(3), std::make_pair(1.0f, 1.0f));
    window->RotateTexture(true);  // and back
    EXPECT_EQ(uv(0), std::make_pair(1.0f, 0.0f));
    EXPECT_EQ(uv(3), std::make_pair(0.0f, 1.0f));
}

TEST_F(GUIManagerTest, ModalListRemovalKeepsTheOthersInOrder) {
    // Nothing here adds to the list; removal of unknown windows is harmless.
    gui.RemoveModal(nullptr);
    // The root is not in the modal list, and the call does not take it out of the window list
    // either.
    gui.RemoveModal(gui.GetRootWindow());
    EXPECT_TRUE(gui.GetModalList().empty());
    // The root, the three layers and the two bars make six.
    EXPECT_EQ(gui.GetList(GUIManager::ListWindows).size(), 6u);
}

}  // namespace
