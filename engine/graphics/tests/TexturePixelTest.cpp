// Textures and materials drawn on the real OpenGL device (headless) and read
// back: blending, addressing, atlas cells, a padded GUI picture drawn 1:1 and
// DXT5 blocks decoded by the device against the software decoder.

#include "engine/core/TimerManager.h"
#include "engine/graphics/images/DXTDecoder.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/Texture2D_D3D8.h"
#include "engine/graphics/images/TextureFormat.h"
#include "engine/graphics/TextureImage.h"
#include "engine/graphics/TextureManager.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/engine/ModelTestWorld.h"
#include "tools/testsupport/engine/TextureTestFiles.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>
#include <snappy.h>

#include <algorithm>
#include <functional>

using namespace Kestrix;
using namespace TextureTests;
using TestSupport::MatchesPicture;
using TestSupport::MatchesPixel;
using TestSupport::Picture;
using TestSupport::Rgb;

namespace {

class Pixels {
public:
    Pixels(uint32_t w, uint32_t h) : world(ModelTests::Device::OpenGL, w, h), width(w), height(h) {
        camera = world.MakeScreenCamera(float(w), float(h));
    }

    bool Ready() const { return world.renderSystem->GetDevice() != nullptr && world.renderSystem->IsUsable(); }

    // Registers an RGBA picture (bottom row first) under a texture name.
    void AddPicture(const std::string& name, uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba) {
        auto* image = new Image();
        image->Create(w, h, 32, true);
        std::copy(rgba.begin(), rgba.end(), image->pixels);
        shaders.GetTextureManager()->AddTexture(false, image, name, false);
    }

    void Clear(float r, float g, float b) { world.renderSystem->SetClearColor(Color{r, g, b, 1.0f}); }

