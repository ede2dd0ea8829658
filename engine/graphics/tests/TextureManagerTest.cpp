/*
 * Checks how textures reach the device and how long they stay there, using a recording device that
 * keeps the texels it is given. Some tests create a texture straight from the render system and
 * compare its bytes; the others go through TextureManager, which shares textures by name, counts
 * references and drops the device copies of on-demand textures that are no longer drawn. For
 * those, time passes only through TextureManager::Update, so the order of Update and PrepareFrame
 * calls stands for the frames of a running program.
 */
#include "engine/graphics/TextureManager.h"

#include "engine/graphics/images/Image.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderTextures.h"
#include "engine/graphics/Texture2D_D3D8.h"
#include "engine/graphics/TextureImage.h"
#include "tools/testsupport/engine/ModelTestWorld.h"
#include "tools/testsupport/engine/TextureTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Kestrix;
using namespace TextureTests;

namespace {

// Builds an image from literal bytes. The image is handed over to the texture or manager that
// receives it, so the tests never delete it. The bytes must not exceed the pixel store that Create
// made for the given size and depth.
Image* Picture(uint32_t w, uint32_t h, uint32_t bits, const std::vector<uint8_t>& bytes, int32_t layout = 0) {
    auto* image = new Image();
    image->Create(w, h, bits, true, 0, layout);
    std::memcpy(image->pixels, bytes.data(), bytes.size());
    return image;
}

// Reads one mip level back as plain bytes. A texture of the wrong type or without a device copy
// gives an empty vector, so the caller's comparison fails instead of the test crashing.
std::vector<uint8_t> DeviceLevel(Texture2D* texture, uint32_t level) {
    auto* d3d = dynamic_cast<Texture2D_D3D8*>(texture);
    EXPECT_NE(d3d, nullptr);
    Platform::GraphicsTexture* device = d3d ? d3d->GetDeviceTexture() : nullptr;
    if (device == nullptr) return {};
    uint32_t pitch = 0;
    const uint8_t* bits = static_cast<const uint8_t*>(device->LockLevel(level, &pitch));
    // Copied before the unlock, because the pointer is only good while the level is locked.
    std::vector<uint8_t> out(bits, bits + device->LevelByteSize(level));
    device->UnlockLevel(level);
    return out;
}

class TextureManagerTest : public ::testing::Test {
protected:
    // The tests read back what each texture was given.
    TextureManagerTest() { world.recorder->KeepTexels(true); }

    // Members are built in this order and destroyed in reverse: the manager is given the engine's
    // variables, so the world has to exist before it and outlive it.
    DataFolder folder;
    ModelTests::World world{ModelTests::Device::Recording};
    TextureManager textures{&world.engine.Variables()};
};

}  // namespace

