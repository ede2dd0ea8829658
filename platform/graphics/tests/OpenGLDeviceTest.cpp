// The OpenGL device drawn headless and read back: clearing, the half-pixel
// rule, texture stages, blending, addressing, depth, culling and uploads.

#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/HiddenWindow.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

using namespace Platform;
using TestSupport::kAnyChannel;
using TestSupport::MatchesPicture;
using TestSupport::MatchesPixel;
using TestSupport::Picture;
using TestSupport::Rgb;

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 32;

struct Vertex36 {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u, v;
};

// An orthographic projection in the device's arrangement: x 0..w, y 0..h
// (y up), depth z * 0.001 + 0.5 for z in -500..500.
std::array<float, 16> GuiProjection(float w, float h) {
    return {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 0.001f, 0, -1, -1, 0.5f, 1};
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class OpenGLDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<HiddenWindow>(kWidth, kHeight);
        {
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
        device->SetRenderState(RenderState::Lighting, 0);
        device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(CullMode::None));
        device->SetRenderState(RenderState::ZEnable, 0);
        device->SetTextureStageState(0, StageState::AlphaArg2, static_cast<uint32_t>(TextureArg::Diffuse));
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
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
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
    float normalZ = 1.0f;
};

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

TEST_F(OpenGLDeviceTest, DepthTestKeepsTheNearerQuadAndPassesEqualDepth) {
    device->Clear(true, true, false, 0xFF000000u, 1.0f, 0);
    device->SetRenderState(RenderState::ZEnable, 1);
    device->SetRenderState(RenderState::ZWriteEnable, 1);
    // Depth is z * 0.001 + 0.5: z -100 is nearer than z 100.
    DrawQuad(0, 0, 64, 32, -100, 0xFFFF0000u);
    DrawQuad(0, 0, 32, 32, 100, 0xFF00FF00u);   // behind: hidden
    DrawQuad(32, 0, 64, 32, -100, 0xFF0000FFu);  // same depth: drawn
    Picture expected(kWidth, kHeight);
    expected.Set(10, 10, {255, 0, 0});
    expected.Set(50, 10, {0, 0, 255});
    EXPECT_TRUE(MatchesPicture(expected, Read(), 0, 0, "writing"));

    // Without depth writes the far quad still loses, and a later quad at
    // the cleared depth is not hidden by the one drawn without writing.
    device->Clear(true, true, false, 0xFF000000u, 1.0f, 0);
    device->SetRenderState(RenderState::ZWriteEnable, 0);
    DrawQuad(0, 0, 64, 32, -100, 0xFFFF0000u);
    DrawQuad(0, 0, 64, 32, 100, 0xFF00FF00u);
    EXPECT_TRUE(MatchesPixel(Read(), 10, 10, {0, 255, 0}));
}

TEST_F(OpenGLDeviceTest, CullModesJudgeWindingAsThePictureShowsIt) {
    // DrawQuad winds counter-clockwise on screen (y up).
    struct Case {
        CullMode mode;
        bool drawn;
    };
    for (const Case& c : {Case{CullMode::None, true}, Case{CullMode::Clockwise, true},
                          Case{CullMode::CounterClockwise, false}}) {
        device->SetRenderState(RenderState::CullMode, static_cast<uint32_t>(c.mode));
        device->Clear(true, false, false, 0xFF000000u, 1.0f, 0);
        DrawQuad(0, 0, 64, 32, 0, 0xFFFFFFFFu);
        EXPECT_TRUE(MatchesPixel(Read(), 10, 10, {c.drawn ? 255 : 0, kAnyChannel, kAnyChannel}))
            << static_cast<int>(c.mode);
    }
}

TEST_F(OpenGLDeviceTest, StripsAnd32BitIndicesDrawTheSameQuad) {
    const Vertex36 vertices[4] = {
        {0, 0, 0, 0, 0, 1, 0xFF00FF00u, 0, 0},
        {64, 0, 0, 0, 0, 1, 0xFF00FF00u, 1, 0},
        {0, 32, 0, 0, 0, 1, 0xFF00FF00u, 0, 1},
        {64, 32, 0, 0, 0, 1, 0xFF00FF00u, 1, 1},
    };
    const uint32_t strip[4] = {0, 1, 2, 3};
    device->Clear(true, false, false, 0xFF000000u, 1.0f, 0);
    ASSERT_TRUE(device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleStrip, 0, 4, 2, strip, IndexFormat::Index32,
                                               vertices, sizeof(Vertex36)));
    Picture expected(kWidth, kHeight);
    expected.Set(1, 1, {0, 255, 0});
    expected.Set(62, 30, {0, 255, 0});
    EXPECT_TRUE(MatchesPicture(expected, Read()));
}

