/*
 * Gives each test its own device over a 64 x 32 hidden window, set to a plain known state, with
 * helpers to upload a texture, draw a quad and read the picture back. SetUp makes the window first
 * because the device is created from its handle, and TearDown releases them in the opposite order.
 * The projection maps one unit to one pixel, so tests place quads and check results in the same
 * coordinates.
 */
#pragma once
// The OpenGL device over a hidden window, drawn into and read back as a
// picture.

#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/HiddenWindow.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace DeviceTests {

using namespace Platform;
using TestSupport::kAnyChannel;
using TestSupport::MatchesPicture;
using TestSupport::MatchesPixel;
using TestSupport::Picture;
using TestSupport::Rgb;

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 32;

// Passed to the device as raw bytes with sizeof as the stride, so order and size must agree with
// PositionNormalColorTex: 12 + 12 + 4 + 8 = 36 bytes, without padding.
struct Vertex36 {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u, v;
};

// An orthographic projection in the device's arrangement: x 0..w, y 0..h
// (y up), depth z * 0.001 + 0.5 for z in -500..500.
inline std::array<float, 16> GuiProjection(float w, float h) {
    // The translation sits in the last row, for row vectors. With w = 64, x = 16 becomes 16 * 2 /
    // 64 - 1 = -0.5.
    return {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 0.001f, 0, -1, -1, 0.5f, 1};
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class OpenGLDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<HiddenWindow>(kWidth, kHeight);
        {
            // The inner block ends this trace before the device is made, so the window's error is
            // not attached to later failures.
            SCOPED_TRACE(window->Error());
            KX_REQUIRE_OPENGL(window->NativeHandle());
        }
        PresentParameters parameters;
        parameters.width = kWidth;
        parameters.height = kHeight;
        std::string error;
        device = CreateOpenGLDevice(window->NativeHandle(), parameters, &error);
        SCOPED_TRACE(error);
        KX_REQUIRE_OPENGL(device.get());
        auto projection = GuiProjection(kWidth, kHeight);
        device->SetTransform(TransformKind::Projection, projection.data());
        device->SetTransform(TransformKind::View, kIdentity);
        device->SetTransform(TransformKind::World, kIdentity);
        // With lighting, culling and depth testing off, a quad shows its vertex colour whatever
        // its normal, winding or depth.
        device->SetRenderState(RenderState::Lighting, 0);
        device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(CullMode::None));
        device->SetRenderState(RenderState::ZEnable, 0);
        device->SetTextureStageState(0, StageState::AlphaArg2, static_cast<uint32_t>(TextureArg::Diffuse));
        // A test that uses a later stage must set that stage's AlphaOp itself.
        for (uint32_t stage = 1; stage < device->Caps().textureUnits; ++stage)
            device->SetTextureStageState(stage, StageState::AlphaOp, static_cast<uint32_t>(TextureOp::Disable));
        device->SetVertexFormat(VertexFormat::PositionNormalColorTex);
    }

    void TearDown() override {
        device.reset();
        window.reset();
    }

    // A quad from (x0, y0) to (x1, y1) at depth z with texture coordinates
    // u0..u1, v0..v1 (v0 at the bottom edge).
    void DrawQuad(float x0, float y0, float x1, float y1, float z, uint32_t color, float u0 = 0, float v0 = 0,
                  float u1 = 1, float v1 = 1) {
        const float n = normalZ;
        const Vertex36 vertices[4] = {
            {x0, y0, z, 0, 0, n, color, u0, v0},
            {x1, y0, z, 0, 0, n, color, u1, v0},
            {x1, y1, z, 0, 0, n, color, u1, v1},
            {x0, y1, z, 0, 0, n, color, u0, v1},
        };
        // Both triangles share the diagonal 0-2 and wind the same way, so culling keeps or drops
        // the whole quad.
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        // A failed assertion returns from this helper only; the calling test carries on.
        ASSERT_TRUE(device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, indices,
                                                   IndexFormat::Index16, vertices, sizeof(Vertex36)))
            << device->LastError();
    }

    // The back buffer, row 0 at the bottom.
    Picture Read() { return TestSupport::ReadBack(*device); }

    // A BGRA texture from pixels given as 0xAARRGGBB, row 0 first.
    std::unique_ptr<GraphicsTexture> MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
        auto texture = device->CreateTexture(w, h, 1, GraphicsFormat::A8R8G8B8);
        EXPECT_NE(texture, nullptr) << device->LastError();
        uint32_t pitch = 0;
        auto* bytes = static_cast<uint8_t*>(texture->LockLevel(0, &pitch));
        EXPECT_NE(bytes, nullptr);
        // Copied row by row because the pitch is the texture's own and need not equal w * 4; argb
        // must hold at least w * h pixels.
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(bytes + y * pitch, &argb[y * w], w * 4);
        EXPECT_TRUE(texture->UnlockLevel(0));
        return texture;
    }

    void PointSampling(uint32_t stage = 0) {
        for (StageState s : {StageState::MinFilter, StageState::MagFilter})
            device->SetTextureStageState(stage, s, static_cast<uint32_t>(TextureFilter::Point));
        device->SetTextureStageState(stage, StageState::MipFilter, static_cast<uint32_t>(TextureFilter::None));
    }

    std::unique_ptr<HiddenWindow> window;
    std::unique_ptr<GraphicsDevice> device;
    // Length of the normal DrawQuad writes; a value other than 1 shows whether the device
    // normalises it.
    float normalZ = 1.0f;
};

}  // namespace DeviceTests