TEST_F(TextureManagerTest, UploadWritesBlueGreenRedAlphaRowsInImageOrder) {
    // In the expected bytes the first and third colour bytes change places unless the image is
    // already in device order: {1, 2, 3} becomes {3, 2, 1} plus an alpha byte. A companion image
    // replaces the alpha, so in the last case 9 gives way to 70 and 80. The format follows from
    // whether alpha exists: X8R8G8B8 when it is merely filled with 255, A8R8G8B8 otherwise.
    struct Case {
        const char* what;
        Image* image;
        Image* alpha;
        std::vector<uint8_t> expected;
        Platform::GraphicsFormat format;
    } cases[] = {
        {"24-bit gets opaque alpha", Picture(2, 1, 24, {1, 2, 3, 4, 5, 6}), nullptr, {3, 2, 1, 255, 6, 5, 4, 255},
         Platform::GraphicsFormat::X8R8G8B8},
        {"32-bit keeps its alpha", Picture(2, 1, 32, {1, 2, 3, 9, 4, 5, 6, 8}), nullptr, {3, 2, 1, 9, 6, 5, 4, 8},
         Platform::GraphicsFormat::A8R8G8B8},
        {"grey fills every colour", Picture(2, 1, 8, {7, 200}), nullptr, {7, 7, 7, 255, 200, 200, 200, 255},
         Platform::GraphicsFormat::X8R8G8B8},
        {"24-bit rows of whole steps of four",
         Picture(8, 1, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}),
         nullptr, {3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255, 15, 14, 13, 255, 18, 17, 16, 255,
                   21, 20, 19, 255, 24, 23, 22, 255},
         Platform::GraphicsFormat::X8R8G8B8},
        {"device order is copied", Picture(2, 1, 32, {1, 2, 3, 4, 5, 6, 7, 8}, LayoutBGRA), nullptr,
         {1, 2, 3, 4, 5, 6, 7, 8}, Platform::GraphicsFormat::A8R8G8B8},
        {"24-bit companion gives its red byte", Picture(2, 1, 24, {1, 2, 3, 4, 5, 6}),
         Picture(2, 1, 24, {50, 0, 0, 60, 0, 0}), {3, 2, 1, 50, 6, 5, 4, 60}, Platform::GraphicsFormat::A8R8G8B8},
        {"32-bit companion gives its alpha byte", Picture(2, 1, 32, {1, 2, 3, 9, 4, 5, 6, 9}),
         Picture(2, 1, 32, {0, 0, 0, 70, 0, 0, 0, 80}), {3, 2, 1, 70, 6, 5, 4, 80},
         Platform::GraphicsFormat::A8R8G8B8},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each image is used up by this call, so a case can run only once. The texture belongs to
        // no manager, hence the unique_ptr.
        std::unique_ptr<Texture2D> texture(
            world.renderSystem->CreateTexture("t", c.image, c.alpha, false, false, false));
        EXPECT_EQ(DeviceLevel(texture.get(), 0), c.expected);
        auto* d3d = dynamic_cast<Texture2D_D3D8*>(texture.get());
        ASSERT_TRUE(d3d != nullptr && d3d->GetDeviceTexture() != nullptr);
        EXPECT_EQ(d3d->GetDeviceTexture()->Format(), c.format);
        EXPECT_EQ(texture->byteSize, c.expected.size());
        // The recorded value is the number of mip levels.
        EXPECT_EQ(world.recorder->Last("CreateTexture")->value, 1u);
    }

    // Rows keep the image's order: row 0 of the image is row 0 of the texture.
    std::unique_ptr<Texture2D> tall(world.renderSystem->CreateTexture(
        "tall", Picture(1, 2, 24, {10, 0, 0, 20, 0, 0}), nullptr, false, false, false));
    EXPECT_EQ(DeviceLevel(tall.get(), 0), (std::vector<uint8_t>{0, 0, 10, 255, 0, 0, 20, 255}));
}

