// A model that hides the whole screen spares the draws under it: which
// models count as such a cover (material, texture, alpha, extent) and when
// nothing may be left out (a later model reading depth).

#include "tools/testsupport/engine/ModelTestWorld.h"

#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/images/Image.h"

#include <gtest/gtest.h>

using namespace ModelTests;

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

struct CoverCase {
    const char* name;
    bool blend;
    uint32_t srcBlend;
    uint32_t destBlend;
    const char* texture;   // "" for none
    uint32_t color;        // the cover's vertex colour
    float left, right;     // its extent across (the screen is 0 .. 64)
    bool depthAfter;       // the quad drawn after it tests depth
    uint32_t expectedPrimitives;
};

class ScreenCoverTest : public ::testing::TestWithParam<CoverCase> {
protected:
    // A 4 x 4 picture, opaque but for `clearTexels` texels of alpha 0.
    void AddPicture(const std::string& name, uint32_t clearTexels) {
        auto* image = new Image();
        image->Create(4, 4, 32, true);
        for (uint32_t i = 0; i < 16; ++i) image->pixels[4 * i + 3] = i < clearTexels ? 0 : 255;
        world.shaders->GetTextureManager()->AddTexture(false, image, name, false);
    }

    // The triangles the device was sent in the second frame (the first
    // after start only clears).
    uint32_t DrawnPrimitives() {
        world.Frame();
        world.recorder->ClearCalls();
        world.Frame();
        uint32_t primitives = 0;
        for (const Platform::RecordedCall& call : world.recorder->Calls())
            if (call.name == "DrawIndexedPrimitiveUP") primitives += call.value;
        return primitives;
    }

    World world{Device::Recording, kWidth, kHeight, true};
    Camera* screen = world.MakeScreenCamera(float(kWidth), float(kHeight));
};

}  // namespace

TEST_P(ScreenCoverTest, DrawsUnderAFullScreenOpaqueModelAreLeftOut) {
    const CoverCase& c = GetParam();
    AddPicture("t\\opaque", 0);
    AddPicture("t\\holed", 1);
    // Under the cover: a quad of the first list and a window farther back.
    MakeQuad(*world.models, screen, 8, 8, 40, 40, -50, 0xFFFF0000u, Model::FirstList);
    WindowQuad(*world.models, nullptr, screen, 4, 4, 20, 20, -300, 0xFF00FF00u);

    ShaderDescriptor material;
    material.alphaBlend = c.blend;
    material.srcBlend = c.srcBlend;
    material.destBlend = c.destBlend;
    if (*c.texture != '\0') material.AddLayer(c.texture, false, true);
    WindowQuad(*world.models, &material, screen, c.left, 0, c.right - c.left, float(kHeight), -100, c.color);

    // Over it: a small window, always drawn.
    Model* over = WindowQuad(*world.models, nullptr, screen, 10, 10, 8, 8, -10, 0xFF0000FFu);
    if (c.depthAfter) over->SetFlags(Model::ZTest);

    EXPECT_EQ(DrawnPrimitives(), c.expectedPrimitives);
}

// Two triangles for the cover and two for the window over it when the cover
// hides the rest; eight when every model is drawn.
INSTANTIATE_TEST_SUITE_P(
    Covers, ScreenCoverTest,
    ::testing::Values(
        CoverCase{"Unblended", false, 0, 0, "", 0x80FFFFFFu, 0, 64, false, 4},
        CoverCase{"BlendedOverAnOpaqueTexture", true, BlendSrcAlpha, BlendInvSrcAlpha, "t\\opaque", 0xFFFFFFFFu, 0, 64,
                  false, 4},
        CoverCase{"LargerThanTheScreen", true, BlendSrcAlpha, BlendInvSrcAlpha, "t\\opaque", 0xFFFFFFFFu, -30, 100,
                  false, 4},
        CoverCase{"ATextureWithAClearTexel", true, BlendSrcAlpha, BlendInvSrcAlpha, "t\\holed", 0xFFFFFFFFu, 0, 64,
                  false, 8},
        CoverCase{"VertexAlphaBelowOne", true, BlendSrcAlpha, BlendInvSrcAlpha, "t\\opaque", 0xFEFFFFFFu, 0, 64, false,
                  8},
        CoverCase{"BlendedWithoutATexture", true, BlendSrcAlpha, BlendInvSrcAlpha, "", 0xFFFFFFFFu, 0, 64, false, 8},
        CoverCase{"AddedToTheScreen", true, BlendOne, BlendOne, "t\\opaque", 0xFFFFFFFFu, 0, 64, false, 8},
        CoverCase{"OnePixelShortOfTheRightEdge", false, 0, 0, "", 0xFFFFFFFFu, 0, 63, false, 8},
        CoverCase{"ALaterModelTestsDepth", false, 0, 0, "", 0xFFFFFFFFu, 0, 64, true, 8}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });
