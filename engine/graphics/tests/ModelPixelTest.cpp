// Models drawn by the real OpenGL device in a hidden window and read back:
// the order of the two draw lists, quads cut to a clip rectangle (corners
// included), and the far-first order of a sprite group.

#include "tools/testsupport/engine/ModelTestWorld.h"

#include "engine/graphics/DefaultShaderDescriptor.h"
#include "engine/graphics/GUIClipRegion.h"
#include "engine/graphics/SpriteGroup.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"

#include <gtest/gtest.h>

using namespace ModelTests;
using TestSupport::Picture;
using TestSupport::Rgb;

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

const Rgb kBlack{0, 0, 0};

class ModelPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>(Device::OpenGL, kWidth, kHeight);
        KX_REQUIRE_OPENGL(world->GetDevice());
        screen = world->MakeScreenCamera(float(kWidth), float(kHeight));
    }

    // Two frames (the first after start only clears), then the back buffer
    // against the pixels `expected` sets.
    ::testing::AssertionResult DrawnAs(const Picture& expected) {
        world->Frame();
        world->Frame();
        return TestSupport::MatchesPicture(expected, TestSupport::ReadBack(*world->GetDevice()));
    }

    Model* WindowQuad(float x, float y, float w, float h, float z, uint32_t color) {
        return ModelTests::WindowQuad(*world->models, nullptr, screen, x, y, w, h, z, color);
    }

    std::unique_ptr<World> world;
    Camera* screen = nullptr;
    // Column x, row y counted from the bottom (GUI y points up).
    Picture expected{kWidth, kHeight};
};

TEST_F(ModelPixelTest, FirstListUnderneathThenSecondListFarToNear) {
    // The first list is drawn first whatever its depth; the second list
    // farthest first, so its nearest quad ends on top.
    MakeQuad(*world->models, screen, 8, 8, 40, 40, -50, kRed, Model::FirstList);
    MakeQuad(*world->models, screen, 16, 16, 48, 40, -300, kGreen, 0);
    MakeQuad(*world->models, screen, 24, 12, 56, 32, -100, kBlue, 0);

    expected.Set(10, 10, {255, 0, 0});  // red alone
    expected.Set(20, 36, {0, 255, 0});  // red under green
    expected.Set(30, 20, {0, 0, 255});  // all three: blue
    expected.Set(44, 36, {0, 255, 0});  // green alone
    expected.Set(52, 14, {0, 0, 255});  // blue alone
    expected.Set(60, 44, kBlack);
    EXPECT_TRUE(DrawnAs(expected));
}

TEST_F(ModelPixelTest, ClippedWindowShowsOnlyItsPartInsideTheRectangle) {
    Model* window = WindowQuad(8, 8, 48, 32, -100, kGreen);  // (8, 8) to (56, 40)
    GUIClipRegion region;
    BoundingBox::Set(region.box, Vector3(20, 4, 0), Vector3(44, 30, 0));
    window->SetClipRect(&region);

    // Pixels whose centres lie on an edge depend on the fill rule, so the
    // probes keep one pixel away from the edges. Inside both: x 20..44, y 8..30.
    for (uint32_t x : {21u, 42u})
        for (uint32_t y : {9u, 28u}) expected.Set(x, y, {0, 255, 0});
    expected.Set(18, 20, kBlack);
    expected.Set(46, 20, kBlack);
    expected.Set(32, 32, kBlack);
    expected.Set(32, 6, kBlack);
    EXPECT_TRUE(DrawnAs(expected));
    window->SetClipRect(nullptr);
}

TEST_F(ModelPixelTest, ClippedMeshKeepsTheRectangleCornersItCovers) {
    // A quad of two triangles that is not a unit square takes the triangle
    // clipper; the rectangle lies inside it, so the result is the whole
    // rectangle, all four corners included.
    Model* mesh = MakeQuad(*world->models, screen, 4, 4, 60, 44, -100, kBlue, Model::FixedDepth);
    GUIClipRegion region;
    BoundingBox::Set(region.box, Vector3(16, 12, 0), Vector3(48, 36, 0));
    mesh->SetClipRect(&region);

    const Rgb blue{0, 0, 255};
    // One pixel in from each corner and one pixel outside each side.
    for (uint32_t x : {17u, 46u})
        for (uint32_t y : {13u, 34u}) expected.Set(x, y, blue);
    expected.Set(32, 24, blue);
    for (uint32_t x : {14u, 50u}) expected.Set(x, 24, kBlack);
    for (uint32_t y : {10u, 38u}) expected.Set(32, y, kBlack);
    EXPECT_TRUE(DrawnAs(expected));
    mesh->SetClipRect(nullptr);
}

TEST_F(ModelPixelTest, SpriteGroupDrawsFarSpritesFirst) {
    auto* group = new SpriteGroup(3, DefaultShaderDescriptor, false);
    world->spriteGroups->AddGroup(group);
    group->camera = screen;
    group->GetModel()->camera = screen;
    // Added near first; drawn far first, so the near one covers the overlap.
    group->AddSprite(Vector3(28, 24, -100), 8, Color(1, 0, 0, 1));
    group->AddSprite(Vector3(36, 24, -300), 8, Color(0, 1, 0, 1));
    group->AddSprite(Vector3(12, 12, -200), 4, Color(0, 0, 1, 1));

    expected.Set(32, 24, {255, 0, 0});  // overlap
    expected.Set(22, 24, {255, 0, 0});
    expected.Set(42, 24, {0, 255, 0});
    expected.Set(12, 12, {0, 0, 255});
    expected.Set(4, 40, kBlack);
    EXPECT_TRUE(DrawnAs(expected));
}

}  // namespace

// The OpenGL driver keeps allocations for the life of the process; the leak
// report can only match them to the driver (and its suppressions) when the
// allocation stacks are walked in full.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
