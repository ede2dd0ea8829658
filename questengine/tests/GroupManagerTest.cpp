// Hidden-object groups over items files written by the tests: the groups'
// order and properties, the titles for each count of remaining objects, the
// layers of waiting groups switched off (a shared one stays on), the
// tutorial group's place and the order and found flags a save brings back.

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUIWindow.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/SceneInfo.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QuestEngine::Group;
using QuestEngine::GroupManager;
using QuestEngine::SceneInfo;

namespace {

// Each test writes its own items file into the scene world and reads it through a manager. The
// managers are locals of the test body, so they are gone before the world whose text tool they
// hold by raw pointer.
class GroupManagerTest : public ::testing::Test {
protected:
    // The scene name serves twice: it picks the folder of the items file and is handed to the
    // manager, whose titles are stored under that name. A second call with the same scene writes
    // to the same path.
    std::unique_ptr<GroupManager> Groups(const std::string& items, const std::string& scene = "kitchen") {
        const std::string path = world.Write("data/scenes/" + scene + "/items.xml", items);
        return std::make_unique<GroupManager>(path, world.textTool.get(), scene);
    }

    // Groups g0, g1, ... of one object each (o0, o1, ...), in that order.
    std::unique_ptr<GroupManager> NumberedGroups(int count) {
        std::string items = "<items>";
        // A count of 2 gives o0 in g0 and o1 in g1, so a group's number is also its starting
        // index.
        for (int i = 0; i < count; ++i)
            items += "<o" + std::to_string(i) + " group='g" + std::to_string(i) + "'/>";
        return Groups(items + "</items>");
    }

    // Copies the names, so a list taken before a reordering can be compared with one taken after
    // it.
    static std::vector<std::string> Order(const GroupManager& groups) {
        std::vector<std::string> names;
        for (const auto& group : groups.GetGroups()) names.push_back(group->name);
        return names;
    }

    // The body starts at the scene level: the scene, then the group, then an element such as _2
    // for two objects left.
    void Texts(const std::string& body) {
        world.Write("data/texts/groups.xml", "<texts language='english'><gameplay><ho_items>" + body +
                                                 "</ho_items></gameplay></texts>");
        world.textTool->LoadTexts("data\\texts\\groups.xml");
    }

