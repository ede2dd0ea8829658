// The GUI drawn by the real OpenGL device in a hidden window and read back:
// a button's frames under scripted cursors, and a scroll area cutting its
// content to its rectangle. One design unit is one pixel here.

#include "tools/testsupport/gui/GUITestWorld.h"

#include "engine/graphics/DefaultShaderDescriptor.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/TextureManager.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/engine/TextureTestFiles.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIScrollArea.h"
#include "tools/testsupport/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace GUITests;
using TestSupport::Picture;
using TestSupport::Rgb;

namespace {

// Edges may differ by rounding in the blend; colours here are pure.
constexpr int kTolerance = 3;
const Rgb kBlack{0, 0, 0};

class GUIPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        KX_REQUIRE_OPENGL(world.graphics.GetDevice());
    }

    // The back buffer against the expected picture.
    ::testing::AssertionResult ScreenMatches(const Picture& expected, const std::string& step) {
        return TestSupport::MatchesPicture(expected, TestSupport::ReadBack(*world.graphics.GetDevice()), kTolerance,
                                           0, step);
    }

    // Black everywhere until painted.
    static Picture Black() {
        Picture picture(GUIWorld::Width, GUIWorld::Height);
        picture.Fill(0, 0, GUIWorld::Width, GUIWorld::Height, kBlack);
        return picture;
    }

    TextureTests::DataFolder folder;
    GUIWorld world{ModelTests::Device::OpenGL};
    GUIManager& gui = *world.gui;
};

TEST_F(GUIPixelTest, AButtonShowsItsNormalHoverPressedAndDisabledFrames) {
    // A 4 x 1 atlas of 4-pixel cells: red, green, blue, white.
    const Rgb frames[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    auto* image = new Image();
    image->Create(16, 4, 32, true);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            uint8_t* p = image->pixels + (y * 16 + x) * 4;
            const Rgb& c = frames[x / 4];
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = 255;
        }
    world.graphics.shaders->GetTextureManager()->AddTexture(false, image, "button_frames", false);
    ShaderDescriptor material;
    material.filter = false;
    material.AddAtlasLayer(Point{4, 1}, "button_frames", 4, 0.0f, false, true);
    GUIButton* button = gui.CreateButton(Vector2(8, 8), Vector2(24, 16), nullptr, &material);
    button->SetParent(gui.GetBackLayer());

    struct Step {
        const char* name;
        float x, y;
        bool down, pressed, enabled;
        int frame;
    };
    const Step steps[] = {
        {"normal", 50, 40, false, false, true, 0},  {"hover", 20, 16, false, false, true, 1},
        {"pressed", 20, 16, true, true, true, 2},   {"dragged_off", 50, 40, true, false, true, 0},
        {"released", 20, 16, false, false, true, 1}, {"disabled", 20, 16, false, false, false, 3},
    };
    for (const Step& s : steps) {
        button->enabled = s.enabled;
        button->UpdateEnabled();
        world.Cursor(s.x, s.y, s.down, s.pressed);
        world.Frame();
        world.Draw();
        Picture expected = Black();
        expected.Fill(8, 8, 32, 24, frames[s.frame]);
        // The last columns sample across the cell's edge, which the texture
        // addressing decides, not the button.
        expected.Fill(30, 8, 32, 24, TestSupport::kAnyColor);
        EXPECT_TRUE(ScreenMatches(expected, s.name)) << s.name;
    }
}

TEST_F(GUIPixelTest, AScrollAreaCutsItsContentToItsRectangle) {
    GUIScrollArea* area = gui.CreateScrollArea(Vector2(8, 8), Vector2(32, 24), nullptr, nullptr);
    area->SetParent(gui.GetBackLayer());
    GUIWindow* content = gui.CreateWindow(Vector2(), Vector2(), nullptr, nullptr, area);
    // Wider and taller than the area, sticking out on every side.
    GUIWindow* page = gui.CreateWindow(Vector2(-6, -4), Vector2(60, 40), nullptr, &DefaultShaderDescriptor, content);
    page->SetColor(Color(0, 1, 0, 1));
    // A stripe of another colour crossing the area's right edge.
    GUIWindow* stripe = gui.CreateWindow(Vector2(20, 6), Vector2(30, 4), nullptr, &DefaultShaderDescriptor, page);
    stripe->SetColor(Color(1, 0, 0, 1));
    area->contentWindow = content;
    area->contentSize = Vector2(32, 24);
    area->UpdateScrollBars();

    world.Cursor(0, 0);
    world.Frame();
    world.Draw();
    Picture expected = Black();
    expected.Fill(8, 8, 40, 32, Rgb{0, 255, 0});
    // The stripe starts at 8 - 6 + 20 = 22 and is cut at the area's right edge, 40.
    expected.Fill(22, 10, 40, 14, Rgb{255, 0, 0});
    EXPECT_TRUE(ScreenMatches(expected, "clipped"));
}

}  // namespace
