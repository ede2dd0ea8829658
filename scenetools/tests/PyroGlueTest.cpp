// The particle kit's glue: the simulation steps, the blend codes, the
// vertex conversion, the buffers and the padded textures.

#include "PyroEffectFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace SceneTests {
namespace {

using namespace PyroEffects;

TEST(PyroSteps, FramesSplitIntoStepsOfAtMostTwentyMilliseconds) {
    // A frame is cut into full 0.02 s steps and a shorter rest, so the steps still add up to the
    // frame: 0.05 gives 0.02, 0.02 and 0.01. A frame of zero gives no steps.
    const struct {
        float frame;
        std::vector<float> steps;
    } cases[] = {
        {0.05f, {0.02f, 0.02f, 0.01f}},
        {0.02f, {0.02f}},
        {0.013f, {0.013f}},
        {0.0f, {}},
        {0.1f, {0.02f, 0.02f, 0.02f, 0.02f, 0.02f}},
        // Rounding leaves no step of its own behind a whole number of steps.
        {0.2f, std::vector<float>(10, 0.02f)},
    };
    for (const auto& c : cases) {
        const std::vector<float> steps = Pyro::SubSteps(c.frame);
        // ASSERT stops before the loop indexes c.steps with a longer result's count.
        ASSERT_EQ(steps.size(), c.steps.size()) << c.frame;
        for (size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], c.steps[i], 1e-6f) << c.frame << " step " << i;
    }
}

TEST(PyroBlend, CodesOneToTenStayAndEveryOtherCodeBecomesZero) {
    const struct {
        int32_t kit;
        uint32_t engine;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 4}, {5, 5}, {9, 9}, {10, 10}, {11, 0}, {-1, 0}, {0x7FFFFFFF, 0}};
    PyroDevice device(nullptr, false, nullptr);
    // These are the codes the device holds before the first SetBlendMode call.
    EXPECT_EQ(device.GetSourceBlend(), 4u);
    EXPECT_EQ(device.GetDestinationBlend(), 5u);
    for (const auto& c : cases) {
        EXPECT_EQ(PyroDevice::ToEngineBlend(c.kit), c.engine) << c.kit;
        // The setter has to apply the same mapping as ToEngineBlend, so an unknown kit code never
        // reaches the getter: 11 and -1 both read back as 0.
        device.SetBlendMode(c.kit, 5);
        EXPECT_EQ(device.GetSourceBlend(), c.engine) << c.kit;
    }
}

