/*
 * Checks what applying a shader leaves in the render system's cache and in the calls recorded by
 * the device. Each test registers small pictures, obtains shaders from the manager through a
 * descriptor, applies them and reads the result back, then releases them. Where an animation or a
 * frame index matters, an update runs between the change and Apply. The render system is shared by
 * successive Apply calls within a test, so what one shader leaves bound is the starting point for
 * the next.
 */
#include "engine/graphics/Shader.h"

#include "engine/graphics/images/Image.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureManager.h"
#include "tools/testsupport/engine/ModelTestWorld.h"
#include "tools/testsupport/engine/TextureTestFiles.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>

using namespace Kestrix;
using namespace TextureTests;

namespace {

// Members are built in this order and destroyed in reverse, so the manager and its global
// registration go before the world with its render system and recorder.
class ShaderApplyTest : public ::testing::Test {
protected:
    void AddPicture(const std::string& name, uint32_t w, uint32_t h) {
        auto* image = new Image();
        image->Create(w, h, 24, true);
        shaders.GetTextureManager()->AddTexture(false, image, name, false);
    }

    // The value last sent for a stage state.
    uint32_t StageValue(uint32_t stage, Platform::StageState state) const {
        // Read from the newest call back. The result is 0xFFFFFFFF when the state was never sent,
        // which matches none of the expected values.
        const auto& calls = world.recorder->Calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == "SetTextureStageState" && it->target == stage && it->state == uint32_t(state))
                return it->value;
        return 0xFFFFFFFF;
    }

    DataFolder folder;
    ModelTests::World world{ModelTests::Device::Recording};
    ShaderManager shaders;
    TestSupport::ScopedGlobal<ShaderManager> shadersGlobal{&shaders};
};

}  // namespace

TEST_F(ShaderApplyTest, BlendingAddressingAndTheHalfTexelShift) {
    AddPicture("t\\a", 64, 32);
    ShaderDescriptor descriptor;
    descriptor.alphaBlend = true;
    descriptor.srcBlend = BlendSrcAlpha;
    descriptor.destBlend = BlendInvSrcAlpha;
    // Four columns by two rows, eight frames on a 64 x 32 texture, so a cell is a quarter of the
    // width and half of the height.
    descriptor.AddAtlasLayer(Point(4, 2), "t\\a", 8, 0.0f, false, true);
    Shader* shader = shaders.GetShader(descriptor, ShaderShared, true, false);
    shader->layerStates[0]->animation->position = 5.0f;
    // Has to come before Apply: it turns the animation position set above into the frame that is
    // shown.
    shader->Update();
    shader->Apply();

    RenderSystem& rs = *world.renderSystem;
    EXPECT_TRUE(rs.GetAlphaBlend());
    EXPECT_EQ(rs.GetSrcBlend(), uint32_t(BlendSrcAlpha));
    EXPECT_EQ(rs.GetDestBlend(), uint32_t(BlendInvSrcAlpha));
    ASSERT_NE(rs.GetTexture(0), nullptr);
    EXPECT_EQ(rs.GetTexture(0)->name, "t\\a");
    EXPECT_EQ(StageValue(0, Platform::StageState::AddressU), uint32_t(Platform::TextureAddress::Clamp));
    EXPECT_EQ(StageValue(0, Platform::StageState::AddressV), uint32_t(Platform::TextureAddress::Clamp));
    const Platform::RecordedCall* matrix = world.recorder->Last("SetTextureTransform", 0);
    ASSERT_NE(matrix, nullptr);
    EXPECT_FLOAT_EQ(matrix->matrix[0], 0.999f / 4);
    EXPECT_FLOAT_EQ(matrix->matrix[5], 0.999f / 2);
    // Frame 5 lies in column 5 % 4 = 1 and row 5 / 4 = 1. The scale of 0.999 leaves a margin of
    // 0.0005 of a cell on each side, and half a texel, 0.5 / 64, is added across.
    EXPECT_FLOAT_EQ(matrix->matrix[8], 1.0005f / 4 + 0.5f / 64);
    // Row 1 is the lower of two and has a cell offset of 0, so v counts from the bottom. The half
    // texel is subtracted here, not added.
    EXPECT_FLOAT_EQ(matrix->matrix[9], 0.0005f / 2 - 0.5f / 32);

    // Without blending only the switch goes off; the codes stay cached.
    shader->alphaBlend = false;
    shader->Apply();
    EXPECT_FALSE(rs.GetAlphaBlend());
    EXPECT_EQ(rs.GetSrcBlend(), uint32_t(BlendSrcAlpha));
    shaders.ReleaseShader(shader);
}

TEST_F(ShaderApplyTest, StagesBeyondTheLayersAreEmptied) {
    AddPicture("t\\one", 4, 4);
    AddPicture("t\\two", 4, 4);
    ShaderDescriptor two;
    two.AddLayer("t\\one", false, false);
    two.AddLayer("t\\two", false, false);
    two.layers[1]->wrap = 1;
    Shader* both = shaders.GetShader(two, ShaderShared, true, false);
    both->Apply();
    // Stage 1 must really hold a texture first, or finding it empty after the next shader would
    // prove nothing.
    ASSERT_NE(world.renderSystem->GetTexture(1), nullptr);
    EXPECT_EQ(StageValue(1, Platform::StageState::AddressU), uint32_t(Platform::TextureAddress::Wrap));

    ShaderDescriptor one;
    one.AddLayer("t\\one", false, false);
    Shader* single = shaders.GetShader(one, ShaderShared, true, false);
    single->Apply();
    EXPECT_NE(world.renderSystem->GetTexture(0), nullptr);
    for (uint32_t stage = 1; stage < 4; ++stage) EXPECT_EQ(world.renderSystem->GetTexture(stage), nullptr) << stage;

    // A layer without a texture binds none and leaves the stage's other states.
    Shader* blank = shaders.GetShader(one, ShaderPrivate, true, true);
    // Stage 0 still holds the picture of the previous shader, so a null texture afterwards shows
    // that Apply cleared it.
    blank->Apply();
    EXPECT_EQ(world.renderSystem->GetTexture(0), nullptr);
    for (Shader* s : {both, single, blank}) shaders.ReleaseShader(s);
}

// A shared layer of a single frame is not visited every frame; it still shows
// its only frame whatever index an owner left in it.
TEST_F(ShaderApplyTest, AStillSharedLayerShowsItsOnlyFrame) {
    AddPicture("t\\still", 16, 16);
    ShaderDescriptor descriptor;
    descriptor.AddLayer("t\\still", false, true);
    Shader* shader = shaders.GetShader(descriptor, ShaderShared, true, false);
    // Index 3 is out of range for a layer with one frame. After the update and Apply the picture
    // must be bound and the index back at 0.
    shader->layerStates[0]->textureIndex = 3;
    shaders.Update();
    shader->Apply();
    ASSERT_NE(world.renderSystem->GetTexture(0), nullptr);
    EXPECT_EQ(world.renderSystem->GetTexture(0)->name, "t\\still");
    EXPECT_EQ(shader->layerStates[0]->textureIndex, 0u);
    shaders.ReleaseShader(shader);
}
