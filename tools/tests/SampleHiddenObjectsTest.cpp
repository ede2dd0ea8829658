// Both hidden-object places of the sample data built as their level builds
// them: the items file's groups stand on layers of the place's scene, which
// are frames of the masked object pack (hit on the object, missed beside
// it, a frame stored rotated shown upright), their titles are in the texts,
// and every hints file of the place's scenes resolves to layers of its
// scene, offering a hint for exactly what is still to do.

#include "SampleLevelWorld.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/hints/HiddenObjectsHintManager.h"
#include "questengine/objects/Group.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/Item.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace SampleSceneTests;
using QuestEngine::GroupManager;
using QuestEngine::HintRecord;
using QuestEngine::HiddenObjectsHintManager;
using QuestEngine::SceneHintsFile;
using Kestrix::Vector2;

namespace {

struct HiddenObjectPlace {
    const char* name;
    size_t groups;
    size_t objects;
    bool singleGroupMode;
};

const HiddenObjectPlace kPlaces[] = {
    {"jx_parlour", 12, 14, false},
    {"qk_glasshouse", 12, 12, false},
};

// The hints files the level names for the place and each close-up.
std::vector<SceneHintsFile> HintsFiles(GameTools::XMLNode<char>* level) {
    std::vector<SceneHintsFile> files;
    const std::string folder = "data\\scenes\\" + std::string(level->GetAttribute("scene_folder")) + "\\";
    EXPECT_TRUE(level->GetAttribute("hints_file"));
    files.push_back({level->GetAttribute("place"), folder + level->GetAttribute("hints_file")});
    GameTools::XMLNode<char>* subscreens = level->GetChild("subscreens");
    for (size_t i = 0; subscreens && i < subscreens->children.size(); ++i) {
        GameTools::XMLNode<char>* closeUp = subscreens->GetChildAt(i);
        EXPECT_TRUE(closeUp->GetAttribute("hints_file")) << closeUp->name;
        if (closeUp->GetAttribute("hints_file"))
            files.push_back({closeUp->name, folder + closeUp->GetAttribute("hints_file")});
    }
    return files;
}

std::set<std::string> Offered(const HiddenObjectsHintManager& hints, const std::string& scene) {
    std::vector<const HintRecord*> records;
    hints.SelectAvaliableHints(scene, records);
    std::set<std::string> targets;
    for (const HintRecord* record : records)
        for (const auto& target : record->targets) targets.insert(target.name);
    return targets;
}

}  // namespace

// Each place on a level keeper of its own, as the game builds a level.
class SampleHiddenObjects : public ::testing::Test {};