TEST(PyroGlue, VerticesAreReorderedAndTheirAlphaMultipliedByTheLayers) {
    SceneTestWorld world;
    PyroDevice device(nullptr, false, nullptr);
    IVertexBuffer* made = nullptr;
    // Eight vertices are two quads, which shows that the reordering and the indices start afresh
    // for the second one.
    ASSERT_EQ(device.CreateVertexBuffer(&made, 8, sizeof(CPyroVertex), kPyroVertexFormat), 0);
    std::unique_ptr<IVertexBuffer> owned(made);
    auto& buffer = static_cast<PyroVertexBuffer&>(*made);

    // Corner k of quad q sits at (10q + k, -k), alpha 0xFF for quad 0 and
    // 0x64 for quad 1; u = k / 4, v = k / 8.
    auto* kit = static_cast<CPyroVertex*>(buffer.GetBuffer());
    for (uint32_t q = 0; q < 2; ++q)
        for (uint32_t k = 0; k < 4; ++k)
            kit[q * 4 + k] = CPyroVertex{float(10 * q + k), -float(k), 0.0f, 1.0f,
                                         (q == 0 ? 0xFF000000u : 0x64000000u) | 0x00112233u, float(k) / 4.0f,
                                         float(k) / 8.0f};
    // The kit writes into the buffer's raw memory first and this call converts it for the engine.
    // Vertices written afterwards would not show until the next call.
    buffer.CopyVertices(0.5f);

    const Kestrix::VertexBuffer& engine = *buffer.GetVertices();
    // Kit corner k lands in engine slot engineOfKit[k], so the engine holds corners 0, 3, 1, 2.
    // The indices 0 1 2 and 2 1 3 then draw corners 0 3 1 and 1 3 2, the quad split along one
    // diagonal.
    const uint32_t engineOfKit[4] = {0, 2, 3, 1};
    const uint32_t alphaOfQuad[2] = {0x7F, 0x32};  // 255 * 0.5 and 100 * 0.5, truncated
    for (uint32_t q = 0; q < 2; ++q)
        for (uint32_t k = 0; k < 4; ++k) {
            const uint8_t* v = engine.GetData() + (q * 4 + engineOfKit[k]) * engine.GetStride();
            float xyz[3], uv[2];
            uint32_t colour;
            std::memcpy(xyz, v, sizeof(xyz));
            std::memcpy(&colour, v + Kestrix::VertexBuffer::ColorOffset, sizeof(colour));
            std::memcpy(uv, v + engine.TexCoordOffset(), sizeof(uv));
            EXPECT_EQ(xyz[0], float(10 * q + k));
            EXPECT_EQ(xyz[1], -float(k));
            EXPECT_EQ(xyz[2], 0.0f);
            EXPECT_EQ(colour, (alphaOfQuad[q] << 24) | 0x00112233u) << q << " " << k;
            // The engine's textures hold the picture's top row highest.
            EXPECT_FLOAT_EQ(uv[0], float(k) / 4.0f);
            EXPECT_FLOAT_EQ(uv[1], 1.0f - float(k) / 8.0f);
        }

    const Kestrix::IndexBuffer& indices = *buffer.GetIndices();
    // Six indices for each of two quads make 12, and the second six are the first plus 4.
    const uint32_t expected[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    ASSERT_EQ(indices.GetCapacity(), 12u);
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(indices.GetIndex(i), expected[i]);
}

TEST(PyroGlue, BuffersRefuseShortStridesAndTakeWideIndicesWhenTheCountNeedsThem) {
    SceneTestWorld world;
    PyroDevice device(nullptr, false, nullptr);
    IVertexBuffer* made = nullptr;
    // The refusal must leave the caller's pointer null, since the code after a failed call may
    // test that alone.
    EXPECT_EQ(device.CreateVertexBuffer(&made, 8, 16, kPyroVertexFormat), -1);
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(device.CreateVertexBuffer(&made, 65536, sizeof(CPyroVertex), kPyroVertexFormat), 0);
    std::unique_ptr<IVertexBuffer> owned(made);
    const Kestrix::IndexBuffer& indices = *static_cast<PyroVertexBuffer*>(made)->GetIndices();
    EXPECT_TRUE(indices.Is32Bit());
    // 65536 vertices are 16384 quads, so the last index is 4 * 16383 + 3 = 65535.
    EXPECT_EQ(indices.GetIndex(indices.GetCapacity() - 1), 65535u);
}

TEST(PyroGlue, BitmapsArePaddedToPowersOfTwoAndLeaveTheTextureManagerWithTheirTexture) {
    SceneTestWorld world;
    PyroDevice device(nullptr, false, nullptr);
    std::vector<uint8_t> pixels(100 * 30 * 4, 0);
    pixels[0] = 0xAB;  // red of the top-left pixel
    // The index is (29 * 100 + 99) * 4 + 3 = 11999, the last byte of the array.
    pixels[(29 * 100 + 99) * 4 + 3] = 0xCD;  // alpha of the bottom-right one

    ITexture* made = nullptr;
    ASSERT_EQ(device.CreateTexture(&made, CBitmap{pixels.data(), 100, 30, kPyroBitmapRGBA}), 0);
    auto* texture = static_cast<PyroTexture*>(made);
    EXPECT_EQ(device.GetCurrentTexture(), texture);
    EXPECT_EQ(texture->GetWidth(), 128u);
    EXPECT_EQ(texture->GetHeight(), 32u);
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the name free.
    EXPECT_EQ(texture->GetName().rfind("dummy_particle_texture_name_", 0), 0u);
    EXPECT_EQ(DummyTextures(*world.shaders), 1u);
    const Kestrix::Image* image = texture->GetTexture()->GetImage()->image.get();
    // The recording device keeps the pixels: bottom-up rows, so the
    // picture's top row is the image's row 31.
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->pixels, nullptr);
    // Picture row y lands in image row 31 - y: row 0 in 31 and row 29 in 2. Rows 1 and 0, and the
    // columns from 100 on, are padding and must be zero.
    EXPECT_EQ(image->GetRow(31)[0], 0xAB);
    EXPECT_EQ(image->GetRow(2)[99 * 4 + 3], 0xCD);
    EXPECT_EQ(image->GetRow(1)[99 * 4 + 3], 0);
    EXPECT_EQ(image->GetRow(31)[100 * 4 + 3], 0);

    delete made;
    // Deleting the current texture has to clear the device's pointer too, or it would go on naming
    // freed memory.
    EXPECT_EQ(device.GetCurrentTexture(), nullptr);
    EXPECT_EQ(DummyTextures(*world.shaders), 0u);

    // Wider or taller than 32768 is refused, never copied past a texture.
    const struct {
        uint32_t width, height;
    } refused[] = {{40000, 1}, {1, 32769}, {0, 4}};
    for (const auto& r : refused) {
        // The pointer still holds the deleted texture's address in the first round, so it is reset
        // for the null check to mean something.
        made = nullptr;
        // The pixel array has 12000 bytes, far fewer than 40000 x 1 pixels would need, so the size
        // has to be refused before any pixel is read.
        EXPECT_EQ(device.CreateTexture(&made, CBitmap{pixels.data(), r.width, r.height, kPyroBitmapRGBA}), -1);
        EXPECT_EQ(made, nullptr);
    }
    // A side that is already a power of two stays as it is, so the largest accepted side is not
    // doubled past the limit.
    EXPECT_EQ(PyroTexture::PaddedSide(32768), 32768u);
    EXPECT_EQ(PyroTexture::PaddedSide(1), 1u);
}

}  // namespace
}  // namespace SceneTests
