// Sprite groups: free slots, the vertices written for the live sprites (far
// first, corners along the camera axes, rotation, colour), and the one draw
// of a whole group.

#include "tools/testsupport/engine/ModelTestWorld.h"

#include "engine/graphics/DefaultShaderDescriptor.h"
#include "engine/graphics/SpriteGroup.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ModelTests;

namespace {

// The world uses a recording device, so a test can count the draw calls by name and read their
// values.
class SpriteGroupTest : public ::testing::Test {
protected:
    World world{Device::Recording};

    // The group is handed to the world's manager. A test deletes a group itself only after
    // RemoveGroup.
    SpriteGroup* MakeGroup(uint32_t size) {
        auto* group = new SpriteGroup(size, DefaultShaderDescriptor, false);
        world.spriteGroups->AddGroup(group);
        return group;
    }
};

TEST_F(SpriteGroupTest, FreeSlotsAreReusedInTheOrderTheyWereFreed) {
    SpriteGroup* group = MakeGroup(3);
    const Color white(1, 1, 1, 1);
    // Each step: the slot to free first (-1: none), and the slot AddSprite gives.
    struct Step {
        int free;
        uint32_t added;
    };
    // The first three steps fill the group. After that the slot just freed is the only free one,
    // so AddSprite has to return it.
    const Step steps[] = {{-1, 0}, {-1, 1}, {-1, 2}, {1, 1}, {0, 0}, {2, 2}};
    for (const Step& step : steps) {
        if (step.free >= 0) group->FreeSprite(static_cast<uint32_t>(step.free));
        EXPECT_EQ(group->AddSprite(Vector3(), 1.0f, white), step.added);
    }
    // Slots 0 and 2 freed in this order come back as 0 then 2.
    group->FreeSprite(0);
    // The free slots form a queue: a stack would give 2 back first.
    group->FreeSprite(2);
    EXPECT_EQ(group->AddSprite(Vector3(), 1.0f, white), 0u);
    EXPECT_EQ(group->AddSprite(Vector3(), 1.0f, white), 2u);

    // Full: 0, and nothing changes.
    group->sprites[0].size = 7.0f;
    EXPECT_EQ(group->AddSprite(Vector3(1, 1, 1), 1.0f, white), 0u);
    EXPECT_EQ(group->sprites[0].size, 7.0f);

    // Freeing twice queues the slot once.
    group->FreeSprite(1);
    group->FreeSprite(1);
    // Slot 99 is outside the group of three and is ignored.
    group->FreeSprite(99);
    EXPECT_EQ(group->GetFreeCount(), 1u);
}

TEST_F(SpriteGroupTest, CornersFaceTheCameraAndFartherSpritesComeFirst) {
    SpriteGroup* group = MakeGroup(4);
    Camera* camera = world.cameras->GetDefaultCamera();
    // The expected corners below hold only while the camera axes match the world axes, so the test
    // stops here if they do not.
    ASSERT_FLOAT_EQ(camera->right.x, 1.0f);
    ASSERT_FLOAT_EQ(camera->up.y, 1.0f);
    ASSERT_FLOAT_EQ(camera->back.z, 1.0f);

    const uint32_t nearSlot = group->AddSprite(Vector3(0, 0, -2), 1.0f, Color(1, 0, 0, 1));
    group->AddSprite(Vector3(0, 0, -3), 1.0f, Color(0, 1, 0, 1));
    const uint32_t farSlot = group->AddSprite(Vector3(4, 0, -10), 0.5f, Color(0, 0, 1, 0.5f));
    // Freeing the middle slot leaves a gap between live slots 0 and 2; the vertices must still
    // follow each other without one.
    group->FreeSprite(1);
    group->colorFactor = Color(1, 1, 1, 0.5f);
    group->Update();

    // The key is the depth along the view axis, not the distance: for (4, 0, -10) it is 10, where
    // the distance would be about 10.8.
    EXPECT_FLOAT_EQ(group->sprites[farSlot].sortKey, 10.0f);
    EXPECT_FLOAT_EQ(group->sprites[nearSlot].sortKey, 2.0f);
    const std::vector<Vertex36> v = ReadVertices(*group->GetModel()->vertexBuffer);
    // The far sprite fills vertices 0-3: corners -r-u, -r+u, r-u, r+u.
    const float expected[4][3] = {{3.5f, -0.5f, -10}, {3.5f, 0.5f, -10}, {4.5f, -0.5f, -10}, {4.5f, 0.5f, -10}};
    // Size is half the side of the square: 0.5 around x = 4 gives 3.5 to 4.5.
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(v[k].x, expected[k][0]) << k;
        EXPECT_FLOAT_EQ(v[k].y, expected[k][1]) << k;
        EXPECT_FLOAT_EQ(v[k].z, expected[k][2]) << k;
    }
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(v[k].u, uv[k % 4][0]);
        EXPECT_EQ(v[k].v, uv[k % 4][1]);
    }
    // Alpha is the top byte, then red, green and blue. 0.25 x 255 = 63.75 is rounded to 64, which
    // is 0x40; the near sprite has 1 x 0.5, giving 0x80.
    EXPECT_EQ(v[0].color, 0x400000FFu);  // alpha 0.5 x 0.5
    EXPECT_EQ(v[4].color, 0x80FF0000u);
    EXPECT_FLOAT_EQ(v[4].x, -1.0f);

    // Six indices for each of the two live sprites, although the group has room for four.
    EXPECT_EQ(group->GetModel()->indexBuffer->GetCount(), 12u);
    // The centre is the mean of the sprite positions, (4 + 0) / 2 = 2. The middle of the bounds,
    // which run from -1 to 4.5, would be 1.75.
    EXPECT_FLOAT_EQ(group->centre.x, 2.0f);
    EXPECT_FLOAT_EQ(group->centre.z, -6.0f);
    EXPECT_FLOAT_EQ(group->GetModel()->boundingBox.worldMin.x, -1.0f);
    EXPECT_FLOAT_EQ(group->GetModel()->boundingBox.worldMax.z, -2.0f);
}