TEST_F(OpenGLDeviceTest, UploadsDxt1BlocksAndAPartlyFilledChain) {
    if (!device->SupportsTextureFormat(GraphicsFormat::DXT1))
        GTEST_SKIP() << "no S3TC on this driver";
    // One 4 x 4 block: both end colours pure blue (RGB565 0x001F), every
    // index 0.
    const uint8_t block[8] = {0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
    auto texture = device->CreateTexture(4, 4, 0, GraphicsFormat::DXT1);
    ASSERT_NE(texture, nullptr) << device->LastError();
    EXPECT_EQ(texture->LevelCount(), 3u);
    uint32_t pitch = 0;
    void* bytes = texture->LockLevel(0, &pitch);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(pitch, 8u);
    EXPECT_EQ(texture->LevelByteSize(0), 8u);
    std::memcpy(bytes, block, 8);
    ASSERT_TRUE(texture->UnlockLevel(0));
    // Mip filtering on a chain with only level 0 written still draws it.
    device->SetTexture(0, texture.get());
    device->SetTextureStageState(0, StageState::MinFilter, static_cast<uint32_t>(TextureFilter::Linear));
    device->SetTextureStageState(0, StageState::MipFilter, static_cast<uint32_t>(TextureFilter::Linear));
    device->Clear(true, false, false, 0xFF000000u, 1.0f, 0);
    DrawQuad(0, 0, 64, 32, 0, 0xFFFFFFFFu);
    EXPECT_TRUE(MatchesPixel(Read(), 20, 20, {0, 0, 255}));
}

// Compressed texels as the driver decodes them, whether it samples the blocks
// or keeps them unpacked: DXT1's three-colour mode with its transparent
// index, DXT5's interpolated alpha, and rows kept the right way up.
TEST_F(OpenGLDeviceTest, CompressedBlocksDrawAsTheirDecodedTexels) {
    if (!device->SupportsTextureFormat(GraphicsFormat::DXT5))
        GTEST_SKIP() << "no S3TC on this driver";
    const Rgb blue{0, 0, 255}, red{255, 0, 0}, purple{127, 0, 127}, green{0, 255, 0}, white{255, 255, 255};
    struct Case {
        GraphicsFormat format;
        std::vector<uint8_t> block;
        Rgb texels[4][4];  // [row][column], row 0 at the bottom
    };
    const uint64_t alphaRow = 0x208;  // alpha indices 0, 1, 0, 1: opaque, clear
    const uint64_t alphaBits = alphaRow | alphaRow << 12 | alphaRow << 24 | alphaRow << 36;
    std::vector<uint8_t> dxt5 = {255, 0};
    for (int i = 0; i < 6; ++i) dxt5.push_back(static_cast<uint8_t>(alphaBits >> (8 * i)));
    for (uint8_t b : {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}) dxt5.push_back(b);
    const Case cases[] = {
        // Colour 0 blue below colour 1 red: blue, red, their mean, clear;
        // the top row all blue.
        {GraphicsFormat::DXT1,
         {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0x00},
         {{blue, red, purple, green}, {blue, red, purple, green}, {blue, red, purple, green},
          {blue, blue, blue, blue}}},
        {GraphicsFormat::DXT5,
         dxt5,
         {{white, green, white, green}, {white, green, white, green}, {white, green, white, green},
          {white, green, white, green}}},
    };
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(BlendFactor::SrcAlpha));
    device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(BlendFactor::InvSrcAlpha));
    PointSampling();
    for (const Case& c : cases) {
        auto texture = device->CreateTexture(4, 4, 1, c.format);
        ASSERT_NE(texture, nullptr) << device->LastError();
        void* bytes = texture->LockLevel(0, nullptr);
        ASSERT_NE(bytes, nullptr);
        ASSERT_EQ(texture->LevelByteSize(0), c.block.size());
        std::memcpy(bytes, c.block.data(), c.block.size());
        ASSERT_TRUE(texture->UnlockLevel(0));
        device->SetTexture(0, texture.get());
        device->Clear(true, false, false, 0xFF00FF00u, 1.0f, 0);
        DrawQuad(0, 0, 64, 32, 0, 0xFFFFFFFFu);
        const Picture shot = Read();
        for (uint32_t row = 0; row < 4; ++row)
            for (uint32_t column = 0; column < 4; ++column)
                EXPECT_TRUE(MatchesPixel(shot, 16 * column + 8, 8 * row + 4, c.texels[row][column], 1))
                    << static_cast<int>(c.format) << " texel " << column << ", " << row;
    }
}