    // One frame: the material on a quad from (x0, y0) to (x1, y1) with the
    // given texture coordinates at its corners.
    void Draw(Shader* shader, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        RenderSystem_D3D8& rs = *world.renderSystem;
        rs.BeginScene();
        camera->Apply();
        shader->Apply();
        const ModelTests::Vertex36 quad[4] = {{x0, y0, 0, 0, 0, 1, 0xFFFFFFFF, u0, v0},
                                              {x1, y0, 0, 0, 0, 1, 0xFFFFFFFF, u1, v0},
                                              {x1, y1, 0, 0, 0, 1, 0xFFFFFFFF, u1, v1},
                                              {x0, y1, 0, 0, 0, 1, 0xFFFFFFFF, u0, v1}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        Platform::GraphicsDevice* device = rs.GetDevice();
        device->SetVertexFormat(Platform::VertexFormat::PositionNormalColorTex);
        EXPECT_TRUE(device->DrawIndexedPrimitiveUP(Platform::PrimitiveType::TriangleList, 0, 4, 2, indices,
                                                   Platform::IndexFormat::Index16, quad, sizeof quad[0]))
            << device->LastError();
        rs.EndScene();
        screen = TestSupport::ReadBack(*device);
    }

    // An expectation for this screen, every pixel "any" until set.
    Picture Expect() const { return Picture(width, height); }

    DataFolder folder;
    ModelTests::World world;
    ShaderManager shaders;
    TestSupport::ScopedGlobal<ShaderManager> shadersGlobal{&shaders};
    Camera* camera = nullptr;
    uint32_t width, height;
    Picture screen;  // the last frame drawn, y up
};

}  // namespace

TEST(TexturePixelTest, BlendedMaterialOverTheClearedBackground) {
    Pixels pixels(64, 32);
    KX_REQUIRE_OPENGL(pixels.Ready() ? pixels.world.GetDevice() : nullptr);
    // Left texel red at half alpha, right texel green opaque.
    pixels.AddPicture("test\\two", 2, 1, {255, 0, 0, 128, 0, 255, 0, 255});
    ShaderDescriptor descriptor;
    descriptor.filter = false;
    descriptor.alphaBlend = true;
    descriptor.srcBlend = BlendSrcAlpha;
    descriptor.destBlend = BlendInvSrcAlpha;
    descriptor.AddLayer("test\\two", false, true);
    Shader* shader = pixels.shaders.GetShader(descriptor, ShaderShared, true, false);
    pixels.Clear(0.0f, 0.0f, 1.0f);
    pixels.Draw(shader, 0, 0, 64, 32, 0, 0, 1, 1);
    EXPECT_TRUE(MatchesPixel(pixels.screen, 10, 16, {128, 0, 127}, 2));
    EXPECT_TRUE(MatchesPixel(pixels.screen, 50, 16, {0, 255, 0}, 1));

    // Without blending the same texel replaces the background.
    descriptor.alphaBlend = false;
    Shader* opaque = pixels.shaders.GetShader(descriptor, ShaderShared, true, false);
    pixels.Draw(opaque, 0, 0, 64, 32, 0, 0, 1, 1);
    EXPECT_TRUE(MatchesPixel(pixels.screen, 10, 16, {255, 0, 0}, 1));
    pixels.shaders.ReleaseShader(shader);
    pixels.shaders.ReleaseShader(opaque);
}

TEST(TexturePixelTest, ClampAndWrap) {
    Pixels pixels(64, 16);
    KX_REQUIRE_OPENGL(pixels.Ready() ? pixels.world.GetDevice() : nullptr);
    pixels.AddPicture("test\\rg", 2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
    for (bool clamp : {true, false}) {
        SCOPED_TRACE(clamp ? "clamp" : "wrap");
        ShaderDescriptor descriptor;
        descriptor.filter = false;
        descriptor.AddLayer("test\\rg", false, clamp);
        Shader* shader = pixels.shaders.GetShader(descriptor, ShaderShared, true, false);
        // u runs 0..2 across the quad: two copies of the texture or one and
        // its edge; the material's half-texel shift moves it by a quarter.
        pixels.Draw(shader, 0, 0, 64, 16, 0, 0, 2, 1);
        EXPECT_TRUE(MatchesPixel(pixels.screen, 4, 8, {255, 0, 0}, 0));
        EXPECT_TRUE(MatchesPixel(pixels.screen, 20, 8, {0, 255, 0}, 0));
        if (clamp) {
            EXPECT_TRUE(MatchesPixel(pixels.screen, 36, 8, {0, 255, 0}, 0));
        } else {
            EXPECT_TRUE(MatchesPixel(pixels.screen, 36, 8, {255, 0, 0}, 0));
        }
        EXPECT_TRUE(MatchesPixel(pixels.screen, 52, 8, {0, 255, 0}, 0));
        pixels.shaders.ReleaseShader(shader);
    }
}

TEST(TexturePixelTest, AtlasCellThroughTheTextureMatrix) {
    Pixels pixels(32, 32);
    KX_REQUIRE_OPENGL(pixels.Ready() ? pixels.world.GetDevice() : nullptr);
    // A 4 x 2 grid of 8 x 8 cells; cell (column c, row r from the top) has
    // red 40 c + 20 and green 100 r + 50. Image rows run bottom-up.
    std::vector<uint8_t> atlas(32 * 16 * 4);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            uint8_t* p = &atlas[(y * 32 + x) * 4];
            const uint32_t column = x / 8, rowFromTop = 1 - y / 8;
            p[0] = uint8_t(40 * column + 20);
            p[1] = uint8_t(100 * rowFromTop + 50);
            p[2] = 0;
            p[3] = 255;
        }
    pixels.AddPicture("test\\atlas", 32, 16, atlas);
    ShaderDescriptor descriptor;
    descriptor.AddAtlasLayer(Point(4, 2), "test\\atlas", 8, 0.0f, false, true);
    Shader* shader = pixels.shaders.GetShader(descriptor, ShaderShared, true, false);
    // A looping clock reaches frame 7 only as a blend target.
    for (uint32_t frame : {0u, 5u, 6u}) {
        SCOPED_TRACE(frame);
        shader->layerStates[0]->animation->position = float(frame);
        shader->Update();
        pixels.Draw(shader, 0, 0, 32, 32, 0, 0, 1, 1);
        const int red = int(40 * (frame % 4) + 20), green = int(100 * (frame / 4) + 50);
        EXPECT_TRUE(MatchesPixel(pixels.screen, 16, 16, {red, green, 0}, 1));
        // The cell is magnified four times; the half-texel shift lets its
        // right and bottom edges blend with the neighbours, so look inside.
        EXPECT_TRUE(MatchesPixel(pixels.screen, 8, 8, {red, green, 0}, 1));
        EXPECT_TRUE(MatchesPixel(pixels.screen, 24, 24, {red, green, 0}, 1));
    }
    pixels.shaders.ReleaseShader(shader);
}

namespace {

// Neighbouring texels differ strongly, so a texel sampled twice or skipped
// shows; row 0 is the picture's bottom row.
Rgb ScreenTexel(uint32_t x, uint32_t y) {
    return {int((x * 53) & 0xFF), int((y * 37) & 0xFF), int(((x >> 8) * 64 + (y >> 8) * 16 + x + y) & 0xFF)};
}

// Draws the 1024 x 768 picture, padded into a 1024 x 1024 texture, 1:1
// through the GUI camera, and compares the pixels of `region`.
::testing::AssertionResult DrawScreenPicture(Pixels& pixels, bool filter, const std::function<bool(uint32_t, uint32_t)>& region) {
    TextureManager* textures = pixels.shaders.GetTextureManager();
    std::vector<Texture2D*> existing;
    textures->GetTextures(existing);
    if (std::none_of(existing.begin(), existing.end(), [](Texture2D* t) { return t->name == "test\\screen"; })) {
        auto* picture = new Image();
        picture->Create(1024, 768, 24, true);
        for (uint32_t y = 0; y < 768; ++y)
            for (uint32_t x = 0; x < 1024; ++x) {
                const Rgb t = ScreenTexel(x, y);
                uint8_t* p = picture->GetRow(y) + x * 3;
                p[0] = uint8_t(t.r), p[1] = uint8_t(t.g), p[2] = uint8_t(t.b);
            }
        Texture2D* texture = textures->AddTexture(false, picture, "test\\screen", false);
        EXPECT_EQ(texture->width, 1024u);
        EXPECT_EQ(texture->height, 1024u);  // padded to a power of two
    }
    ShaderDescriptor descriptor;
    descriptor.filter = filter;
    descriptor.AddLayer("test\\screen", false, true);
    Shader* shader = pixels.shaders.GetShader(descriptor, ShaderShared, true, false);
    pixels.Draw(shader, 0, 0, 1024, 768, 0, 0, 1.0f, 0.75f);
    pixels.shaders.ReleaseShader(shader);
    // Linear sampling lands on texel centres, where the device's
    // interpolation may leave a trace of a neighbour.
    const int tolerance = filter ? 2 : 0;
    Picture expected = pixels.Expect();
    for (uint32_t y = 0; y < 768; ++y)
        for (uint32_t x = 0; x < 1024; ++x)
            if (region(x, y)) expected.Set(x, y, ScreenTexel(x, y));
    return MatchesPicture(expected, pixels.screen, tolerance, 0, filter ? "linear" : "point");
}

}  // namespace

TEST(TexturePixelTest, PaddedGuiPictureIsDrawnTexelForTexel) {
    Pixels pixels(1024, 768);
    KX_REQUIRE_OPENGL(pixels.Ready() ? pixels.world.GetDevice() : nullptr);
    auto inside = [](uint32_t x, uint32_t y) { return x > 0 && y > 0 && x < 1023 && y < 767; };
    for (bool filter : {false, true}) {
        SCOPED_TRACE(filter ? "linear" : "point");
        EXPECT_TRUE(DrawScreenPicture(pixels, filter, inside));
    }
}

// The picture's outermost pixels lie where the quad's edges meet pixel
// centres exactly; the device must give them to the quad as the original
// device did.
TEST(TexturePixelTest, PaddedGuiPictureKeepsItsEdgePixels) {
    Pixels pixels(1024, 768);
    KX_REQUIRE_OPENGL(pixels.Ready() ? pixels.world.GetDevice() : nullptr);
    auto edges = [](uint32_t x, uint32_t y) { return x == 0 || y == 0 || x == 1023 || y == 767; };
    EXPECT_TRUE(DrawScreenPicture(pixels, false, edges));
}

TEST(TexturePixelTest, Dxt5OnTheDeviceMatchesTheSoftwareDecoder) {
    Pixels pixels(16, 16);
    KX_REQUIRE_OPENGL(pixels.Ready() ? pixels.world.GetDevice() : nullptr);
    if ((pixels.world.renderSystem->GetTextureFormats() & (1u << FormatDXT5)) == 0)
        GTEST_SKIP() << "the device takes no DXT5 textures";
    // 16 x 16 of varied blocks, both alpha modes.
    std::vector<uint8_t> blocks(16 * 16);
    uint32_t state = 99;
    for (size_t i = 0; i < blocks.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        blocks[i] = uint8_t(state >> 24);
    }
    std::string payload;
    snappy::Compress(reinterpret_cast<const char*>(blocks.data()), blocks.size(), &payload);
    DdsHeader header;
    header.width = header.height = 16;
    header.fourCC = FourCC("DXT5");
    pixels.folder.Write("data/dxt.dds", DdsFile(header, payload));
    std::vector<uint8_t> expected(16 * 16 * 4);
    ASSERT_TRUE(DecodeDxtBlocks(FormatDXT5, blocks.data(), blocks.size(), 16, 16, expected.data()));

    ShaderDescriptor descriptor;
    descriptor.filter = false;
    descriptor.AddLayer("data\\dxt", false, true);
    Shader* shader = pixels.shaders.GetShader(descriptor, ShaderShared, true, false);
    Texture2D* texture = shader->GetLayerTexture(0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetImage()->format, uint32_t(FormatDXT5));
    EXPECT_EQ(texture->byteSize, 256u);

    // Colour as it is, then colour times alpha over black. The quad reaches
    // one pixel past every edge (texel i still lands on pixel i), so this
    // compares decoding alone, whatever the rasterizer does on edges.
    const float out = 1.0f / 16;
    pixels.Clear(0, 0, 0);
    pixels.Draw(shader, -1, -1, 17, 17, -out, -out, 1 + out, 1 + out);
    Picture decoded = pixels.Expect(), blended = pixels.Expect();
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            const uint8_t* e = &expected[(y * 16 + x) * 4];
            decoded.Set(x, y, {e[0], e[1], e[2]});
            blended.Set(x, y, {e[0] * e[3] / 255, e[1] * e[3] / 255, e[2] * e[3] / 255});
        }
    // Device decoders may round the interpolated colours differently by one.
    EXPECT_TRUE(MatchesPicture(decoded, pixels.screen, 1, 0, "colour"));

    shader->alphaBlend = true;
    shader->srcBlend = BlendSrcAlpha;
    shader->destBlend = BlendZero;
    pixels.Draw(shader, -1, -1, 17, 17, -out, -out, 1 + out, 1 + out);
    EXPECT_TRUE(MatchesPicture(blended, pixels.screen, 2, 0, "times alpha"));
    pixels.shaders.ReleaseShader(shader);
}
