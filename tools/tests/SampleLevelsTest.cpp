// The generated level file through the game's level manager, and the
// inventory's pictures through the engine's texture table and loader.

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/TextureImage.h"
#include "engine/graphics/TextureInfoBox.h"
#include "game/shell/LevelManager.h"
#include "gametools/xml/XMLParser.h"
#include "tools/tests/SampleFilesTest.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kestrix;
using GameFramework::LevelLocation;
using GameTools::XMLNode;
using TestSupport::ScopedGlobal;

namespace {

class SampleLevels : public SampleTests::SampleFilesTest {
protected:
    // Matches part of a message anywhere in the history so far, so a test can look for a line
    // after the call that logged it.
    bool Logged(const std::wstring& text) const {
        for (const auto& message : log_.GetHistory())
            if (message->text.find(text) != std::wstring::npos) return true;
        return false;
    }
};

// Close-ups below a close-up count as the place's too.
size_t CountCloseUps(XMLNode<char>* node) {
    size_t count = 0;
    for (XMLNode<char>* child : GameFramework::ElementChildren(*node)) {
        EXPECT_TRUE(child->GetAttribute("scene_folder") && child->GetAttribute("scene_file")) << child->name;
        // One for the child itself plus those nested in it: a close-up holding two others adds 1 +
        // 2 = 3.
        count += 1 + CountCloseUps(child);
    }
    return count;
}

}  // namespace

TEST_F(SampleLevels, TheLevelFileLoadsWithBothChapters) {
    TheGame::LevelManager levels;
    levels.Load();
    EXPECT_TRUE(Logged(L"Level Manager: Found 2 stages with 6 levels..."));
    // An assertion, since the next lines index both stages.
    ASSERT_EQ(levels.stages.size(), 2u);
    EXPECT_EQ(levels.stages[0]->levelCount, 4);
    EXPECT_EQ(levels.stages[1]->levelCount, 2);

    // Locations are stage then level, both from zero: {1, 0} is the first level of the second
    // stage.
    EXPECT_EQ(levels.GetStartLevel(false), (LevelLocation{0, 0}));
    EXPECT_EQ(levels.GetStartLevel(true), (LevelLocation{1, 0}));
    EXPECT_EQ(levels.GetJumpToScene(0).value_or(""), "jx_dome");
    EXPECT_EQ(levels.GetJumpToScene(1).value_or(""), "qk_pond");
    EXPECT_EQ(levels.FindLevelByPlace("jx_loft"), (LevelLocation{0, 2}));
    EXPECT_EQ(levels.FindLevelByPlace("qk_pond"), (LevelLocation{1, 1}));

    size_t closeUps = 0, miniGames = 0;
    for (const auto& stage : levels.levels) {
        for (const auto& level : stage) {
            XMLNode<char>* node = level->node;
            const std::string place = node->GetAttribute("place");
            SCOPED_TRACE(place);
            EXPECT_TRUE(levels.HasPlace(place));
            EXPECT_STREQ(node->GetAttribute("scene_folder"), place.c_str());
            std::vector<std::string> lists;
            levels.GetLevelResources({level->stageIndex, level->levelIndex}, lists);
            // Stops the test before `lists[2]` could be read past the end.
            ASSERT_GE(lists.size(), 3u);
            EXPECT_EQ(lists[0], "data\\scenes\\common\\resources.xml");
            EXPECT_EQ(lists[2], "data\\scenes\\" + place + "\\resources.xml");
            // The loop below dereferences this child, so a level without one ends the test here;
            // an empty one passes and adds nothing.
            ASSERT_TRUE(node->GetChild("mini_games"));
            for (XMLNode<char>* game : GameFramework::ElementChildren(*node->GetChild("mini_games"))) {
                EXPECT_TRUE(game->GetAttribute("type")) << game->name;
                ++miniGames;
            }
            // Unlike `mini_games`, this child may be missing, and the level then adds no
            // close-ups.
            if (XMLNode<char>* subscreens = node->GetChild("subscreens")) closeUps += CountCloseUps(subscreens);
        }
    }
    // The same total as the places test reaches by building the scenes: 4 + 0 + 7 + 4 + 0 + 7.
    EXPECT_EQ(closeUps, 22u);
    EXPECT_EQ(miniGames, 21u);
}

TEST_F(SampleLevels, EveryInventoryPictureLoadsAtItsListedSize) {
    TextureInfoBox table;
    ScopedGlobal<TextureInfoBox> tableGlobal(&table);
    XMLNode<char>* parsed = nullptr;
    GameTools::XMLParser().ParseFile("data\\inventory\\resources.xml", parsed);
    // Takes over the parsed tree, so the raw node pointers gathered below stay good until the test
    // ends.
    std::unique_ptr<XMLNode<char>> resources(parsed);
    ASSERT_TRUE(resources);

    std::vector<std::string> textures;
    // A walk of the whole tree with its own stack instead of recursion. Nodes come out last child
    // first, which does no harm: the checks need the number of names and each name by itself, not
    // their order. A name listed twice counts twice.
    std::vector<XMLNode<char>*> open{resources.get()};
    while (!open.empty()) {
        XMLNode<char>* node = open.back();
        // Popped before the children are pushed, or the pop would drop the last child and leave
        // this node on the stack.
        open.pop_back();
        if (const char* texture = node->GetAttribute("texture_name")) textures.push_back(texture);
        for (XMLNode<char>* child : GameFramework::ElementChildren(*node)) open.push_back(child);
    }
    // An icon and a large view per item, the parts and the icons by
    // condition (the weather tokens' one for each set of them held).
    EXPECT_EQ(textures.size(), 45u);
    for (const std::string& name : textures) {
        SCOPED_TRACE(name);
        const TextureInfoEntry* entry = table.Find(name, nullptr, nullptr);
        // Ends the test at the first picture missing from the table, as `entry` is dereferenced
        // below; the trace names the picture.
        ASSERT_TRUE(entry);
        TextureImage picture(name, false, false);
        picture.Load();
        ASSERT_TRUE(picture.image);
        EXPECT_EQ(picture.width, entry->GetWidth());
        EXPECT_EQ(picture.bitsPerPixel, 32u);
    }

    // The pointer still holds the first tree, which `resources` owns. Left as it was, a parse that
    // set nothing would give that tree a second owner and have it deleted twice; cleared, it fails
    // the assertion below.
    parsed = nullptr;
    GameTools::XMLParser().ParseFile("data\\inventory\\inventory.xml", parsed);
    std::unique_ptr<XMLNode<char>> items(parsed);
    ASSERT_TRUE(items);
    // Direct children of the root alone are counted, not the nodes nested in them.
    EXPECT_EQ(items->children.size(), 12u);
}