TEST_F(OpenGLDeviceTest, LightingTakesAmbientFromTheVertexColourAndNormalisesNormals) {
    device->SetRenderState(RenderState::Lighting, 1);
    device->SetRenderState(RenderState::ColorVertex, 1);
    device->SetRenderState(RenderState::DiffuseMaterialSource, static_cast<uint32_t>(MaterialSource::Color1));
    device->SetRenderState(RenderState::AmbientMaterialSource, static_cast<uint32_t>(MaterialSource::Color1));
    MaterialRecord material;
    material.emissive = ColorValue{0, 0, 0, 1};
    device->SetMaterial(material);

    // No light: the scene ambient times the vertex colour.
    device->SetRenderState(RenderState::Ambient, 0xFF808080u);
    device->Clear(true, false, false, 0xFF000000u, 1.0f, 0);
    DrawQuad(0, 0, 64, 32, 0, 0xFFFF0000u);
    const Picture lit = Read();
    EXPECT_TRUE(MatchesPixel(lit, 10, 10, {128, kAnyChannel, kAnyChannel}, 1));
    EXPECT_TRUE(MatchesPixel(lit, 10, 10, {kAnyChannel, 0, kAnyChannel}));

    // A light straight onto a quad whose normals are a quarter long.
    device->SetRenderState(RenderState::Ambient, 0xFF000000u);
    LightRecord light;
    light.type = LightType::Directional;
    light.diffuse = ColorValue{1, 1, 1, 1};
    light.direction[2] = -1.0f;
    device->SetLight(0, light);
    device->LightEnable(0, true);
    normalZ = 0.25f;
    struct Case {
        uint32_t normalize;
        int expected;
    };
    for (const Case& c : {Case{0, 64}, Case{1, 255}}) {
        device->SetRenderState(RenderState::NormalizeNormals, c.normalize);
        device->Clear(true, false, false, 0xFF000000u, 1.0f, 0);
        DrawQuad(0, 0, 64, 32, 0, 0xFFFFFFFFu);
        EXPECT_TRUE(MatchesPixel(Read(), 10, 10, {kAnyChannel, c.expected, kAnyChannel}, 1)) << c.normalize;
    }
    device->LightEnable(0, false);
    device->Clear(true, false, false, 0xFF000000u, 1.0f, 0);
    DrawQuad(0, 0, 64, 32, 0, 0xFFFFFFFFu);
    EXPECT_TRUE(MatchesPixel(Read(), 10, 10, {kAnyChannel, 0, kAnyChannel}));
}

TEST_F(OpenGLDeviceTest, ATextureDestroyedWhileBoundLeavesTheStageEmpty) {
    auto texture = MakeTexture(1, 1, {0xFF000000u});
    device->SetTexture(0, texture.get());
    texture.reset();
    device->Clear(true, false, false, 0xFF000000u, 1.0f, 0);
    DrawQuad(0, 0, 64, 32, 0, 0xFF00FF00u);  // the vertex colour alone
    EXPECT_TRUE(MatchesPixel(Read(), 10, 10, {0, 255, 0}));
}

TEST_F(OpenGLDeviceTest, RefusesBadTexturesAndOutOfRangeStages) {
    EXPECT_EQ(device->CreateTexture(0, 4, 1, GraphicsFormat::A8R8G8B8), nullptr);
    EXPECT_EQ(device->CreateTexture(device->Caps().maxTextureWidth + 1, 4, 1, GraphicsFormat::A8R8G8B8), nullptr);
    auto texture = device->CreateTexture(4, 4, 1, GraphicsFormat::A8R8G8B8);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->LockLevel(1, nullptr), nullptr);
    ASSERT_NE(texture->LockLevel(0, nullptr), nullptr);
    EXPECT_EQ(texture->LockLevel(0, nullptr), nullptr);  // already locked
    EXPECT_TRUE(texture->UnlockLevel(0));
    EXPECT_FALSE(texture->UnlockLevel(0));
    EXPECT_FALSE(device->SetTexture(device->Caps().textureUnits, texture.get()));
    EXPECT_FALSE(device->EndScene());  // no scene open
    EXPECT_TRUE(device->BeginScene());
    EXPECT_FALSE(device->BeginScene());
    EXPECT_TRUE(device->EndScene());
}

