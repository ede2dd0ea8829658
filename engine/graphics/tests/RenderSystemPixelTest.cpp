// The render system on the real OpenGL device, headless: a padded GUI
// picture through the GUI camera comes back texel for texel, depth testing
// keeps the nearer quad, and the clear colour fills the back buffer.

#include "engine/graphics/Camera_D3D8.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/VertexBuffer.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/engine/HeadlessEngine.h"
#include "tools/testsupport/engine/ScreenImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Kestrix;
using TestSupport::kAnyChannel;
using TestSupport::MatchesPicture;
using TestSupport::Picture;

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;

class RenderSystemPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        KX_REQUIRE_OPENGL(engine.Device());
        renderSystem = engine.Render();
        gui.reset(static_cast<Camera_D3D8*>(renderSystem->CreateCamera(CameraOrthographic)));
        gui->viewWidth = 1024.0f;
        gui->viewHeight = 768.0f;
        gui->nearValue = 500.0f;
        gui->farValue = -500.0f;
        CameraScreen screen;
        gui->UpdateFor(screen);
        gui->Apply();
    }

    void TearDown() override { gui.reset(); }

    static TestSupport::HeadlessOptions Options() {
        TestSupport::HeadlessOptions options;
        options.core = false;
        options.graphics = TestSupport::GraphicsKind::OpenGL;
        options.width = kWidth;
        options.height = kHeight;
        options.mipMapping = false;
        return options;
    }

    // A quad of two triangles from (x0, y0) to (x1, y1) at height z, with
    // texture coordinates 0..1 and one vertex colour.
    void DrawQuad(float x0, float y0, float x1, float y1, float z, const Color& color) {
        std::unique_ptr<VertexBuffer> vertices(renderSystem->CreateVertexBuffer(0, 1, 4));
        const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
        uint8_t* v = vertices->Lock(0, 4);
        for (int i = 0; i < 4; ++i) {
            const float position[6] = {corners[i][0], corners[i][1], z, 0, 0, 1};
            std::memcpy(v + i * 36, position, sizeof(position));
            std::memcpy(v + i * 36 + 28, &corners[i][2], 8);
        }
        vertices->Unlock();
        vertices->SetColor(color);
        std::unique_ptr<IndexBuffer> indices(renderSystem->CreateIndexBuffer(0, 6));
        const uint32_t order[6] = {0, 1, 2, 0, 2, 3};
        indices->SetIndices(6, order);
        renderSystem->DrawIndexedPrimitive(0, indices.get(), vertices.get(), 2);
    }

    // The frame as the render system reads it back for screenshots.
    Picture ReadBack() {
        Image image;
        renderSystem->GetScreenImage(image);
        EXPECT_EQ(image.bitsPerPixel, 32u);
        return TestSupport::PictureOf(image);
    }

    TestSupport::HeadlessEngine engine{Options()};
    RenderSystem_D3D8* renderSystem = nullptr;
    std::unique_ptr<Camera_D3D8> gui;
};

// Red and green give the column and row within 256, blue which 256 block.
TestSupport::Rgb PatternTexel(uint32_t x, uint32_t y) {
    return {int(x & 0xFF), int(y & 0xFF), int(((x >> 8) << 4) | ((y >> 8) << 1) | 1)};
}

TEST_F(RenderSystemPixelTest, PaddedGuiPictureComesBackTexelForTexelTheRightWayUp) {
    // 1024 x 768 picture, bottom row first; the texture pads it to 1024 x 1024.
    auto* picture = new Image();
    picture->Create(kWidth, kHeight, 32, true, 0, LayoutRGBA);
    ASSERT_NE(picture->pixels, nullptr);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = picture->GetRow(y) + x * 4;
            const TestSupport::Rgb texel = PatternTexel(x, y);
            p[0] = uint8_t(texel.r), p[1] = uint8_t(texel.g), p[2] = uint8_t(texel.b), p[3] = 255;
        }
    std::unique_ptr<Texture2D> texture(renderSystem->CreateTexture("picture", picture, nullptr, false, false, false));
    ASSERT_EQ(texture->width, 1024u);
    ASSERT_EQ(texture->height, 1024u);

    renderSystem->SetClearColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    renderSystem->BeginScene();
    renderSystem->SetTexture(0, texture.get());
    renderSystem->SetTextureFilter(0, FilterPoint);
    renderSystem->SetTextureAddressU(0, AddressClamp);
    renderSystem->SetTextureAddressV(0, AddressClamp);
    // The picture's share of the texture, with the materials' half-texel shift.
    renderSystem->SetTextureMatrix(0, 1.0f, 0.75f, 0.5f / 1024.0f, -0.5f / 1024.0f);
    renderSystem->SetAlphaBlend(true);
    renderSystem->SetBlend(BlendSrcAlpha, BlendInvSrcAlpha);
    DrawQuad(0, 0, 1024, 768, -175, Color(1, 1, 1, 1));
    renderSystem->EndScene();
    const Picture screen = ReadBack();
    renderSystem->SwapBuffers();
    ASSERT_TRUE(renderSystem->IsUsable());

    Picture expected(kWidth, kHeight);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) expected.Set(x, y, PatternTexel(x, y));
    EXPECT_TRUE(MatchesPicture(expected, screen));
}

TEST_F(RenderSystemPixelTest, DepthTestKeepsTheNearerQuadAndAllowsEqualDepth) {
    renderSystem->SetClearColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    renderSystem->BeginScene();
    renderSystem->SetZ(true);
    renderSystem->SetZWrite(true);
    // Through the GUI camera a larger z lies nearer: -100 is before -400.
    DrawQuad(0, 0, 512, 768, -100, Color(0, 1, 0, 1));
    DrawQuad(0, 0, 1024, 768, -400, Color(1, 0, 0, 1));     // behind on the left half
    DrawQuad(512, 0, 1024, 768, -400, Color(0, 0, 1, 1));   // equal depth on the right: drawn
    renderSystem->EndScene();
    Picture expected(kWidth, kHeight);
    expected.Set(100, 100, {0, 255, kAnyChannel});
    expected.Set(900, 100, {0, kAnyChannel, 255});
    EXPECT_TRUE(MatchesPicture(expected, ReadBack()));
}

TEST_F(RenderSystemPixelTest, ClearsToTheClearColour) {
    renderSystem->SetClearColor(Color(0.2f, 0.4f, 0.5f, 1.0f));
    renderSystem->BeginScene();
    renderSystem->EndScene();
    // Channels are truncated: 0.5 x 255 = 127.5 gives 127.
    Picture expected(kWidth, kHeight);
    for (uint32_t y : {0u, kHeight - 1})
        for (uint32_t x : {0u, kWidth - 1}) expected.Set(x, y, {51, 102, 127});
    EXPECT_TRUE(MatchesPicture(expected, ReadBack()));
}

}  // namespace
