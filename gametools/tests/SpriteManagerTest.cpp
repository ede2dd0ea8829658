#include "gametools/SpriteManager.h"

#include "engine/core/FrameInput.h"
#include "engine/core/math/Matrix4.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "tools/testsupport/gui/GUITestWorld.h"
#include "gametools/PointerPicker.h"
#include "gametools/Sprite2D.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

using namespace GameTools;
using Kestrix::Vector2;

namespace {

// The GUI world with a sprite manager and a picker, updated in the
// framework's order: GUI input, sprites, picker.
struct PickerWorld {
    PickerWorld() { picker.enabled = true; }

    void Frame(float x, float y) {
        gui.Cursor(x, y);
        gui.Frame();
        sprites->Update();
        picker.Update(Kestrix::FrameInput::From(gui.timers, gui.controls, gui.gui->GetCursorPosition()));
    }

    Kestrix::GUIButton* Button(const Vector2& position, const Vector2& size, int32_t priority) {
        Kestrix::GUIButton* button = gui.gui->CreateButton(position, size, nullptr, nullptr);
        button->clickPriority = priority;
        return button;
    }

    GUITests::GUIWorld gui;
    std::unique_ptr<SpriteManager> sprites = std::make_unique<SpriteManager>();
    TestSupport::ScopedGlobal<SpriteManager> spritesGlobal{sprites.get()};
    PointerPicker picker;
};

// A texture-pack sprite of one 4 x 4 frame with the given mask bits.
struct MaskedSprite {
    explicit MaskedSprite(std::vector<uint8_t> bits) {
        TexturePack::Frame& frame = *pack.GetLayers().at("default")->frames[0];
        frame.mask_width = 4;
        frame.mask_height = 4;
        frame.mask = std::move(bits);
        sprite = std::make_unique<Sprite2D>(&pack, "default");
    }

    TexturePack pack{nullptr};
    std::unique_ptr<Sprite2D> sprite;
};

}  // namespace

TEST(PointerPickerTest, TheFatPointerReachesTwentyFiveUnitsUpRightAndTwentyDownLeft) {
    // A 4 x 4 button at 30..34: the grid runs from the cursor -25 to +20 in
    // steps of 5, and the hover test is strict at the edges.
    struct Case {
        float x, y;
        bool hovered;
    };
    const Case cases[] = {
        {32, 32, true},   // on it
        {57, 32, true},   // 23 beyond the right edge: the -25 column lands at 32
        {60, 32, false},  // 26 beyond: -25 lands at 35, past the edge
        {32, 57, true},   // the same upwards
        {12, 32, true},   // 18 before the left edge: +20 lands at 32
        {8, 32, false},   // +20 lands at 28, short of it
        {32, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        PickerWorld world;
        Kestrix::GUIButton* button = world.Button(Vector2(30, 30), Vector2(4, 4), 0);
        world.Frame(c.x, c.y);
        EXPECT_EQ(button->hover, c.hovered);
        EXPECT_EQ(world.picker.counts, Kestrix::Point(10, 10));
    }
}

TEST(PointerPickerTest, DisabledOrStepPastTheAreaLeavesTheGUIsOwnTest) {
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        PickerWorld world;
        if (variant == 0) world.picker.enabled = false;
        if (variant == 1) world.picker.step = Vector2(60, 60);
        Kestrix::GUIButton* button = world.Button(Vector2(30, 30), Vector2(4, 4), 0);
        world.Frame(40, 32);
        EXPECT_FALSE(button->hover);
        world.Frame(32, 32);
        EXPECT_TRUE(button->hover);
        if (variant == 1) {
            EXPECT_EQ(world.picker.counts, Kestrix::Point(0, 0));
        }
    }
}

TEST(PointerPickerTest, OnlyTheHoveredControlOfHighestPriorityKeepsItsHover) {
    struct Case {
        int32_t first, second, third;
        bool firstHovered, secondHovered, thirdHovered;
    };
    const Case cases[] = {
        {3, 5, 0, false, true, false},  // the highest wins; priority 0 loses too
        {5, 5, 0, true, false, false},  // equal: the first found (list order) keeps it
        {0, 0, 0, true, true, true},    // no priorities: all stay as probed
        {0, -2, 1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.second << " " << c.third);
        PickerWorld world;
        // Overlapping buttons, all under the cursor.
        Kestrix::GUIButton* first = world.Button(Vector2(20, 20), Vector2(10, 10), c.first);
        Kestrix::GUIButton* second = world.Button(Vector2(22, 22), Vector2(10, 10), c.second);
        Kestrix::GUIButton* third = world.Button(Vector2(24, 24), Vector2(10, 10), c.third);
        world.Frame(26, 26);
        EXPECT_EQ(first->hover, c.firstHovered);
        EXPECT_EQ(second->hover, c.secondHovered);
        EXPECT_EQ(third->hover, c.thirdHovered);
    }

    // A plain window comes before any button on equal priority.
    PickerWorld world;
    Kestrix::GUIButton* button = world.Button(Vector2(20, 20), Vector2(10, 10), 4);
    Kestrix::GUIWindow* window = world.gui.gui->CreateWindow(Vector2(20, 20), Vector2(10, 10), nullptr, nullptr, nullptr);
    window->clickPriority = 4;
    world.Frame(26, 26);
    EXPECT_TRUE(window->hover);
    EXPECT_FALSE(button->hover);
}

