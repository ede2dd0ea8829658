// The game-wide keeper: the small logos found and their descriptions (all
// three attributes or none), and the inventory file parsed once, from its
// extra step or all at once.

#include "engine/core/Error.h"
#include "game/shell/GameData.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <gtest/gtest.h>

namespace {

// The keeper reads what the test world has on disk, so each test writes its files before it
// constructs a GameData. Logos are gathered during construction, while the inventory stays unread
// until LoadExtra is called. An inventory that cannot be parsed ends in a FatalError.
TEST(GameDataTest, SmallLogosWithTheirDescriptions) {
    SceneTests::SceneTestWorld world;
    TestSupport::Picture picture(16, 8);
    world.WritePicture("logos/0_logo_small.png", picture);
    world.Write("logos/0_logo_small.xml",
                "<root><logo min_point='1 2' max_point='30 40' link='https://example.org/'/></root>");
    world.WritePicture("logos/1_logo_small.png", picture);
    // Without its link the area is not taken either.
    world.Write("logos/1_logo_small.xml", "<root><logo min_point='1 2' max_point='3 4'/></root>");
    TheGame::GameData data;
    ASSERT_EQ(data.GetLogoLinks().size(), 2u);
    const TheGame::LogoLink& first = *data.GetLogoLinks()[0];
    EXPECT_EQ(first.minPoint[0], 1.0f);
    EXPECT_EQ(first.minPoint[1], 2.0f);
    EXPECT_EQ(first.maxPoint[0], 30.0f);
    EXPECT_EQ(first.maxPoint[1], 40.0f);
    EXPECT_EQ(first.link, "https://example.org/");
    // The shader is looked up by the path with a backslash, though the picture was written with a
    // forward slash, and is the very material the link holds.
    EXPECT_EQ(data.GetShader("logos\\0_logo_small.png"), first.material);
    const TheGame::LogoLink& second = *data.GetLogoLinks()[1];
    // The corners keep -10000 instead of the 1 2 and 3 4 in the file, so an incomplete description
    // is dropped whole.
    EXPECT_EQ(second.minPoint[0], -10000.0f);
    EXPECT_EQ(second.maxPoint[1], -10000.0f);
    EXPECT_EQ(second.link, "");
}

TEST(GameDataTest, TheInventoryIsParsedByItsExtraStep) {
    SceneTests::SceneTestWorld world;
    world.Write("data/inventory/inventory.xml", "<items><lens shader='inventory/lens'/></items>");
    TheGame::GameData data;
    EXPECT_TRUE(data.GetLogoLinks().empty());
    // Step 7 is not the inventory's: it returns false and leaves the description null, whereas -1
    // does load it.
    EXPECT_FALSE(data.LoadExtra(7));
    EXPECT_EQ(data.GetInventoryDescription(), nullptr);
    EXPECT_TRUE(data.LoadExtra(-1));
    ASSERT_NE(data.GetInventoryDescription(), nullptr);
    EXPECT_NE(data.GetInventoryDescription()->GetChild("lens"), nullptr);
    data.MarkLoaded();
    EXPECT_TRUE(data.IsLoaded());
    EXPECT_EQ(data.GetProgress(), 1.0f);

    // The broken element is never closed, so the XML is malformed. A new keeper reads it, as the
    // first already holds its inventory.
    world.Write("data/inventory/inventory.xml", "<items><broken></items>");
    TheGame::GameData broken;
    EXPECT_THROW(broken.LoadExtra(-1), Kestrix::FatalError);
}

}  // namespace
