// The OpenGL device's geometry read back: depth, culling, strips and wide
// indices, lighting, vertices from memory or a kept buffer, and a picture
// scaled to its window.

#include "platform/graphics/tests/OpenGLDeviceFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using namespace DeviceTests;

namespace {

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