TEST_F(TextureManagerTest, MipLevelsMakeAChainOfExactlyTheImagesLevels) {
    std::vector<uint8_t> bytes(4 * 4 * 3, 40);
    Texture2D* texture = textures.AddTexture(true, Picture(4, 4, 24, bytes), "mip", false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(world.recorder->Last("CreateTexture")->value, 3u);
    // Levels of 4 x 4, 2 x 2 and 1 x 1 at four bytes a texel: 64 + 16 + 4 = 84. The device stores
    // four bytes although the image has three.
    EXPECT_EQ(texture->byteSize, 4u * 4 * 4 + 2 * 2 * 4 + 4);
    // Averaging equal texels changes nothing, so the smallest level still holds 40.
    EXPECT_EQ(DeviceLevel(texture, 2), (std::vector<uint8_t>{40, 40, 40, 255}));
    EXPECT_EQ(textures.GetUsedVideoMemory(), texture->byteSize);

    // A second manager is made after the switch is turned off; the same request for mip levels
    // then yields the 64 bytes of the top level alone.
    world.engine.Variables().useMipMapping = false;
    TextureManager noMips(&world.engine.Variables());
    Texture2D* flat = noMips.AddTexture(true, Picture(4, 4, 24, bytes), "flat", false);
    EXPECT_EQ(world.recorder->Last("CreateTexture")->value, 1u);
    EXPECT_EQ(flat->byteSize, 64u);
}

TEST_F(TextureManagerTest, SharedByNameAndCounted) {
    Texture2D* first = textures.GetTexture(false, true, "data\\none", false);
    // Different flags do not make a second texture: the name alone decides, and the first
    // request's texture is returned.
    Texture2D* again = textures.GetTexture(true, false, "data\\none", true);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->refCount, 2u);
    EXPECT_EQ(first->width, 64u);  // a missing file shows the bad texture
    // The image of a name already known is dropped (the sanitizer sees a leak otherwise).
    EXPECT_EQ(textures.AddTexture(false, Picture(1, 1, 24, {0, 0, 0}), "data\\none", false), first);
    EXPECT_EQ(first->refCount, 3u);
    textures.AddTexture(false, Picture(1, 1, 24, {0, 0, 0}), "another", false);

    std::vector<Texture2D*> all;
    textures.GetTextures(all);
    ASSERT_EQ(all.size(), 2u);
    // Listed first although it was added last.
    EXPECT_EQ(all[0]->name, "another");

    textures.ReleaseTexture(nullptr);
    // It carries the same name as a managed texture, so this shows that a release goes by the
    // object and not by its name.
    Texture2D stranger("data\\none", nullptr, nullptr, false, true, false);
    textures.ReleaseTexture(&stranger);  // not one of the manager's: ignored
    EXPECT_EQ(first->refCount, 3u);
    // Two releases take the count from 3 to 1, which keeps the texture listed. The third one below
    // removes it, and the pointer must not be used after that.
    textures.ReleaseTexture(first);
    textures.ReleaseTexture(first);
    textures.GetTextures(all);
    EXPECT_EQ(all.size(), 2u);
    textures.ReleaseTexture(first);
    textures.GetTextures(all);
    EXPECT_EQ(all.size(), 1u);

    // A name longer than a texture keeps is shared and released under the kept part.
    const std::string longName(300, 'x');
    Texture2D* long1 = textures.GetTexture(false, true, longName, true);
    ASSERT_NE(long1, nullptr);
    EXPECT_EQ(long1->name.size(), 259u);
    // The lookup has to cut the name to 259 characters just as the texture does; comparing all 300
    // would miss and create a duplicate.
    EXPECT_EQ(textures.GetTexture(false, true, longName, true), long1);
    textures.ReleaseTexture(long1);
    textures.ReleaseTexture(long1);
    textures.GetTextures(all);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(TextureManagerTest, OnDemandTexturesLiveWhileTheyAreDrawn) {
    ShaderDescriptor descriptor;
    descriptor.AddLayer("data\\none", false, false);
    ShaderTextures layer(true, true, &textures, descriptor, 0);
    Texture2D* texture = layer.GetTexture(0);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->onDemand);
    // Asking for the texture creates only the object; the first PrepareFrame loads the pixels.
    EXPECT_FALSE(texture->HasDeviceTexture());

    // Frame n: update, then drawn.
    textures.Update();
    ASSERT_TRUE(layer.PrepareFrame(0, 0, true));
    EXPECT_TRUE(texture->HasDeviceTexture());
    // Frame n + 1: drawn again, kept.
    textures.Update();
    ASSERT_TRUE(layer.PrepareFrame(0, 0, true));
    // Frame n + 2: not drawn; frame n + 3 takes the device texture away.
    textures.Update();
    EXPECT_TRUE(texture->HasDeviceTexture());
    textures.Update();
    EXPECT_FALSE(texture->HasDeviceTexture());
    EXPECT_EQ(texture->byteSize, 0u);
    // Eviction also clears the stage. A stale binding would leave the render system pointing at a
    // texture with nothing on the device.
    EXPECT_EQ(world.renderSystem->GetTexture(0), nullptr);

    // Drawn on the same stage again: read from its file once more.
    ASSERT_TRUE(layer.PrepareFrame(0, 0, true));
    EXPECT_TRUE(texture->HasDeviceTexture());
    EXPECT_EQ(world.renderSystem->GetTexture(0), texture);
    EXPECT_EQ(world.renderSystem->GetTextureFilter(0), uint32_t(FilterLinear));
    // The last argument chooses the filter, true for linear and false for point, and can change
    // from one call to the next.
    EXPECT_TRUE(layer.PrepareFrame(0, 0, false));
    EXPECT_EQ(world.renderSystem->GetTextureFilter(0), uint32_t(FilterPoint));

    // An on-demand texture released between frames is no longer visited by
    // the update, and the others still are.
    Texture2D* gone = textures.GetTexture(false, true, "data\\gone", true);
    ASSERT_NE(gone, nullptr);
    textures.ReleaseTexture(gone);
    // Two updates are needed: the first closes the frame in which the texture was last drawn, the
    // second finds it undrawn and evicts it.
    textures.Update();
    textures.Update();
    EXPECT_FALSE(texture->HasDeviceTexture());
}

TEST_F(TextureManagerTest, OnDemandTexturesKnowTheirSizeBeforeTheirPixels) {
    DdsHeader header;
    header.width = 32;
    header.height = 16;
    header.fourCC = FourCC("DXT1");
    folder.Write("data/later.dds", DdsFile(header, ""));  // no pixels: only the header is read now
    Texture2D* measured = textures.GetTexture(false, false, "data\\later", true);
    EXPECT_EQ(measured->width, 32u);
    EXPECT_EQ(measured->height, 16u);
    EXPECT_FALSE(measured->HasDeviceTexture());
    // This file was never written. An on-demand request leaves the width at 0 and logs no error,
    // whereas the immediate request for a missing file in SharedByNameAndCounted gets the 64-wide
    // bad texture.
    Texture2D* unmeasured = textures.GetTexture(false, true, "data\\other", true);
    EXPECT_EQ(unmeasured->width, 0u);
    EXPECT_EQ(folder.Count(MessageError), 0u);
}