TEST(SpriteManagerTest, APackSpriteIsHoveredOnlyOverSetMaskPixels) {
    for (bool picking : {false, true}) {
        SCOPED_TRACE(picking);
        PickerWorld world;
        world.picker.enabled = picking;
        // The two left columns are set.
        MaskedSprite masked({0x33, 0x33});
        Kestrix::GUIWindow* control = masked.sprite->GetControl();
        control->SetPosition(Vector2(10, 10));
        control->SetSize(Vector2(4, 4));
        ASSERT_TRUE(control->externalHover);

        world.Frame(11, 11);
        EXPECT_TRUE(control->hover);
        // Inside the rectangle over a clear pixel; the fat pointer's points
        // in the rectangle fall on clear pixels too.
        world.Frame(13, 11);
        EXPECT_FALSE(control->hover);
        world.Frame(40.0f, 40.0f);
        EXPECT_FALSE(control->hover);
    }
}

TEST(SpriteManagerTest, AWindowPlacedByItsOwnMatrixReadsItsMaskUnderThePointer) {
    // The unit square turned a quarter, scaled 40 and moved to (100, 50):
    // local (u, v) lies at (100 - 40 v, 50 + 40 u), and the 4 x 4 mask's
    // texel is (4 u, 4 v). Only the mask's first column (u < 1/4) is set,
    // which is the strip 50 < y < 60 on the screen.
    Kestrix::Matrix4 placed;
    placed[0] = 0.0f;
    placed[1] = -40.0f;
    placed[3] = 100.0f;
    placed[4] = 40.0f;
    placed[5] = 0.0f;
    placed[7] = 50.0f;
    struct Case {
        const char* what;
        bool picking;
        float zoom;
        float x, y;
        bool hovered;
    };
    const Case cases[] = {
        {"set texel (0, 0)", false, 1.0f, 95, 55, true},
        {"set texel (0, 3)", false, 1.0f, 65, 55, true},
        {"clear texel (1, 0)", false, 1.0f, 95, 65, false},
        {"clear texel (3, 2)", false, 1.0f, 80, 85, false},
        {"outside the window", false, 1.0f, 95, 45, false},
        // The hover test takes a zoom of 2 out of the cursor: (95, 65) is local
        // (3/16, 1/16), the set texel (0, 0), and the mask agrees with the rectangle.
        {"zoomed onto a set texel", false, 2.0f, 95, 65, true},
        {"zoomed onto a clear texel", false, 2.0f, 95, 75, false},
        // The fat pointer's grid reaches the set strip from here...
        {"picker on the strip", true, 1.0f, 80, 55, true},
        {"picker reaching the strip", true, 1.0f, 80, 38, true},
        // ...and from here it covers only clear texels, though the rectangle holds it.
        {"picker off the strip", true, 1.0f, 80, 88, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PickerWorld world;
        world.picker.enabled = c.picking;
        MaskedSprite masked({0x11, 0x11});
        Kestrix::GUIWindow* control = masked.sprite->GetControl();
        control->SetSize(Vector2(4, 4));
        control->customTransform = true;
        control->customMatrix = placed;
        Kestrix::Camera* camera = control->GetCamera();
        ASSERT_NE(camera, nullptr);
        if (c.zoom > 1.0f) {
            camera->zoom = c.zoom;
            camera->zoomMatrix[0] = c.zoom;
            camera->zoomMatrix[5] = c.zoom;
        }
        world.Frame(c.x, c.y);
        EXPECT_EQ(control->hover, c.hovered);
    }
}

TEST(SpriteManagerTest, BlendingAndFilteringFollowTheSpriteEveryFrame) {
    GUITests::GUIWorld gui;
    SpriteManager sprites;
    TestSupport::ScopedGlobal<SpriteManager> spritesGlobal(&sprites);
    Kestrix::ShaderDescriptor descriptor;
    Kestrix::Shader* material = gui.graphics.shaders->GetShader(descriptor, Kestrix::ShaderPrivate, true, true);

    // Listed on creation; the manager deletes what is left when it goes.
    auto* sprite = new Sprite2D(Vector2(1, 1), material, Vector2(4, 4), Vector2(8, 8));
    ASSERT_EQ(sprites.GetSprites().size(), 1u);
    Kestrix::Model* model = sprite->GetControl()->GetModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->shader, nullptr);

    sprite->disable_blend = true;
    sprite->disable_filter = true;
    model->shader->alphaBlend = true;  // as a material switch would
    sprites.PrepareDraw();
    EXPECT_FALSE(model->shader->alphaBlend);
    EXPECT_FALSE(model->shader->filter);

    sprite->disable_blend = false;
    sprites.PrepareDraw();
    EXPECT_TRUE(model->shader->alphaBlend);
    EXPECT_FALSE(model->shader->filter);

    auto* second = new Sprite2D(Vector2(0, 0), Vector2(2, 2));
    EXPECT_EQ(sprites.GetSprites().size(), 2u);
    delete second;
    EXPECT_EQ(sprites.GetSprites().size(), 1u);
    gui.graphics.shaders->ReleaseShader(material);
}

TEST(SpriteManagerTest, TheManagerDeletesTheSpritesStillListed) {
    GUITests::GUIWorld gui;
    auto sprites = std::make_unique<SpriteManager>();
    TestSupport::ScopedGlobal<SpriteManager> spritesGlobal(sprites.get());
    new Sprite2D(Vector2(0, 0), Vector2(2, 2));
    new Sprite2D(Vector2(3, 3), Vector2(2, 2));
    EXPECT_EQ(sprites->GetSprites().size(), 2u);
    // The leak and use-after-free checkers watch this.
    sprites.reset();
}
