// A level's location and close-ups as the level file describes them: the
// paths built from the scene folder, the close-ups by element name, and the
// attributes without which a level cannot be described.

#include "gametools/xml/XMLParser.h"
#include "questengine/locations/LocationInfo.h"
#include "questengine/tests/QuestTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace QuestEngine;

namespace {

// Builds locations from XML text that goes through a real file and the real parser, with the
// fixture owning the parsed tree.
class LocationInfoTest : public ::testing::Test {
protected:
    GameTools::XMLNode<char>* Parse(const std::string& text) {
        world.engine.Write("levels.xml", text);
        GameTools::XMLNode<char>* root = nullptr;
        GameTools::XMLParser().ParseFile("levels.xml", root);
        // Frees the tree of the previous call, so a node returned earlier must not be used after
        // the next Parse.
        tree.reset(root);
        return root;
    }

    QuestTests::QuestWorld world;
    std::unique_ptr<GameTools::XMLNode<char>> tree;
};

// The level leaves out glints_file and the door leaves out hints_file, so both optional paths are
// seen absent as well as built.
TEST_F(LocationInfoTest, PathsAreBuiltInTheSceneFolderAndCloseUpsNamedByTheirElements) {
    LocationInfo location(Parse(
        "<level place='porch' scene_folder='jx_porch' scene_file='porch.xml' hints_file='hints.xml' "
        "items_file='items.xml'>"
        "<subscreens><porch_sub_door scene_folder='jx_porch' scene_file='door.xml' glints_file='door_glints.xml'>"
        "<porch_sub_door_lock scene_folder='jx_porch' scene_file='lock.xml'/></porch_sub_door>"
        "<porch_sub_lamp scene_folder='jx_lamp' scene_file='lamp.xml'/></subscreens></level>"));
    EXPECT_EQ(location.GetPlace(), "porch");
    EXPECT_EQ(location.GetSceneFolder(), "jx_porch");
    EXPECT_EQ(location.GetSceneFilePath(), "data\\scenes\\jx_porch\\porch.xml");
    // An absent file name gives an empty path, not the bare scene folder.
    EXPECT_EQ(location.GetGlintsFilePath(), "");
    EXPECT_EQ(location.GetHintsFilePath(), "data\\scenes\\jx_porch\\hints.xml");
    EXPECT_EQ(location.GetItemsFilePath(), "data\\scenes\\jx_porch\\items.xml");
    // Asserted because the lines below index the list. The door and the lamp make two; the lock
    // inside the door is not counted.
    ASSERT_EQ(location.subscreens.size(), 2u);
    const SubscreenInfo& door = *location.subscreens[0];
    EXPECT_EQ(door.GetName(), "porch_sub_door");
    EXPECT_EQ(door.GetGlintsFilePath(), "data\\scenes\\jx_porch\\door_glints.xml");
    EXPECT_EQ(door.GetHintsFilePath(), "");
    // Nested close-ups are the level controller's to add.
    EXPECT_TRUE(door.subscreens.empty());
    // The lamp's path uses its own folder, jx_lamp, not the level's jx_porch.
    EXPECT_EQ(location.subscreens[1]->GetSceneFilePath(), "data\\scenes\\jx_lamp\\lamp.xml");
}

// Each row lacks exactly one attribute. In the last one the level itself is complete, so the
// message has to name the close-up's element, 'sub_a'.
TEST_F(LocationInfoTest, AMissingRequiredAttributeAbortsNamingItAndTheElement) {
    const struct {
        const char* level;
        const wchar_t* text;
    } cases[] = {
        {"<level place='p' scene_file='s.xml'/>", L"Level element 'level' has no attribute 'scene_folder'"},
        {"<level place='p' scene_folder='f'/>", L"Level element 'level' has no attribute 'scene_file'"},
        {"<level scene_folder='f' scene_file='s.xml'/>", L"Level element 'level' has no attribute 'place'"},
        {"<level place='p' scene_folder='f' scene_file='s.xml'><subscreens><sub_a scene_folder='f'/></subscreens>"
         "</level>",
         L"Level element 'sub_a' has no attribute 'scene_file'"},
    };
    for (const auto& c : cases) {
        // Parsed outside the lambda, so the text compared below comes from the LocationInfo
        // constructor and not from reading the file.
        GameTools::XMLNode<char>* level = Parse(c.level);
        EXPECT_EQ(QuestTests::AbortText([&] { LocationInfo location(level); }), c.text) << c.level;
    }
}

}  // namespace