    SceneTests::SceneTestWorld world;
};

TEST_F(GroupManagerTest, TheItemsFileGivesGroupsInTheOrderTheyAreFirstNamed) {
    auto groups = Groups(
        "<items default_color='0.5 0.25' single_group_mode='2'>"
        "  <cup group='dishes' layer_full_name='shelf/cup' hint_position='10 20' silhouette_name='cup_s'"
        "       color='1 0 0 1' group_font='big'><a layer='shelf/cup'/><b/></cup>"
        "  <key group='metal' color='0 1'/>"
        "  <cup group='dishes' color='0 0 1 1' layer_full_name='other'><c layer='shelf/cup2'/></cup>"
        "  <plate group='dishes' revert_color_condition='_dim'/>"
        "  <key group='spare'/>"
        "</items>");
    // The first cup creates "dishes", the first key "metal" and the last key "spare". The second
    // cup and the plate join "dishes" without moving it.
    EXPECT_EQ(Order(*groups), (std::vector<std::string>{"dishes", "metal", "spare"}));
    // Missing colour components are zero, not the default's.
    EXPECT_FLOAT_EQ(groups->defaultColor.r, 0.5f);
    EXPECT_FLOAT_EQ(groups->defaultColor.g, 0.25f);
    EXPECT_FLOAT_EQ(groups->defaultColor.a, 0.0f);
    // The attribute is '2' here, so the mode is not tied to the value 1.
    EXPECT_TRUE(groups->singleGroupMode);

    Group* dishes = groups->GetGroups()[0].get();
    // The second "cup" adds no object but still sets the colour and a layer;
    // a child without "layer" adds none.
    ASSERT_EQ(dishes->GetItems().size(), 2u);
    // The first cup's path stays; the second cup's layer_full_name "other" is ignored because the
    // object already exists.
    EXPECT_EQ(dishes->GetItems()[0]->layerFullName, "shelf/cup");
    EXPECT_FLOAT_EQ(dishes->GetItems()[0]->hintPosition.y, 20.0f);
    EXPECT_EQ(dishes->GetItems()[0]->silhouetteName, "cup_s");
    // The last colour given in the group wins: '0 0 1 1' from the second cup replaces '1 0 0 1'
    // from the first.
    EXPECT_FLOAT_EQ(dishes->color.b, 1.0f);
    EXPECT_FLOAT_EQ(dishes->color.r, 0.0f);
    // Later elements of the group that lack group_font leave the earlier font in place.
    EXPECT_EQ(dishes->font, "big");
    EXPECT_EQ(dishes->revertVariable, "_dim");
    EXPECT_EQ(dishes->GetLayers(), (std::vector<std::string>{"shelf/cup", "shelf/cup2"}));
    // A group without a colour keeps -1 in red. It does not take the file's default, which each
    // group carries separately in defaultColor.
    EXPECT_FLOAT_EQ(groups->GetGroups()[2]->color.r, -1.0f);
    EXPECT_FLOAT_EQ(dishes->defaultColor.r, 0.5f);

    // The same object in two groups: the first group in the current order answers.
    EXPECT_EQ(groups->FindGroupOfItem("key")->name, "metal");
    // With only three groups there is no eleventh place, so nothing moves and "spare" is still at
    // index 2 on the next line.
    groups->PlaceTutorialGroup("spare");
    Group* spare = groups->GetGroups()[2].get();
    // The manager's lookup marks the key in "metal". The key in "spare" is an object of its own
    // and stays unfound, which leaves "dishes" and "spare" open.
    groups->FindItem("key")->found = true;
    EXPECT_FALSE(spare->FindItem("key")->found);
    EXPECT_EQ(groups->CountOpenGroups(), 2);
    EXPECT_EQ(groups->GetFirstOpenGroup()->name, "dishes");
    EXPECT_EQ(groups->FindItem("nothing"), nullptr);

    // An empty path gives a manager without groups, whereas a path to a missing file aborts.
    GroupManager none("", world.textTool.get(), "kitchen");
    EXPECT_EQ(none.CountOpenGroups(), 0);
    EXPECT_EQ(none.GetFirstOpenGroup(), nullptr);

    // Open or not agrees with the count however the objects are found: the
    // last first, so that the first unfound one moves along.
    for (const auto& group : groups->GetGroups()) {
        const auto& items = group->GetItems();
        // The index is compared before it is lowered, so the body sees size - 1 down to 0 and the
        // unsigned value is never used after it wraps.
        for (size_t i = items.size(); i-- > 0;) {
            EXPECT_EQ(group->HasUnfound(), group->CountUnfound() > 0) << group->name << " " << i;
            items[i]->found = true;
        }
        EXPECT_FALSE(group->HasUnfound()) << group->name;
    }
    EXPECT_EQ(groups->CountOpenGroups(), 0);
}

TEST_F(GroupManagerTest, AnUnreadableItemsFileOrAnObjectWithoutGroupAborts) {
    // Both aborts come out of the constructor, so no half-read manager reaches the caller.
    EXPECT_THROW(GroupManager("data\\scenes\\none\\items.xml", world.textTool.get(), "none"), Kestrix::FatalError);
    EXPECT_THROW(Groups("<items><cup group='a'/><plate/></items>"), Kestrix::FatalError);
    EXPECT_TRUE(world.Logged(Kestrix::MessageFatal, L"Group attribute not found in data/scenes/kitchen/items.xml file!"));
}

TEST_F(GroupManagerTest, TheTitleNamesTheRemainingCountOrFallsBackToTheFirstText) {
    // The text for one object left is its own id, so it is shown without a count.
    Texts("<kitchen><cups><_1 t='Cup'/><_2 t='Two cups'/></cups><keys><_1 t='Key'/><_0 t='No keys'/></keys>"
          "<lamp><_1 t='Lamp'/></lamp></kitchen>");
    auto groups = Groups(
        "<items><c1 group='cups'/><c2 group='cups'/><c3 group='cups'/>"
        "<k1 group='keys'/><k2 group='keys'/><l1 group='lamp'/></items>");
    // The rows build on each other: each one marks at most one more object and nothing is reset,
    // so their order matters. With three cups, three left has no _3 and becomes "Cup x3", then _2
    // and _1 answer. With none left and no _0, the first text returns with the group's full count,
    // again "Cup x3". The keys do have a _0, and the lamp's full count of one shows no number.
    const struct {
        const char* found;
        const char* group;
        const wchar_t* title;
    } cases[] = {
        {"", "cups", L"Cup x3"},      {"c1", "cups", L"Two cups"},      {"c2", "cups", L"Cup"},
        {"c3", "cups", L"Cup x3"},    {"", "keys", L"Key x2"},          {"k1", "keys", L"Key"},
        {"k2", "keys", L"No keys"},   {"", "lamp", L"Lamp"},            {"l1", "lamp", L"Lamp"},
    };
    for (const auto& c : cases) {
        if (*c.found) groups->FindItem(c.found)->found = true;
        // Reaches the group through its first object: "cups" gives "c1". This works after c1 is
        // found too, since the lookup does not depend on the found flag.
        Group* group = groups->FindGroupOfItem(std::string(c.group).substr(0, 1) + "1");
        EXPECT_EQ(group->GetCounterText(), c.title) << c.group << " after " << c.found;
    }
}

TEST_F(GroupManagerTest, AWaitingGroupSwitchesItsLayersOffExceptThoseAShownGroupStandsOn) {
    auto scene = world.MakeScene(
        "<s><layers><cup size='4 4'/><plate size='4 4'/><shared size='4 4'/></layers><maps/></s>");
    // The layer "missing" is not in the scene; updating the states must pass over it without
    // aborting.
    auto groups = Groups(
        "<items><cup group='A'><l layer='cup'/><l layer='shared'/><l layer='missing'/></cup>"
        "<plate group='B'><l layer='plate'/><l layer='shared'/></plate></items>");
    Group* a = groups->GetGroups()[0].get();
    Group* b = groups->GetGroups()[1].get();
    auto enabled = [&](const char* path) { return scene->GetLayer(path)->GetHoverWindow()->enabled; };
    // The layers keep their state from one step to the next. In step 1 A is hidden and "shared"
    // stays on for B; in step 2 B is hidden as well and everything is off; in step 3 A returns and
    // brings back "cup" and "shared" but not "plate".
    const struct {
        bool aHidden, aChanged, bHidden, bChanged;
        bool result, cup, plate, shared;
    } steps[] = {
        // Nothing changed: nothing happens, however the flags stand.
        {true, false, false, false, false, true, true, true},
        {true, true, false, true, true, false, true, true},
        {true, false, true, true, true, false, false, false},
        {false, true, true, false, true, true, false, true},
        {false, false, false, true, true, true, true, true},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& s = steps[i];
        a->hidden = s.aHidden;
        a->changed = s.aChanged;
        b->hidden = s.bHidden;
        b->changed = s.bChanged;
        EXPECT_EQ(groups->UpdateLayerStates(*scene), s.result) << "step " << i;
        EXPECT_EQ(enabled("cup"), s.cup) << "step " << i;
        EXPECT_EQ(enabled("plate"), s.plate) << "step " << i;
        EXPECT_EQ(enabled("shared"), s.shared) << "step " << i;
        // The update consumes the changed flags of both groups, so a caller must set them again
        // for the next change to take effect.
        EXPECT_FALSE(a->changed || b->changed) << "step " << i;
    }
}

TEST_F(GroupManagerTest, TheTutorialGroupTakesTheEleventhPlaceOnlyInALongerList) {
    // The eleventh place is index 10, so a list of exactly eleven already has it. In the first row
    // g3 goes to index 10 and g10 to index 3; with ten groups g3 stays where it was.
    const struct {
        int count;
        const char* tutorial;
        int at;  // where the group stands afterwards
        const char* eleventh;
    } cases[] = {{12, "g3", 10, "g3"}, {12, "g11", 10, "g11"}, {11, "g10", 10, "g10"},
                 {11, "g0", 10, "g0"}, {10, "g3", 3, nullptr},  {12, "none", -1, "g10"}};
    for (const auto& c : cases) {
        auto groups = NumberedGroups(c.count);
        const std::vector<std::string> before = Order(*groups);
        groups->PlaceTutorialGroup(c.tutorial);
        const std::vector<std::string> after = Order(*groups);
        // A negative place marks a tutorial name that is not in the list, which must not be used
        // as an index.
        if (c.at >= 0) {
            EXPECT_EQ(after[size_t(c.at)], c.tutorial) << c.count << " " << c.tutorial;
        }
        // Null stands for the list of ten, where reading index 10 would run past the end.
        if (c.eleventh) {
            EXPECT_EQ(after[10], c.eleventh) << c.count << " " << c.tutorial;
        }
        // Only the two places swapped.
        size_t differing = 0;
        // Each comparison adds 0 or 1, so a swap gives 2 and an untouched list 0. Moving g0 to
        // index 10 by shifting the others would give 11.
        for (size_t i = 0; i < before.size(); ++i) differing += before[i] != after[i];
        EXPECT_LE(differing, 2u) << c.count << " " << c.tutorial;
    }
}

TEST_F(GroupManagerTest, ASavedRecordBringsBackTheOrderAndTheFoundObjects) {
    auto groups = Groups(
        "<items><a1 group='A'/><a2 group='A'/><b1 group='B'/><c1 group='C'/><d1 group='D'/></items>");
    SceneInfo saved;
    saved.groupNames = {"C", "A", "gone", "B", "D", "E", "F"};
    saved.items = {{"a2", true}, {"c1", true}, {"ghost", true}, {"b1", false}};
    groups->FindItem("b1")->found = true;
    // Each saved name is swapped into its own index. From A B C D, "C" at 0 gives C B A D, "A" at
    // 1 gives C A B D, and "B" at 3 gives C A D B. "D" at 4 is already past the end.
    groups->RestoreFromSceneInfo(saved);
    // "gone" swaps nothing at its place; names past the list's end change nothing.
    EXPECT_EQ(Order(*groups), (std::vector<std::string>{"C", "A", "D", "B"}));
    EXPECT_TRUE(groups->FindItem("a2")->found);
    EXPECT_TRUE(groups->FindItem("c1")->found);
    EXPECT_FALSE(groups->FindItem("a1")->found);
    // A saved "not found" never clears a flag.
    EXPECT_TRUE(groups->FindItem("b1")->found);

    // The record starts with stale entries to show that saving replaces both lists and does not
    // append to them.
    SceneInfo written;
    written.groupNames = {"stale"};
    written.items = {{"stale", true}};
    groups->SaveToSceneInfo(written);
    EXPECT_EQ(written.groupNames, (std::vector<std::string>{"C", "A", "D", "B"}));
    ASSERT_EQ(written.items.size(), 5u);
    // Objects are written group by group in the current order, and within a group in file order.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"c1", true}, {"a1", false}, {"a2", true}, {"d1", false}, {"b1", true}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(written.items[i].name, expected[i].first);
        EXPECT_EQ(written.items[i].found, expected[i].second) << expected[i].first;
    }
    // The written record restores the same order into a fresh manager.
    auto fresh = Groups("<items><a1 group='A'/><a2 group='A'/><b1 group='B'/><c1 group='C'/><d1 group='D'/></items>");
    fresh->RestoreFromSceneInfo(written);
    EXPECT_EQ(Order(*fresh), written.groupNames);
    // Only A, through a1, and D still have something to find.
    EXPECT_EQ(fresh->CountOpenGroups(), 2);
}

}  // namespace
