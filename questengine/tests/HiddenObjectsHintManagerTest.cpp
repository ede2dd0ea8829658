// Hints inside hidden-object play: the circles a hints file gives (a layer's
// centre and half its diagonal plus a margin, a point with its name, a
// radius that overrides), the records whose condition holds over the scene
// variables, and the faults that abort.

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "questengine/hints/HiddenObjectsHintManager.h"
#include "questengine/tests/QuestTestWorld.h"
#include "scenetools/layers/SceneEventManager.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace QuestEngine;
using QuestTests::AbortText;

namespace {

// The place's layer "box" is 100 x 50 at (20, 10), inside "frame" at (4, 2).
const char* const kPlace =
    "<scene><layers><frame position='4 2' size='200 100'><box size='100 50' position='20 10'/></frame>"
    "</layers><maps/></scene>";
// The second scene has an empty hints file, which shows that a scene without records still gets an
// entry of its own.
const char* const kCloseUp = "<scene><layers><lid size='8 8'/></layers><maps/></scene>";

// The positions are separated by a space in one place and by a comma in another, and both must
// parse. The second record also holds an unknown element and a point without a position.
const char* const kPlaceHints =
    "<hints>"
    "<h1 condition=\"key!='1'\"><layer name='frame/box'/><point position='512 384'/></h1>"
    "<h2 condition=\"key='1'\"><point position='10,-2.5' radius='30'/><layer name='frame/box' radius='12'/>"
    "<mark/><point/></h2>"
    "<h3 condition=\"unset=''\"><point position='1 2'/></h3>"
    "</hints>";

// Two scenes are loaded into the group before any hints are read, because layer targets are looked
// up in the group while the hints file loads.
class HiddenObjectsHintManagerTest : public ::testing::Test {
protected:
    HiddenObjectsHintManagerTest()
        : group(world.keeper.get(), world.textTool.get(), nullptr, &variables, &events) {
        world.Write("data/scenes/room/room.xml", kPlace);
        world.Write("data/scenes/drawer/drawer.xml", kCloseUp);
        // The last argument is the name by which a hints file entry refers to the scene, so both
        // must be spelled alike.
        group.AddScene("data\\scenes\\room\\room.xml", world.gui->GetMiddleLayer(), nullptr, nullptr, "room");
        group.AddScene("data\\scenes\\drawer\\drawer.xml", world.gui->GetMiddleLayer(), nullptr, nullptr, "drawer");
        world.Write("data/scenes/room/hints.xml", kPlaceHints);
        world.Write("data/scenes/drawer/hints.xml", "<hints/>");
    }

    // Tests of broken files pass their own list; the default covers both loaded scenes.
    std::unique_ptr<HiddenObjectsHintManager> Load(const std::vector<SceneHintsFile>& scenes = {
                                                       {"room", "data\\scenes\\room\\hints.xml"},
                                                       {"drawer", "data\\scenes\\drawer\\hints.xml"}}) {
        return std::make_unique<HiddenObjectsHintManager>(&variables, scenes, group);
    }

    // The selected records by their first target's name.
    std::string Selected(const HiddenObjectsHintManager& hints, const std::string& scene) {
        // The list starts with a null entry that the selection has to drop. If it only appended,
        // the loop below would dereference null.
        std::vector<const HintRecord*> records{nullptr};
        hints.SelectAvaliableHints(scene, records);
        std::string names;
        // The records are told apart by their conditions, each in brackets, so the text shows both
        // the choice and the order.
        for (const HintRecord* record : records) names += "[" + record->condition + "]";
        return names;
    }

    SceneTests::SceneTestWorld world;
    SceneTools::SceneVariableManager variables;
    SceneTools::SceneEventManager events;
    // Declared last because it is built from pointers to the members above: it is constructed
    // after them and destroyed before them.
    SceneTools::ScenePlayersGroup group;
};

}  // namespace

