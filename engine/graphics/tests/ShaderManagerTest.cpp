/*
 * Follows shaders from ShaderManager through creation, sharing, animation and release. Shaders
 * asked for in a shared mode with equal layers point to one ShaderTextures, whose useCount tells
 * how many of them hold it, while the manager counts separately the shaders it has to update.
 * Textures can be put off until a frame is first asked for. For animation, the frame time is set
 * on a published TimerManager, and Update then turns it into a frame, a texture index and atlas
 * offsets.
 */
#include "engine/graphics/ShaderManager.h"

#include "engine/core/TimerManager.h"
#include "engine/graphics/ShaderTextures.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureManager.h"
#include "tools/testsupport/engine/TextureTestFiles.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>

using namespace Kestrix;
using namespace TextureTests;

namespace {

ShaderDescriptor OneLayer(const std::string& path) {
    ShaderDescriptor descriptor;
    descriptor.AddLayer(path, false, false);
    return descriptor;
}

}  // namespace

TEST(ShaderManagerTest, KeysAndSharing) {
    // Each layer adds its frame count, an underscore and its path to the key. Layers follow one
    // another without a separator, so a (1 frame) and b00 (12 frames) give 1_a12_b00.
    EXPECT_EQ(ShaderManager::MakeShaderKey(OneLayer("data\\ui\\button.png")), "1_data\\ui\\button.png");
    ShaderDescriptor two = OneLayer("a");
    two.AddFrameSequenceLayer("b00", 12, 1.0f, false, false);
    EXPECT_EQ(ShaderManager::MakeShaderKey(two), "1_a12_b00");

    DataFolder folder;
    ShaderManager manager;
    ASSERT_NE(manager.GetBadTextureShader(), nullptr);
    Texture2D* bad = manager.GetBadTextureShader()->GetLayerTexture(0);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->name, "bad_texture");
    EXPECT_EQ(bad->width, 64u);

    Shader* first = manager.GetShader(OneLayer("data\\x"), ShaderShared, true, false);
    Shader* second = manager.GetShader(OneLayer("data\\x"), ShaderShared, true, false);
    ShaderTextures* shared = first->layerStates[0]->textures;
    EXPECT_EQ(second->layerStates[0]->textures, shared);
    // Two shaders use the one texture set, but the set itself holds the texture once, hence a
    // refCount of 1 below.
    EXPECT_EQ(shared->useCount, 2);
    EXPECT_EQ(manager.GetUpdateCount(), 2u);
    Texture2D* texture = first->GetLayerTexture(0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->refCount, 1u);

    manager.ReleaseShader(first);
    // Releasing one sharer must leave the texture alive for the other.
    EXPECT_EQ(shared->useCount, 1);
    EXPECT_EQ(second->GetLayerTexture(0), texture);
    EXPECT_EQ(manager.GetUpdateCount(), 1u);

    // Static and private modes.
    Shader* fixed = manager.GetShader(OneLayer("data\\x"), ShaderSharedStatic, true, false);
    EXPECT_TRUE(fixed->noUpdate);
    // The static shader joins the same textures but is not updated, so the update count stays at
    // 1.
    EXPECT_EQ(fixed->layerStates[0]->textures, shared);
    Shader* own = manager.GetShader(OneLayer("data\\x"), 7, true, false);
    EXPECT_TRUE(own->noUpdate);
    EXPECT_NE(own->layerStates[0]->textures, shared);
    EXPECT_EQ(manager.GetUpdateCount(), 1u);

    // No layers: always private, never counted.
    Shader* empty = manager.GetShader(ShaderDescriptor(), ShaderShared, true, false);
    EXPECT_EQ(manager.GetUpdateCount(), 1u);

    // The clone shares the textures of its source and is updated like it, which raises the count
    // from 1 to 2.
    Shader* clone = manager.CloneShader(second);
    EXPECT_EQ(clone->layerStates[0]->textures, shared);
    EXPECT_EQ(manager.GetUpdateCount(), 2u);

    // After the last user has gone the textures must leave the texture manager too. Releasing null
    // is accepted and does nothing visible here.
    for (Shader* s : {second, fixed, own, empty, clone}) manager.ReleaseShader(s);
    manager.ReleaseShader(nullptr);
    std::vector<Texture2D*> left;
    manager.GetTextureManager()->GetTextures(left);
    ASSERT_EQ(left.size(), 1u);  // only the bad texture
    EXPECT_EQ(left[0]->name, "bad_texture");
}