TEST_F(OpenGLDeviceTest, StatesSentOnceHoldAcrossAResetAndOtherTexturesUploads) {
    // Two stages: a texture, then a second that modulates it; drawn once,
    // then again after a reset and after other textures were made, uploaded
    // and destroyed, without setting anything again.
    auto red = MakeTexture(1, 1, {0xFFFF0000u});
    auto grey = MakeTexture(1, 1, {0xFF808080u});
    device->SetTexture(0, red.get());
    device->SetTexture(1, grey.get());
    device->SetTextureStageState(1, StageState::AlphaOp, static_cast<uint32_t>(TextureOp::SelectArg2));
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(BlendFactor::One));
    device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(BlendFactor::One));
    auto frame = [&] {
        device->Clear(true, false, false, 0xFF000040u, 1.0f, 0);
        DrawQuad(0, 0, 32, 32, 0, 0xFFFFFFFFu);
        return Read();
    };
    const Picture first = frame();
    EXPECT_TRUE(MatchesPixel(first, 10, 10, {0x80, kAnyChannel, kAnyChannel}, 1));
    EXPECT_TRUE(MatchesPixel(first, 10, 10, {kAnyChannel, kAnyChannel, 0x40}));  // added to the background
    EXPECT_TRUE(MatchesPixel(first, 50, 10, {0, 0, 0x40}));

    PresentParameters parameters;
    parameters.width = kWidth;
    parameters.height = kHeight;
    ASSERT_TRUE(device->Reset(parameters)) << device->LastError();
    EXPECT_TRUE(TestSupport::SamePicture(first, frame()));
    {
        auto other = MakeTexture(2, 2, {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u});
        EXPECT_TRUE(TestSupport::SamePicture(first, frame()));
    }
    EXPECT_TRUE(TestSupport::SamePicture(first, frame()));
}

TEST_F(OpenGLDeviceTest, DrawsFromOnePlaceInMemoryOrAKeptBufferEachSeeTheirOwnVertices) {
    // Every client draw comes from the same bytes, rewritten between draws
    // and read in either layout, with kept draws from buffers in between;
    // a draw without vertex colours follows coloured ones.
    auto white = MakeTexture(1, 1, {0xFFFFFFFFu});
    device->SetTexture(0, white.get());
    alignas(16) uint8_t place[4 * sizeof(Vertex36)];
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    const auto coloured = [&](float x0, float x1, uint32_t color) {
        device->SetVertexFormat(VertexFormat::PositionNormalColorTex);
        const Vertex36 quad[4] = {{x0, 0, 0, 0, 0, 1, color, 0, 0}, {x1, 0, 0, 0, 0, 1, color, 1, 0},
                                  {x1, 32, 0, 0, 0, 1, color, 1, 1}, {x0, 32, 0, 0, 0, 1, color, 0, 1}};
        std::memcpy(place, quad, sizeof(quad));
    };
    const auto plain = [&](float x0, float x1) {
        device->SetVertexFormat(VertexFormat::PositionNormalTex);
        const float quad[4][8] = {{x0, 0, 0, 0, 0, 1, 0, 0}, {x1, 0, 0, 0, 0, 1, 1, 0},
                                  {x1, 32, 0, 0, 0, 1, 1, 1}, {x0, 32, 0, 0, 0, 1, 0, 1}};
        std::memcpy(place, quad, sizeof(quad));
    };
    const auto drawPlace = [&](uint32_t stride) {
        ASSERT_TRUE(device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, indices,
                                                   IndexFormat::Index16, place, stride))
            << device->LastError();
    };
    const auto drawKept = [&](uint32_t slot, bool changed) {
        ASSERT_TRUE(device->DrawKeptIndexed(slot, changed, PrimitiveType::TriangleList, 0, 4, 2, indices,
                                            IndexFormat::Index16, place, sizeof(Vertex36)))
            << device->LastError();
    };
    const Rgb red{0xFF, 0, 0}, green{0, 0xFF, 0}, blue{0, 0, 0xFF}, whiteRgb{0xFF, 0xFF, 0xFF};

    device->Clear(true, false, false, 0xFF000000u, 1.0f, 0);
    coloured(0, 16, 0xFFFF0000u);
    drawKept(0, true);
    coloured(16, 32, 0xFF00FF00u);
    drawPlace(sizeof(Vertex36));
    plain(32, 48);
    drawPlace(32);
    coloured(48, 64, 0xFF0000FFu);
    drawKept(1, true);
    Picture pixels = Read();
    for (const auto& [x, colour] : {std::pair<uint32_t, Rgb>{8, red}, {24, green}, {40, whiteRgb}, {56, blue}})
        EXPECT_TRUE(MatchesPixel(pixels, x, 16, colour)) << "first frame, x " << x;

    // The kept draws again, unchanged, around client draws in the other
    // layout: the buffers hold their quads whatever the client bytes say.
    device->Clear(true, false, false, 0xFF000000u, 1.0f, 0);
    plain(16, 32);
    drawPlace(32);
    device->SetVertexFormat(VertexFormat::PositionNormalColorTex);
    drawKept(1, false);
    coloured(32, 48, 0xFF00FF00u);
    drawPlace(sizeof(Vertex36));
    drawKept(0, false);
    pixels = Read();
    for (const auto& [x, colour] : {std::pair<uint32_t, Rgb>{8, red}, {24, whiteRgb}, {40, green}, {56, blue}})
        EXPECT_TRUE(MatchesPixel(pixels, x, 16, colour)) << "second frame, x " << x;
}

