// The OpenGL device drawn headless and read back: clearing, the half-pixel
// rule, texture stages, blending, formats and addressing.

#include "platform/graphics/tests/OpenGLDeviceFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using namespace DeviceTests;

namespace {

TEST_F(OpenGLDeviceTest, ReportsCapabilitiesAndClearsToTheGivenColour) {
    EXPECT_GE(device->Caps().textureUnits, 2u);
    EXPECT_GE(device->Caps().maxTextureWidth, 1024u);
    EXPECT_GE(device->Caps().maxAnisotropy, 1u);
    EXPECT_TRUE(device->SupportsTextureFormat(GraphicsFormat::A8R8G8B8));

    ASSERT_TRUE(device->Clear(true, true, false, 0xFF336699u, 1.0f, 0));
    Picture expected(kWidth, kHeight);
    expected.Set(0, 0, {0x33, 0x66, 0x99});
    expected.Set(kWidth - 1, kHeight - 1, {0x33, 0x66, 0x99});
    EXPECT_TRUE(MatchesPicture(expected, Read()));
}

TEST_F(OpenGLDeviceTest, OneToOneTexturedQuadSamplesEveryTexelOnceTheRightWayUp) {
    // Each texel its own colour; row 0 of the texture is the bottom row.
    std::vector<uint32_t> texels(kWidth * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            texels[y * kWidth + x] = 0xFF000000u | (x * 4) << 16 | (y * 8) << 8 | 0x40;
    auto texture = MakeTexture(kWidth, kHeight, texels);
    device->Clear(true, false, false, 0xFF000000u, 1.0f, 0);
    device->SetTexture(0, texture.get());
    PointSampling();
    // Pixel centres lie on whole coordinates, so the materials' half-texel
    // shift (+u, -v with y up) puts every sample on a texel centre.
    float du = 0.5f / kWidth, dv = 0.5f / kHeight;
    DrawQuad(0, 0, kWidth, kHeight, 0, 0xFFFFFFFFu, du, -dv, 1 + du, 1 - dv);
    Picture expected(kWidth, kHeight);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            expected.Set(x, y, {static_cast<int>(x * 4), static_cast<int>(y * 8), 0x40});
    EXPECT_TRUE(MatchesPicture(expected, Read()));
}

TEST_F(OpenGLDeviceTest, StageZeroModulatesByVertexColourAndAnUnboundStagePassesItOn) {
    auto texture = MakeTexture(1, 1, {0xFF80FF40u});
    device->Clear(true, false, false, 0xFF000000u, 1.0f, 0);
    device->SetTexture(0, texture.get());
    DrawQuad(0, 0, 32, 32, 0, 0xFFFF8000u);  // texture x (1, 0.5, 0)
    device->SetTexture(0, nullptr);
    DrawQuad(32, 0, 64, 32, 0, 0xFF2040C0u);  // vertex colour alone
    const Picture pixels = Read();
    EXPECT_TRUE(MatchesPixel(pixels, 10, 10, {0x80, 0x80, kAnyChannel}, 1));
    EXPECT_TRUE(MatchesPixel(pixels, 10, 10, {kAnyChannel, kAnyChannel, 0}));
    EXPECT_TRUE(MatchesPixel(pixels, 50, 10, {0x20, 0x40, 0xC0}));
}

TEST_F(OpenGLDeviceTest, AlphaBlendingMixesSourceOverBackground) {
    auto texture = MakeTexture(1, 1, {0x80FFFFFFu});  // white, alpha 128
    device->Clear(true, false, false, 0xFF0000FFu, 1.0f, 0);
    device->SetTexture(0, texture.get());
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(BlendFactor::SrcAlpha));
    device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(BlendFactor::InvSrcAlpha));
    DrawQuad(0, 0, 32, 32, 0, 0xFFFF0000u);  // red x white, half covering blue
    device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(BlendFactor::Zero));
    device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(BlendFactor::One));
    DrawQuad(32, 0, 64, 32, 0, 0xFFFFFFFFu);  // leaves the background
    const Picture pixels = Read();
    EXPECT_TRUE(MatchesPixel(pixels, 10, 10, {128, kAnyChannel, 127}, 2));
    EXPECT_TRUE(MatchesPixel(pixels, 10, 10, {kAnyChannel, 0, kAnyChannel}));
    EXPECT_TRUE(MatchesPixel(pixels, 50, 10, {0, 0, 255}));
}

