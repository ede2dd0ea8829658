// A label drawn by the real OpenGL device through a GUI camera: its glyph
// quads land where the layout put the characters, and their boxes follow
// the text and the label's moves.

#include "LabelFixture.h"

#include "engine/graphics/images/Image.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/TextureManager.h"
#include "tools/testsupport/OpenGLRequired.h"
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

// A white, opaque glyph page (every glyph shows as a filled box) and a
// 10-unit font of A and B over it, on the real device.
struct GlyphWorld {
    GlyphWorld() : world(ModelTests::Device::OpenGL, kWidth, kHeight, true) {
        if (!world.GetDevice()) return;
        camera = world.MakeScreenCamera(float(kWidth), float(kHeight));
        auto* image = new Image();
        image->Create(8, 8, 32, true);
        std::fill(image->pixels, image->pixels + 8 * 8 * 4, uint8_t(255));
        world.shaders->GetTextureManager()->AddTexture(false, image, "test\\glyphs", false);
        material.filter = false;
        material.alphaBlend = true;
        material.srcBlend = BlendSrcAlpha;
        material.destBlend = BlendInvSrcAlpha;
        material.AddLayer("test\\glyphs", false, true);
        log.dir.Write("font.fnt", FontFile(203, Letters(L"AB", 0)));
        fonts = std::make_unique<GUIFontManager>(camera);
        font = fonts->CreateFont(false, "main", log.dir.File("font.fnt"), &material);
        if (font) font->size = 10.0f;
    }

    std::unique_ptr<GUITextLabel> Label(const Vector2& at) {
        auto label = std::make_unique<GUITextLabel>(camera, nullptr, at, Vector2(48, 20), nullptr, nullptr,
                                                    fonts.get(), &groups);
        label->SetFont("main", label->GetDefaultStyle());
        return label;
    }

    ModelTests::World world;
    Camera* camera = nullptr;
    ShaderDescriptor material;
    TestLog log;
    std::unique_ptr<GUIFontManager> fonts;
    GUIFont* font = nullptr;
    GUITextLabelGroupManager groups;
};

TEST(GUITextLabelPixelTest, GlyphsAreDrawnWhereTheLayoutPutsThem) {
    GlyphWorld glyphs;
    KX_REQUIRE_OPENGL(glyphs.world.GetDevice());
    ASSERT_NE(glyphs.font, nullptr);
    ModelTests::World& world = glyphs.world;
    auto labelOwner = glyphs.Label(Vector2(8, 8));
    GUITextLabel& label = *labelOwner;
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

TEST(GUITextLabelPixelTest, TheGlyphBoxFollowsNewTextAndMovesWithTheLabel) {
    GlyphWorld glyphs;
    KX_REQUIRE_OPENGL(glyphs.world.GetDevice());
    ASSERT_NE(glyphs.font, nullptr);
    auto label = glyphs.Label(Vector2(8, 8));
    label->SetText(L"A");
    ASSERT_TRUE(label->PrepareRender());
    ASSERT_EQ(label->GetGlyphModels().size(), 1u);
    auto box = [&label] { return label->GetGlyphModels()[0]->boundingBox; };
    EXPECT_FLOAT_EQ(box().worldMin.x, 8.0f);
    EXPECT_FLOAT_EQ(box().worldMax.x, 18.0f);

    // New text makes new quads; a frame without change keeps the box.
    label->SetText(L"AB");
    ASSERT_TRUE(label->PrepareRender());
    ASSERT_TRUE(label->PrepareRender());
    EXPECT_FLOAT_EQ(box().worldMin.x, 8.0f);
    EXPECT_FLOAT_EQ(box().worldMax.x, 29.0f);

    // A recoloured glyph keeps its place; a move takes the box along.
    label->SetTextColor(Color{1.0f, 0.0f, 0.0f, 1.0f}, label->GetDefaultStyle());
    label->SetPosition(Vector2(30, 8));
    ASSERT_TRUE(label->PrepareRender());
    EXPECT_FLOAT_EQ(box().worldMin.x, 30.0f);
    EXPECT_FLOAT_EQ(box().worldMax.x, 51.0f);
    EXPECT_FLOAT_EQ(box().worldMin.y, 8.0f);
    EXPECT_FLOAT_EQ(box().worldMax.y, 18.0f);
}

}  // namespace
