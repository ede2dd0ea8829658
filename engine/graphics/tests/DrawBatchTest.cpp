// Draw lists of sprites sent as merged draws: what reaches the device in a
// frame of many sprites of one material, where merging must stop so that the
// order on screen stays, how a sprite's layer is sampled, the picture
// against drawing model by model and across a reset, and a change to one
// sprite (its place, data or material) of a batch kept from the last frame.

#include "tools/testsupport/engine/ModelTestWorld.h"

#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/VertexBuffer.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace ModelTests;

namespace {

// A blended material on the stand-in texture, or an opaque one without
// layers.
ShaderDescriptor Material(bool blended) {
    ShaderDescriptor material;
    if (blended) {
        material.alphaBlend = true;
        material.srcBlend = BlendSrcAlpha;
        material.destBlend = BlendInvSrcAlpha;
        material.AddLayer("bad_texture", false, true);
    }
    return material;
}

// A GUI window's quad drawn in the second list at position `order` (0 first).
Model* Sprite(World& world, const ShaderDescriptor& material, Camera* camera, float x, float y, float size,
              uint32_t color, float order) {
    Model* model = WindowQuad(*world.models, &material, camera, x, y, size, size, -100.0f, color);
    model->depth = 1000.0f - order;  // the second list draws far to near
    return model;
}

using Call = std::tuple<std::string, uint32_t, uint32_t, uint32_t, std::vector<float>, const void*>;

TEST(DrawBatchTest, AFrameOfSpritesOfOneMaterialIsOneDrawWithoutRepeatedState) {
    World world(Device::Recording, 640, 480, true);
    Camera* camera = world.MakeScreenCamera(640, 480);
    const ShaderDescriptor material = Material(true);
    constexpr uint32_t kSprites = 300;
    for (uint32_t i = 0; i < kSprites; ++i)
        Sprite(world, material, camera, float(i % 20) * 30.0f, float(i / 20) * 30.0f, 32.0f, 0xC0FF8040u, float(i));
    world.Frame();  // the first frame only clears
    world.Frame();
    world.recorder->ClearCalls();
    world.Frame();

    ASSERT_EQ(world.recorder->Count("DrawIndexedPrimitiveUP"), 1u);
    const Platform::RecordedCall* draw = world.recorder->Last("DrawIndexedPrimitiveUP");
    EXPECT_EQ(draw->target, static_cast<uint32_t>(Platform::PrimitiveType::TriangleList));
    EXPECT_EQ(draw->value, 2 * kSprites);
    EXPECT_EQ(draw->matrix[1], 4.0f * kSprites);  // vertices
    EXPECT_EQ(world.renderSystem->GetDrawCalls(), 1u);

    std::vector<Call> seen;
    for (const Platform::RecordedCall& call : world.recorder->Calls()) {
        Call key{call.name, call.target, call.state, call.value, call.matrix, call.pointer};
        for (const Call& earlier : seen) EXPECT_NE(earlier, key) << call.name << " sent twice";
        seen.push_back(key);
    }
}

TEST(DrawBatchTest, MergingStopsWhereTheMaterialChangesSoTheOrderStays) {
    // The materials in drawing order, and the draws they need.
    struct Case {
        const char* materials;  // b: blended and textured, o: opaque without texture
        size_t draws;
    };
    const Case cases[] = {
        {"bbbb", 1}, {"bbob", 3}, {"bobo", 4}, {"oobb", 2}, {"b", 1},
    };
    const ShaderDescriptor blended = Material(true), opaque = Material(false);
    for (const Case& c : cases) {
        World world(Device::Recording, 640, 480, true);
        Camera* camera = world.MakeScreenCamera(640, 480);
        const std::string order = c.materials;
        for (size_t i = 0; i < order.size(); ++i)
            Sprite(world, order[i] == 'b' ? blended : opaque, camera, float(i) * 10.0f, 0.0f, 32.0f, 0xFFFFFFFFu,
                   float(i));
        world.Frame();
        world.recorder->ClearCalls();
        world.Frame();
        EXPECT_EQ(world.recorder->Count("DrawIndexedPrimitiveUP"), c.draws) << c.materials;
        size_t triangles = 0;
        for (const Platform::RecordedCall& call : world.recorder->Calls())
            if (call.name == "DrawIndexedPrimitiveUP") triangles += call.value;
        EXPECT_EQ(triangles, 2 * order.size()) << c.materials;
    }
}

TEST(DrawBatchTest, ALayerWithoutMipMapsSamplesTheFirstLevelOfASharedMipMappedTexture) {
    // The stand-in texture has mip levels; only a layer that asks for them
    // samples between them.
    for (const bool mipMap : {false, true}) {
        World world(Device::Recording, 640, 480, true);
        Camera* camera = world.MakeScreenCamera(640, 480);
        ShaderDescriptor material = Material(true);
        material.layers[0]->mipMap = mipMap;
        Sprite(world, material, camera, 0.0f, 0.0f, 64.0f, 0xFFFFFFFFu, 0.0f);
        world.Frame();
        world.Frame();
        EXPECT_EQ(world.renderSystem->GetTextureFilter(0), uint32_t(mipMap ? FilterMipMapped : FilterLinear));
        const Platform::RecordedCall* mip = nullptr;
        for (const Platform::RecordedCall& call : world.recorder->Calls())
            if (call.name == "SetTextureStageState" && call.target == 0 &&
                call.state == static_cast<uint32_t>(Platform::StageState::MipFilter))
                mip = &call;
        ASSERT_NE(mip, nullptr);
        EXPECT_EQ(mip->value, static_cast<uint32_t>(mipMap ? Platform::TextureFilter::Linear
                                                           : Platform::TextureFilter::None));
    }
}

class DrawBatchPixelTest : public ::testing::Test {
protected:
    static constexpr uint32_t kWidth = 96;
    static constexpr uint32_t kHeight = 64;