TEST_F(OpenGLDeviceTest, EveryFormatSamplesItsTexelsAndOpaqueFormatsCoverWhateverTheirPadding) {
    // Two texels, red on the left and green on the right, drawn blended over
    // blue: only the first case's red is half transparent. The 32-bit opaque
    // levels carry padding that must not read as alpha.
    struct Case {
        const char* what;
        GraphicsFormat format;
        std::vector<uint8_t> bytes;
        Rgb left;
    } cases[] = {
        {"32-bit with alpha", GraphicsFormat::A8R8G8B8, {0, 0, 255, 128, 0, 255, 0, 255}, {128, 0, 127}},
        {"32-bit opaque, zero padding", GraphicsFormat::X8R8G8B8, {0, 0, 255, 0, 0, 255, 0, 0}, {255, 0, 0}},
        {"32-bit opaque, other padding", GraphicsFormat::X8R8G8B8, {0, 0, 255, 0x37, 0, 255, 0, 0x90}, {255, 0, 0}},
        {"24-bit", GraphicsFormat::R8G8B8, {0, 0, 255, 0, 255, 0}, {255, 0, 0}},
        {"16-bit with four bits of alpha", GraphicsFormat::A4R4G4B4, {0x00, 0xFF, 0xF0, 0xF0}, {255, 0, 0}},
        {"16-bit opaque", GraphicsFormat::R5G6B5, {0x00, 0xF8, 0xE0, 0x07}, {255, 0, 0}},
    };
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(BlendFactor::SrcAlpha));
    device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(BlendFactor::InvSrcAlpha));
    PointSampling();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto texture = device->CreateTexture(2, 1, 1, c.format);
        ASSERT_NE(texture, nullptr) << device->LastError();
        uint32_t pitch = 0;
        auto* bytes = static_cast<uint8_t*>(texture->LockLevel(0, &pitch));
        ASSERT_NE(bytes, nullptr);
        ASSERT_EQ(pitch, c.bytes.size());
        std::memcpy(bytes, c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(texture->UnlockLevel(0)) << device->LastError();
        device->Clear(true, false, false, 0xFF0000FFu, 1.0f, 0);
        device->SetTexture(0, texture.get());
        DrawQuad(0, 0, kWidth, kHeight, 0, 0xFFFFFFFFu);
        const Picture pixels = Read();
        EXPECT_TRUE(MatchesPixel(pixels, 10, 16, c.left, 2));
        EXPECT_TRUE(MatchesPixel(pixels, 50, 16, {0, 255, 0}, 2));
        device->SetTexture(0, nullptr);
    }
}

TEST_F(OpenGLDeviceTest, ClampRepeatsTheEdgeTexelAndWrapRepeatsTheTexture) {
    // Two texels: red on the left, green on the right.
    auto texture = MakeTexture(2, 1, {0xFFFF0000u, 0xFF00FF00u});
    device->SetTexture(0, texture.get());
    PointSampling();
    struct Case {
        TextureAddress address;
        Rgb farRight;  // u = 1.75 samples past the right edge
    };
    for (const Case& c : {Case{TextureAddress::Clamp, {0, 255, 0}}, Case{TextureAddress::Wrap, {0, 255, 0}}}) {
        device->SetTextureStageState(0, StageState::AddressU, static_cast<uint32_t>(c.address));
        device->Clear(true, false, false, 0xFF000000u, 1.0f, 0);
        // u runs 0..2 over 64 pixels: columns 0-15 red, 16-31 green, then
        // clamp keeps green and wrap starts red again.
        DrawQuad(0, 0, 64, 32, 0, 0xFFFFFFFFu, 0, 0, 2, 1);
        Picture expected(kWidth, kHeight);
        expected.Set(8, 5, {255, 0, 0});
        expected.Set(24, 5, {0, 255, 0});
        if (c.address == TextureAddress::Clamp)
            expected.Set(40, 5, {0, 255, 0});
        else
            expected.Set(40, 5, {255, 0, 0});
        expected.Set(56, 5, c.farRight);
        EXPECT_TRUE(MatchesPicture(expected, Read(), 0, 0, c.address == TextureAddress::Clamp ? "clamp" : "wrap"));
    }
}

TEST_F(OpenGLDeviceTest, TextureTransformSelectsAnAtlasCell) {
    // A 2 x 2 atlas: bottom row red, green; top row blue, white.
    auto texture = MakeTexture(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    device->SetTexture(0, texture.get());
    PointSampling();
    device->SetTextureStageState(0, StageState::TextureTransformFlags,
                                 static_cast<uint32_t>(TextureTransformFlags::Count2));
    struct Case {
        float offsetU, offsetV;
        Rgb expected;
    };
    for (const Case& c : {Case{0.0f, 0.0f, {255, 0, 0}}, Case{0.5f, 0.0f, {0, 255, 0}}, Case{0.0f, 0.5f, {0, 0, 255}},
                          Case{0.5f, 0.5f, {255, 255, 255}}}) {
        // Rows (su, 0, 0, 0), (0, sv, 0, 0), (ou, ov, 1, 0), (0, 0, 0, 1).
        const float m[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, c.offsetU, c.offsetV, 1, 0, 0, 0, 0, 1};
        device->SetTextureTransform(0, m);
        device->Clear(true, false, false, 0xFF000000u, 1.0f, 0);
        DrawQuad(0, 0, 64, 32, 0, 0xFFFFFFFFu);
        Picture expected(kWidth, kHeight);
        expected.Set(5, 5, c.expected);
        expected.Set(58, 27, c.expected);
        EXPECT_TRUE(MatchesPicture(expected, Read(), 0, 0, "cell-" + std::to_string(int(c.offsetU * 2)) + "-" +
                                                              std::to_string(int(c.offsetV * 2))))
            << c.offsetU << ", " << c.offsetV;
    }
}

}  // namespace
