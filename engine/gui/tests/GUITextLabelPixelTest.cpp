// A label drawn by the real OpenGL device through a GUI camera: its glyph
// quads land where the layout put the characters.

#include "LabelFixture.h"

#include "engine/graphics/images/Image.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/TextureManager.h"
#include "tools/testsupport/engine/ModelTestWorld.h"
#include "tools/testsupport/Picture.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Kestrix;
using namespace GuiTests;
using TestSupport::Picture;
using TestSupport::Rgb;

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

TEST(GUITextLabelPixelTest, GlyphsAreDrawnWhereTheLayoutPutsThem) {
    ModelTests::World world(ModelTests::Device::OpenGL, kWidth, kHeight, true);
    ASSERT_NE(world.GetDevice(), nullptr);
    Camera* camera = world.MakeScreenCamera(float(kWidth), float(kHeight));

    // A white, opaque glyph page: every glyph shows as a filled box.
    auto* image = new Image();
    image->Create(8, 8, 32, true);
    std::fill(image->pixels, image->pixels + 8 * 8 * 4, uint8_t(255));
    world.shaders->GetTextureManager()->AddTexture(false, image, "test\\glyphs", false);
    ShaderDescriptor material;
    material.filter = false;
    material.alphaBlend = true;
    material.srcBlend = BlendSrcAlpha;
    material.destBlend = BlendInvSrcAlpha;
    material.AddLayer("test\\glyphs", false, true);

    TestLog log;
    log.dir.Write("font.fnt", FontFile(203, Letters(L"AB", 0)));
    GUIFontManager fonts(camera);
    GUIFont* font = fonts.CreateFont(false, "main", log.dir.File("font.fnt"), &material);
    ASSERT_NE(font, nullptr);
    font->size = 10.0f;
    GUITextLabelGroupManager groups;
    GUITextLabel label(camera, nullptr, Vector2(8, 8), Vector2(48, 20), nullptr, nullptr, &fonts, &groups);
    label.SetFont("main", label.GetDefaultStyle());
    label.SetText(L"A{rule color(1 0 0 1)} B}");
    ASSERT_TRUE(label.PrepareRender());
    ASSERT_EQ(label.GetGlyphModels().size(), 1u);

    // A fills 8..18, B (red) 19..29, both 8..18 high.
    const auto& c = label.GetCharacters();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_FLOAT_EQ(c[0]->x, 0.0f);
    EXPECT_FLOAT_EQ(c[1]->x, 11.0f);
    world.Frame();
    world.Frame();
    const Rgb white{255, 255, 255}, red{255, 0, 0}, black{0, 0, 0};
    Picture expected(kWidth, kHeight);
    for (auto [x, y] : {std::pair{9u, 9u}, {17u, 17u}, {13u, 13u}}) expected.Set(x, y, white);
    expected.Set(18, 13, black);
    expected.Set(20, 9, red);
    expected.Set(28, 17, red);
    for (auto [x, y] : {std::pair{30u, 13u}, {13u, 19u}, {13u, 7u}, {7u, 13u}}) expected.Set(x, y, black);
    EXPECT_TRUE(TestSupport::MatchesPicture(expected, TestSupport::ReadBack(*world.GetDevice()), 8));
}

}  // namespace