    void SetUp() override {
        world = std::make_unique<World>(Device::OpenGL, kWidth, kHeight, true);
        KX_REQUIRE_OPENGL(world->GetDevice());
        ASSERT_TRUE(world->renderSystem->IsUsable());
        camera = world->MakeScreenCamera(float(kWidth), float(kHeight));
    }

    TestSupport::Picture Read() { return TestSupport::ReadBack(*world->GetDevice()); }

    // The same lists drawn model by model, each draw sent on its own.
    TestSupport::Picture DrawOneByOne() {
        world->cameras->Reset();
        world->models->BuildDrawLists();
        world->renderSystem->BeginScene();
        for (Model* model : world->models->GetSecondList()) Model::Render(model);
        world->renderSystem->EndScene();
        return Read();
    }

    std::unique_ptr<World> world;
    Camera* camera = nullptr;
};

TEST_F(DrawBatchPixelTest, MergedDrawsShowTheSamePictureAsModelByModel) {
    // Overlapping translucent sprites of two sizes, with an opaque one among
    // them: blending shows any change of order.
    const ShaderDescriptor blended = Material(true), opaque = Material(false);
    const uint32_t colors[4] = {0x80FF0000u, 0xC000FF00u, 0x600000FFu, 0xFFFFFFFFu};
    for (uint32_t i = 0; i < 24; ++i) {
        const bool plain = i == 13;
        Sprite(*world, plain ? opaque : blended, camera, float(i % 6) * 13.25f + 2.0f, float(i / 6) * 11.5f + 1.0f,
               i % 2 ? 20.0f : 27.5f, colors[i % 4], float(i));
    }
    world->Frame();
    world->Frame();
    const TestSupport::Picture merged = Read();
    EXPECT_GT(world->renderSystem->GetDrawCalls(), 1u);
    EXPECT_LT(world->renderSystem->GetDrawCalls(), 24u);
    const TestSupport::Picture single = DrawOneByOne();
    EXPECT_EQ(world->renderSystem->GetDrawCalls(), 24u);
    EXPECT_TRUE(TestSupport::SamePicture(single, merged));
}

TEST_F(DrawBatchPixelTest, AResetBetweenFramesDrawsTheSecondFrameAlike) {
    const ShaderDescriptor blended = Material(true);
    for (uint32_t i = 0; i < 6; ++i)
        Sprite(*world, blended, camera, float(i) * 12.0f, float(i) * 6.0f, 32.0f, 0xA0FFFFFFu, float(i));
    world->Frame();
    world->Frame();
    const TestSupport::Picture before = Read();
    world->renderSystem->ResetDevice(1);
    ASSERT_TRUE(world->renderSystem->IsUsable());
    world->Frame();
    EXPECT_TRUE(TestSupport::SamePicture(before, Read()));
}

// A frame drawn like the last one reuses its merged batch; whatever changed
// about one sprite must show in the very next frame all the same.
TEST_F(DrawBatchPixelTest, AChangeToOneSpriteOfAKeptBatchShowsInTheNextFrame) {
    struct Case {
        const char* change;
        std::function<void(World&, std::vector<Model*>&)> apply;
    };
    auto moveBy = [](Model* model, float x, float y) {
        Matrix4 move;
        move[3] = x;
        move[7] = y;
        model->ApplyTransform(move);
    };
    const ShaderDescriptor blended = Material(true);
    const Case cases[] = {
        {"moved", [&](World&, std::vector<Model*>& s) { moveBy(s[2], 5.0f, 3.0f); }},
        {"new colour", [](World&, std::vector<Model*>& s) {
             s[2]->GetActiveVertexBuffer()->SetColor(Color(0.0f, 0.0f, 1.0f, 0.75f));
         }},
        {"vertex written through its data", [](World&, std::vector<Model*>& s) {
             const uint32_t color = 0xFF00FFFFu;
             std::memcpy(s[3]->GetActiveVertexBuffer()->GetData() + VertexBuffer::ColorOffset, &color, 4);
         }},
        {"hidden", [](World&, std::vector<Model*>& s) { s[2]->ClearFlags(Model::Visible); }},
        {"last one hidden", [](World&, std::vector<Model*>& s) { s.back()->ClearFlags(Model::Visible); }},
        {"new order", [](World&, std::vector<Model*>& s) { std::swap(s[1]->depth, s[4]->depth); }},
        {"one triangle fewer", [](World&, std::vector<Model*>& s) { s[3]->GetIndexBuffer()->SetCount(3); }},
        // A sprite whose material sets what its neighbour's did only sends
        // its matrix and draw; one whose material changed must set it again.
        {"blended another way", [](World&, std::vector<Model*>& s) {
             s[2]->shader->srcBlend = BlendOne;
             s[2]->shader->destBlend = BlendOne;
         }},
        {"no longer blended", [](World&, std::vector<Model*>& s) { s[3]->shader->alphaBlend = false; }},
        {"texture moved", [](World&, std::vector<Model*>& s) { s[2]->shader->layerStates[0]->offsetU += 0.25f; }},
        {"last one's texture moved", [](World&, std::vector<Model*>& s) {
             s.back()->shader->layerStates[0]->offsetV += 0.25f;
         }},
        {"one sprite more", [&](World& w, std::vector<Model*>& s) {
             s.push_back(Sprite(w, blended, camera, 40.0f, 20.0f, 30.0f, 0xC0FF00FFu, 2.5f));
         }},
        {"one sprite more on top", [&](World& w, std::vector<Model*>& s) {
             s.push_back(Sprite(w, blended, camera, 30.0f, 10.0f, 30.0f, 0xC000FFFFu, 10.0f));
         }},
    };
    const uint32_t colors[3] = {0xA0FF0000u, 0xC000FF00u, 0x80FFFF00u};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        world.reset();
        SetUp();
        std::vector<Model*> sprites;
        for (uint32_t i = 0; i < 6; ++i)
            sprites.push_back(Sprite(*world, blended, camera, float(i) * 11.0f + 2.0f, float(i % 3) * 13.0f + 4.0f,
                                     28.0f, colors[i % 3], float(i)));
        for (int frame = 0; frame < 3; ++frame) world->Frame();
        const TestSupport::Picture before = Read();
        c.apply(*world, sprites);
        world->Frame();
        const TestSupport::Picture after = Read();
        EXPECT_TRUE(before.rgba != after.rgba) << "the change shows nowhere";
        EXPECT_TRUE(TestSupport::SamePicture(DrawOneByOne(), after));
    }
}

}  // namespace