TEST_F(SampleHiddenObjects, GroupsStandOnMaskedPackLayersWithTheirTitles) {
    for (const HiddenObjectPlace& expected : kPlaces) {
        SCOPED_TRACE(expected.name);
        SampleSceneWorld world{ModelTests::Device::Recording};
        SampleLevelPlace level(world, expected.name);
        ASSERT_TRUE(level.place);
        const std::string items = "data\\scenes\\" + std::string(expected.name) + "\\" +
                                  level.level->GetAttribute("items_file");
        GroupManager groups(items, world.textTool.get(), expected.name);
        EXPECT_EQ(groups.GetGroups().size(), expected.groups);
        EXPECT_EQ(groups.singleGroupMode, expected.singleGroupMode);
        size_t objects = 0;
        for (const auto& group : groups.GetGroups()) {
            SCOPED_TRACE(group->name);
            const std::wstring title = group->GetCounterText();
            EXPECT_FALSE(title.empty() || title == L"***") << Kestrix::ToNarrow(title);
            ASSERT_FALSE(group->GetLayers().empty());
            for (const std::string& path : group->GetLayers())
                EXPECT_TRUE(level.place->GetLayerContainer()->FindLayer("", path)) << path;
            for (const auto& item : group->GetItems()) {
                ++objects;
                SceneTools::SceneLayer* layer = level.place->GetLayer(item->name);
                ASSERT_TRUE(layer && layer->GetSprite()) << item->name;
                const GameTools::Sprite2D& sprite = *layer->GetSprite();
                ASSERT_TRUE(sprite.GetTexturePack()) << item->name;
                // Shown upright at its picture's size (the quill is stored
                // turned in the atlas), hit in its middle, not in a corner.
                const Vector2 at = sprite.GetScreenPosition();
                const Vector2 size = sprite.GetControl()->GetSize();
                if (item->name == "quill") {
                    EXPECT_EQ(size.x, 128.0f);
                }
                EXPECT_GE(size.y, 32.0f) << item->name;
                EXPECT_TRUE(sprite.HitTest(at + size * 0.5f)) << item->name;
                EXPECT_FALSE(sprite.HitTest(at + Vector2(1.5f, 1.5f))) << item->name;
                EXPECT_FALSE(sprite.HitTest(at + size - Vector2(1.5f, 1.5f))) << item->name;
            }
        }
        EXPECT_EQ(objects, expected.objects);
        // Groups take turns in the list; a found object counts down its
        // group's title.
        if (QuestEngine::Group* buttons = groups.FindGroupOfItem("button_1")) {
            EXPECT_EQ(buttons->GetCounterText(), L"Three buttons");
            groups.FindItem("button_2")->found = true;
            EXPECT_EQ(buttons->GetCounterText(), L"2 buttons left");
            groups.FindItem("button_1")->found = true;
            EXPECT_EQ(buttons->GetCounterText(), L"1 button left");
            groups.FindItem("button_3")->found = true;
            EXPECT_EQ(buttons->GetCounterText(), L"Three buttons");
        }
        EXPECT_EQ(world.Complaints(), "");
    }
}

TEST_F(SampleHiddenObjects, EveryHintsFileResolvesAndOffersWhatIsLeftToDo) {
    for (const HiddenObjectPlace& expected : kPlaces) {
        SCOPED_TRACE(expected.name);
        SampleSceneWorld world{ModelTests::Device::Recording};
        SampleLevelPlace level(world, expected.name);
        const std::vector<SceneHintsFile> files = HintsFiles(level.level);
        ASSERT_EQ(files.size(), 1u);
        HiddenObjectsHintManager hints(&level.variables, files, *level.group);

        const std::string place = expected.name;
        GroupManager groups(std::string("data\\scenes\\") + expected.name + "\\items.xml", world.textTool.get(),
                            place);
        std::set<std::string> objects;
        for (const auto& group : groups.GetGroups())
            for (const auto& item : group->GetItems()) objects.insert(item->name);
        // A hint for every object, each circle round its layer, and the room
        // as a whole: a search place holds its search alone.
        std::set<std::string> offered = Offered(hints, place);
        const std::string room = "512.0000 384.0000";
        std::set<std::string> wanted = objects;
        wanted.insert(room);
        EXPECT_EQ(offered, wanted);
        for (const auto& record : hints.GetHints().at(place))
            for (const auto& target : record.targets) {
                if (target.name == room) continue;
                const SceneTools::SceneLayer* layer = level.place->GetLayer(target.name);
                ASSERT_TRUE(layer) << target.name;
                const Vector2 size = layer->GetWindow()->GetSize();
                const Vector2 centre = layer->GetSprite()->GetScreenPosition() + size * 0.5f;
                EXPECT_FLOAT_EQ(target.position.x, centre.x) << target.name;
                EXPECT_FLOAT_EQ(target.position.y, centre.y) << target.name;
                EXPECT_GT(target.radius, 0.5f * std::sqrt(size.x * size.x + size.y * size.y)) << target.name;
            }

        // Found objects drop out, so does the room once the search is done.
        const std::string first = *objects.begin();
        level.variables.SetVar("_collected-" + place + "-" + first, "1");
        offered = Offered(hints, place);
        EXPECT_FALSE(offered.count(first));
        EXPECT_EQ(offered.size(), wanted.size() - 1);
        for (const std::string& object : objects) level.variables.SetVar("_collected-" + place + "-" + object, "1");
        level.variables.SetVar("_hidden_completed-" + place, "1");
        EXPECT_TRUE(Offered(hints, place).empty());
        EXPECT_EQ(world.Complaints(), "");
    }
}