TEST_F(OpenGLDeviceTest, APictureSmallerThanItsWindowIsShownScaledToFitWithBlackBars) {
    // A full-screen window over a display of another size: the game draws at
    // its own 4:3 size and sees only that picture; Present scales it into
    // the 2:1 window, centred between black bars.
    PresentParameters small;
    small.width = 32;
    small.height = 24;
    ASSERT_TRUE(device->Reset(small)) << device->LastError();
    auto projection = GuiProjection(32, 24);
    device->SetTransform(TransformKind::Projection, projection.data());
    device->Clear(true, false, false, 0xFF00FF00u, 1.0f, 0);
    DrawQuad(0, 0, 16, 24, 0, 0xFFFF0000u);
    const Picture picture = Read();
    ASSERT_EQ(picture.width, 32u);
    ASSERT_EQ(picture.height, 24u);
    EXPECT_TRUE(MatchesPixel(picture, 8, 12, {0xFF, 0, 0}));
    EXPECT_TRUE(MatchesPixel(picture, 24, 12, {0, 0xFF, 0}));
    ASSERT_TRUE(device->Present());

    // Back at the window's size the device draws into the window again,
    // where the scaled picture was put: 43 pixels wide from x = 10.
    PresentParameters full;
    full.width = kWidth;
    full.height = kHeight;
    ASSERT_TRUE(device->Reset(full)) << device->LastError();
    const Picture screen = Read();
    for (uint32_t y : {0u, 16u, 31u}) {
        EXPECT_TRUE(MatchesPixel(screen, 0, y, {0, 0, 0})) << y;
        EXPECT_TRUE(MatchesPixel(screen, 9, y, {0, 0, 0})) << y;
        EXPECT_TRUE(MatchesPixel(screen, 12, y, {0xFF, 0, 0}, 8)) << y;
        EXPECT_TRUE(MatchesPixel(screen, 29, y, {0xFF, 0, 0}, 8)) << y;
        EXPECT_TRUE(MatchesPixel(screen, 34, y, {0, 0xFF, 0}, 8)) << y;
        EXPECT_TRUE(MatchesPixel(screen, 51, y, {0, 0xFF, 0}, 8)) << y;
        EXPECT_TRUE(MatchesPixel(screen, 53, y, {0, 0, 0})) << y;
        EXPECT_TRUE(MatchesPixel(screen, 63, y, {0, 0, 0})) << y;
    }

    // Asked to fill the window (the wide choice), the picture is stretched
    // over all of it: no bars, each half of the picture half the window.
    small.fill = true;
    ASSERT_TRUE(device->Reset(small)) << device->LastError();
    device->SetTransform(TransformKind::Projection, projection.data());
    device->Clear(true, false, false, 0xFF00FF00u, 1.0f, 0);
    DrawQuad(0, 0, 16, 24, 0, 0xFFFF0000u);
    ASSERT_TRUE(device->Present());
    ASSERT_TRUE(device->Reset(full)) << device->LastError();
    const Picture stretched = Read();
    for (uint32_t y : {0u, 16u, 31u}) {
        EXPECT_TRUE(MatchesPixel(stretched, 0, y, {0xFF, 0, 0}, 8)) << y;
        EXPECT_TRUE(MatchesPixel(stretched, 29, y, {0xFF, 0, 0}, 8)) << y;
        EXPECT_TRUE(MatchesPixel(stretched, 34, y, {0, 0xFF, 0}, 8)) << y;
        EXPECT_TRUE(MatchesPixel(stretched, 63, y, {0, 0xFF, 0}, 8)) << y;
    }
}

}  // namespace