TEST(ShaderManagerTest, DeferredTexturesLoadAtFirstUse) {
    DataFolder folder;
    ShaderManager manager;
    ShaderDescriptor descriptor;
    descriptor.AddFrameSequenceLayer("data\\f00", 3, 1.0f, false, false);
    Shader* shader = manager.GetShader(descriptor, ShaderShared, false, false);
    ShaderTextures* textures = shader->layerStates[0]->textures;
    // The slots for the three frames exist at once, but each pointer stays null until GetTexture
    // asks for that frame.
    ASSERT_EQ(textures->frameTextures.size(), 3u);
    EXPECT_EQ(textures->frameTextures[1], nullptr);
    Texture2D* frame1 = textures->GetTexture(1);
    ASSERT_NE(frame1, nullptr);
    EXPECT_EQ(frame1->name, "data\\f01");
    EXPECT_TRUE(frame1->onDemand);
    EXPECT_EQ(textures->GetTexture(9), textures->GetTexture(2));  // past the end: the last frame

    // With the last argument true the layer has no texture, and asking for it does not load one.
    Shader* none = manager.GetShader(OneLayer("data\\y"), ShaderPrivate, false, true);
    EXPECT_EQ(none->GetLayerTexture(0), nullptr);
    manager.ReleaseShader(none);
    manager.ReleaseShader(shader);
}

TEST(ShaderManagerTest, AnimatedLayersPickFramesAndAtlasCells) {
    DataFolder folder;
    // The timers are declared before the scoped global and the manager, so they are destroyed
    // after both.
    TimerManager timers;
    TestSupport::ScopedGlobal<TimerManager> published(&timers);
    ShaderManager manager;
    ShaderDescriptor descriptor;
    descriptor.AddAtlasLayer(Point(4, 2), "data\\atlas", 8, 1.0f, false, true);
    descriptor.AddFrameSequenceLayer("data\\s00", 4, 1.0f, false, true);
    descriptor.AddAtlasLayer(Point(0, 3), "data\\zero", 5, 1.0f, false, true);
    // Five seconds at 0.8 frames a second give frame 4, one past the last of the three cells (0 to
    // 2).
    descriptor.AddAtlasLayer(Point(3, 1), "data\\strip", 6, 0.8f, false, true);
    Shader* shader = manager.GetShader(descriptor, ShaderShared, false, false);

    timers.SetFrameTime(5.0f);  // five frames at one frame a second
    manager.Update();
    const ShaderLayerState& atlas = *shader->layerStates[0];
    EXPECT_EQ(atlas.animation->currentFrame, 5u);
    EXPECT_EQ(atlas.textureIndex, 0u);
    // A cell is drawn slightly smaller than it is: 0.0005 of its size is left out at either side,
    // which leaves 0.999.
    EXPECT_FLOAT_EQ(atlas.scaleU, 0.999f / 4);
    EXPECT_FLOAT_EQ(atlas.scaleV, 0.999f / 2);
    // Frame 5 with four columns is 1 x 4 + 1, so column 1. The offsetV below is that of the lowest
    // v, which is where the second row of frames lies.
    EXPECT_FLOAT_EQ(atlas.offsetU, 1.0005f / 4);
    EXPECT_FLOAT_EQ(atlas.offsetV, 0.0005f / 2);
    EXPECT_EQ(shader->layerStates[1]->textureIndex, 2u);  // a loop of 4 frames wraps every 3
    // A grid with no columns must not divide by zero; it shows the texture whole.
    EXPECT_EQ(shader->layerStates[2]->textureIndex, 0u);
    EXPECT_FLOAT_EQ(shader->layerStates[2]->scaleU, 1.0f);
    // A strip of one row animates along its cells; frame 4 is beyond them and keeps the last.
    const ShaderLayerState& strip = *shader->layerStates[3];
    EXPECT_EQ(strip.textureIndex, 0u);
    EXPECT_FLOAT_EQ(strip.offsetU, 2.0005f / 3);
    manager.ReleaseShader(shader);
}

TEST(ShaderManagerTest, LoadShaderOfABadFileHasNoLayers) {
    DataFolder folder;
    folder.Write("data/bad.srf", "KXSRF");
    ShaderManager manager;
    // The file ends right after five bytes of text. LoadShader logs the error and still returns a
    // shader, which the caller must release.
    Shader* shader = manager.LoadShader(true, "data\\bad.srf", ShaderShared);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->layers.empty());
    EXPECT_EQ(folder.Count(MessageError), 1u);
    manager.ReleaseShader(shader);
}
