// The OpenGL device's uploads: compressed blocks, textures destroyed while
// bound or refused, and states that hold across a reset.

#include "platform/graphics/tests/OpenGLDeviceFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using namespace DeviceTests;

namespace {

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

}  // namespace