TEST_F(HiddenObjectsHintManagerTest, CirclesFromLayersAndPoints) {
    auto hints = Load();
    ASSERT_EQ(hints->GetHints().size(), 2u);
    const std::vector<HintRecord>& room = hints->GetHints().at("room");
    ASSERT_EQ(room.size(), 3u);
    EXPECT_TRUE(hints->GetHints().at("drawer").empty());

    // For the box the centre is 4 + 20 + 50 = 74 across and 2 + 10 + 25 = 37 down. A radius
    // attribute replaces the computed one together with its margin, so 12 stays 12. A point
    // without a radius gets 0, and its name is its position with four decimals. The unknown
    // element and the empty point still take a place in the list, with zeros and no name.
    const struct {
        size_t record, target;
        float x, y, radius;
        const char* name;
    } expected[] = {
        // The frame's (4, 2), the box's (20, 10), half of 100 x 50.
        {0, 0, 74.0f, 37.0f, 0.5f * std::sqrt(100.0f * 100.0f + 50.0f * 50.0f) + 10.0f, "frame/box"},
        {0, 1, 512.0f, 384.0f, 0.0f, "512.0000 384.0000"},
        {1, 0, 10.0f, -2.5f, 30.0f, "10.0000 -2.5000"},
        {1, 1, 74.0f, 37.0f, 12.0f, "frame/box"},
        {1, 2, 0.0f, 0.0f, 0.0f, ""},
        {1, 3, 0.0f, 0.0f, 0.0f, ""},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(std::to_string(e.record) + "/" + std::to_string(e.target));
        // Stops the test before an index past the targets is read.
        ASSERT_LT(e.target, room[e.record].targets.size());
        const HintTarget& target = room[e.record].targets[e.target];
        EXPECT_FLOAT_EQ(target.position.x, e.x);
        EXPECT_FLOAT_EQ(target.position.y, e.y);
        EXPECT_FLOAT_EQ(target.radius, e.radius);
        EXPECT_EQ(target.name, e.name);
    }
    // Checks the formula against a plain number: half the diagonal is 55.9017, plus 10.
    EXPECT_NEAR(room[0].targets[0].radius, 65.9017f, 1e-4f);
    EXPECT_EQ(room[1].targets.size(), 4u);
}

TEST_F(HiddenObjectsHintManagerTest, RecordsWhoseConditionHoldsNowInFileOrder) {
    auto hints = Load();
    // An unset variable reads as the empty text.
    EXPECT_EQ(Selected(*hints, "room"), "[key!='1'][unset='']");
    // Setting "key" turns the first condition off and the second on; giving "unset" a text ends
    // the third.
    variables.SetVar("key", "1");
    variables.SetVar("unset", "x");
    EXPECT_EQ(Selected(*hints, "room"), "[key='1']");
    // A known scene without records gives an empty selection, while an unknown scene name aborts.
    EXPECT_EQ(Selected(*hints, "drawer"), "");
    EXPECT_EQ(AbortText([&] { Selected(*hints, "cellar"); }),
              L"HiddenObjectsHintManager::SelectAvaliableHints: Cannot find scene 'cellar'!");
}

TEST_F(HiddenObjectsHintManagerTest, AFaultyHintsFileAborts) {
    // An empty condition is accepted, only a missing one aborts, so the later rows get as far as
    // their layer. The last row fails because "box" lies inside "frame" and needs the full path
    // "frame/box".
    const struct {
        const char* file;
        const wchar_t* text;
    } cases[] = {
        {"<hints><h><point/></h></hints>", L"Cannot find condition attribute!"},
        {"<hints><h condition=''><layer/></h></hints>", L"layer node does not contain attribute with name of layer!"},
        {"<hints><h condition=''><layer name=''/></h></hints>",
         L"layer node does not contain attribute with name of layer!"},
        {"<hints><h condition=''><layer name='box'/></h></hints>", L"Cannot find layer 'box'!"},
    };
    for (const auto& c : cases) {
        // The same file is rewritten for each case, and every load reads it afresh.
        world.Write("data/scenes/room/broken.xml", c.file);
        EXPECT_EQ(AbortText([&] { Load({{"room", "data\\scenes\\room\\broken.xml"}}); }),
                  std::wstring(L"Error in hints.xml file 'data/scenes/room/broken.xml': ") + c.text);
    }
    // A scene whose description names no hints file cannot be read.
    EXPECT_NE(AbortText([&] { Load({{"room", ""}}); }), L"(no abort)");
    // Layer targets need the scene in the group.
    world.Write("data/scenes/room/broken.xml", "<hints><h condition=''><layer name='frame/box'/></h></hints>");
    // The path "frame/box" does exist in "room", but the file is loaded for "hall", which the
    // group does not hold, so the lookup fails like that of a missing layer.
    EXPECT_EQ(AbortText([&] { Load({{"hall", "data\\scenes\\room\\broken.xml"}}); }),
              L"Error in hints.xml file 'data/scenes/room/broken.xml': Cannot find layer 'frame/box'!");
}