TEST_F(SpriteGroupTest, AngleTurnsTheCornersAboutTheViewAxis) {
    SpriteGroup* group = MakeGroup(1);
    const uint32_t slot = group->AddSprite(Vector3(), 1.0f, Color(1, 1, 1, 1));
    // A positive angle turns anticlockwise as the camera sees it: corner (-1, -1) goes to (1, -1).
    group->sprites[slot].angle = 1.5707964f;
    group->Update();
    const std::vector<Vertex36> v = ReadVertices(*group->GetModel()->vertexBuffer);
    // A quarter turn takes each corner to the next one round the square.
    const float turned[4][2] = {{1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(v[k].x, turned[k][0], 1e-5f) << k;
        EXPECT_NEAR(v[k].y, turned[k][1], 1e-5f) << k;
    }
}

TEST_F(SpriteGroupTest, WholeGroupIsOneDrawAndAnEmptyGroupNone) {
    SpriteGroup* group = MakeGroup(5);
    for (int i = 0; i < 4; ++i) group->AddSprite(Vector3(float(i), 0, -5.0f - float(i)), 0.5f, Color(1, 1, 1, 1));
    world.Frame();
    // The first frame's calls are dropped, so the counts below belong to the second frame alone.
    world.recorder->ClearCalls();
    world.Frame();
    ASSERT_EQ(world.recorder->Count("DrawIndexedPrimitiveUP"), 1u);
    // Four sprites of two triangles each make 8 primitives in a single call.
    EXPECT_EQ(world.recorder->Last("DrawIndexedPrimitiveUP")->value, 8u);

    for (uint32_t slot = 0; slot < 4; ++slot) group->FreeSprite(slot);
    world.recorder->ClearCalls();
    world.Frame();
    EXPECT_EQ(group->GetModel()->indexBuffer->GetCount(), 0u);
    EXPECT_EQ(world.recorder->Count("DrawIndexedPrimitiveUP"), 0u);
    // With no live sprites there is no mean to take, and the centre is zero.
    EXPECT_FLOAT_EQ(group->centre.x, 0.0f);
}

TEST_F(SpriteGroupTest, HiddenGroupIsNotRewritten) {
    SpriteGroup* group = MakeGroup(1);
    group->AddSprite(Vector3(0, 0, -5), 1.0f, Color(1, 1, 1, 1));
    group->GetModel()->ClearFlags(Model::Visible);
    group->Update();
    EXPECT_EQ(group->GetModel()->indexBuffer->GetCount(), 6u);  // as created
    // Had the group been written, the first corner would be at x = -1.
    EXPECT_EQ(ReadVertices(*group->GetModel()->vertexBuffer)[0].x, 0.0f);
}

TEST_F(SpriteGroupTest, CopyHasItsOwnManagedModelAndTheSameSprites) {
    SpriteGroup* group = MakeGroup(2);
    group->AddSprite(Vector3(1, 2, -3), 1.0f, Color(1, 1, 1, 1));
    auto* copy = new SpriteGroup(*group);
    world.spriteGroups->AddGroup(copy);
    EXPECT_NE(copy->GetModel(), group->GetModel());
    EXPECT_TRUE(world.models->IsManaged(copy->GetModel()));
    // The copy takes over the free slots as well: slot 0 is in use, so the next sprite goes to
    // slot 1.
    EXPECT_EQ(copy->GetFreeCount(), 1u);
    EXPECT_EQ(copy->AddSprite(Vector3(), 1.0f, Color()), 1u);
    EXPECT_FLOAT_EQ(copy->sprites[0].position.y, 2.0f);

    // Deleting a group takes its model out of the manager.
    Model* model = copy->GetModel();
    world.spriteGroups->RemoveGroup(copy);
    delete copy;
    EXPECT_FALSE(world.models->IsManaged(model));
}

}  // namespace
