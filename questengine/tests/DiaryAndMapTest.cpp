// The diary and the travel map on small scenes written by the tests: clicks
// reaching "ON_CLICK_" functions named after the layer's path, open state and
// close requests through level variables, the diary's saved state; the map's
// slots, the enterable places ("1", "2", "0") and the work left with hints on
// and off, its titles on the scroll, and what it aborts with.

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/SceneStateStore.h"
#include "questengine/locations/TravelMap.h"
#include "questengine/tests/QuestTestWorld.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QuestEngine;
using QuestTests::AbortText;

namespace {

// A page with a button on it, and a cover beside them.
const char* const kDiaryScene =
    "<diary><layers><page size='30 30' position='0 0' cursor='book'><button size='10 10' position='5 5' "
    "cursor='hand'/></page><cover size='20 20' position='40 0'/></layers><maps/>"
    "<scripts><script file_name='diary.lua'/></scripts></diary>";
// Each function appends its own name and ';' to the level variable 'calls', so one string shows
// which functions ran, how often and in what order. There is deliberately no function for the page
// itself.
const char* const kDiaryScript =
    "local function count(scene, name)\n"
    "  scene:set_var('calls', scene:get_var('calls') .. name .. ';')\n"
    "end\n"
    "function ON_OPEN(scene) count(scene, 'open') end\n"
    "function ON_CLOSE(scene) count(scene, 'close') end\n"
    "function ON_CLICK_page___button(scene) count(scene, 'button') end\n"
    "function ON_CLICK_cover(scene) count(scene, 'cover') end\n";

// Takes the place of the profile: it records each request in order and, on loading, hands back
// whatever text the test put in `saved`. Saving writes nothing, so any variable seen after a save
// was set by the diary itself.
class RecordingStore : public SceneStateStore {
public:
    void SaveSceneState(SceneTools::ScenePlayer*, const std::string& name) override { calls.push_back("save " + name); }
    void LoadSceneState(SceneTools::ScenePlayer* player, const std::string& name) override {
        calls.push_back("load " + name);
        // The variable must carry the same prefix and name that the diary uses when saving, or a
        // load would leave the diary's open state unrestored.
        player->SetVar("_profile_diary_state_" + name, saved);
    }
    std::vector<std::string> calls;
    std::string saved;
};

class DiaryTest : public ::testing::Test {
public:
    DiaryTest() {
        world.Write("data/diary/diary.xml", kDiaryScene);
        world.Write("data/diary/diary.lua", kDiaryScript);
        diary = std::make_unique<Diary>(DiaryConfig{"diary", "data\\diary\\diary.xml", "sounds/open", "sounds/close"},
                                        world.gui->GetMiddleLayer(), world.textTool.get(), world.keeper.get(),
                                        nullptr, &variables);
    }

    // The cursor has to be set before this call, because the diary is updated once with the input
    // of the frame begun here.
    void Frame(bool blocked = false) {
        world.BeginFrame(0.1f);
        diary->Update(blocked, QuestTests::ThisFrame());
    }
    // A press at the point, then the button up away from everything.
    void Click(float x, float y, bool blocked = false) {
        world.Cursor(x, y, true, true);
        Frame(blocked);
        world.Cursor(-100.0f, -100.0f);
        Frame(blocked);
    }

    // The diary holds pointers into the world and to the variables, so it is declared after both
    // and is destroyed first.
    SceneTests::SceneTestWorld world;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<Diary> diary;
};

}  // namespace

// The same press on the button is tried while the diary is closed, open and blocked; only the
// open, unblocked one may reach the script.
TEST_F(DiaryTest, ClicksCallTheFunctionNamedAfterTheLayerOnlyWhileOpen) {
    EXPECT_EQ(Diary::ClickFunction("page/button"), "ON_CLICK_page___button");
    EXPECT_EQ(Diary::ClickFunction("a/b/c"), "ON_CLICK_a___b___c");
    Frame();
    EXPECT_EQ(variables.GetVar("_diary_state-diary"), "closed");
    Click(8, 8);
    EXPECT_EQ(variables.GetVar("calls"), "");

    diary->Open();
    // A second Open in a row must not run ON_OPEN again; the expected text below holds "open;"
    // once. The doubled Close checks the same for ON_CLOSE.
    diary->Open();
    Frame();
    EXPECT_EQ(variables.GetVar("_diary_state-diary"), "opened");
    // The button covers 5 to 15 on both axes, so (8, 8) hits it; the cover spans x 40 to 60 and y
    // 0 to 20, so (45, 5) hits that.
    Click(8, 8);
    Click(45, 5);
    // The page itself has no function: nothing is called.
    Click(25, 25);
    // The update is blocked here, so this press on the button adds nothing and "button;" stays
    // single in the result.
    Click(8, 8, true);
    diary->Close();
    diary->Close();
    Frame();
    EXPECT_EQ(variables.GetVar("calls"), "open;button;cover;close;");
    EXPECT_EQ(variables.GetVar("_diary_state-diary"), "closed");
}

TEST_F(DiaryTest, CursorCloseRequestAndSavedState) {
    world.Cursor(8, 8);
    Frame();
    EXPECT_EQ(diary->GetCursorName(), "hand");
    // (25, 25) is still on the 30 x 30 page but past the button's edge at 15, so the page's own
    // cursor takes over from the button's.
    world.Cursor(25, 25);
    Frame();
    EXPECT_EQ(diary->GetCursorName(), "book");

    // A close request lasts one update and empties the variable.
    variables.SetVar("_diary_close-diary", "now");
    Frame();
    EXPECT_TRUE(diary->IsCloseRequested());
    EXPECT_EQ(variables.GetVar("_diary_close-diary"), "");
    Frame();
    EXPECT_FALSE(diary->IsCloseRequested());

    RecordingStore profile;
    // An open diary is saved as "1" and a closed one as empty text, and loading reads the same two
    // values back.
    diary->Open();
    diary->SaveState(profile);
    EXPECT_EQ(variables.GetVar("_profile_diary_state_diary"), "1");
    EXPECT_EQ(variables.GetVar("_diary_saved_"), "1");
    diary->Close();
    diary->SaveState(profile);
    EXPECT_EQ(variables.GetVar("_profile_diary_state_diary"), "");

    profile.saved = "1";
    diary->LoadState(profile);
    EXPECT_TRUE(diary->IsOpen());
    profile.saved = "";
    diary->LoadState(profile);
    EXPECT_FALSE(diary->IsOpen());
    EXPECT_EQ(profile.calls, (std::vector<std::string>{"save diary", "save diary", "load diary", "load diary"}));
}

namespace {

// Three slots on the map: the porch and the hall open to each other, the
// attic only once the key quest is done.
std::string MapSlot(const std::string& key, float x) {
    // The key becomes the layer's name under root_container, and x places both the picture and the
    // title layer. MapSlot("b", 20) gives a picture covering x 20 to 30 and y 10 to 20, which the
    // hover test relies on.
    return "<" + key + "><slot><opened_picture size='10 10' position='" + std::to_string(x) +
           " 10'/><scene_name_label size='10 4' position='" + std::to_string(x) + " 30'/></slot></" + key + ">";
}
const char* const kMapScript =
    "function ON_OPEN(scene) scene:set_var('calls', scene:get_var('calls') .. 'open;') end\n"
    "function ON_CLOSE(scene) scene:set_var('calls', scene:get_var('calls') .. 'close;') end\n";
// The order here fixes each place's digit in the published texts: porch first, hall second, attic
// third. The element names a, b and c pick the layers, so they must match the keys given to
// MapSlot.
const char* const kSlots = "<slots><a name='porch'/><b name='hall'/><c name='attic'/></slots>";
// The key quest belongs to the porch and the final one to the hall, where it depends on the key;
// finishing the key therefore moves the work left from the first place to the second.
const char* const kQuests =
    "<q final_quest='fin'><porch_loc><key type='dialog' dialog='k' highlight_layer='lk'/></porch_loc>"
    "<hall_loc><fin type='dialog' dialog='f' highlight_layer='lf'><dependency><key/></dependency></fin></hall_loc>"
    "</q>";
// The only way into the attic is from the hall and carries the condition 'key', so the attic stays
// shut until that quest is done.
const char* const kNavigation =
    "<n start_location='porch_loc'><porch_loc map_location='porch'><hall_loc layer='to_hall'/></porch_loc>"
    "<hall_loc map_location='hall'><porch_loc layer='to_porch'/><attic_loc layer='up' condition='key'/></hall_loc>"
    "<attic_loc map_location='attic'><hall_loc layer='down'/></attic_loc></n>";

class TravelMapTest : public ::testing::Test {
public:
    TravelMapTest() {
        world.Write("data/map/scene.xml", "<map><layers><root_container>" + MapSlot("a", 0) + MapSlot("b", 20) +
                                              MapSlot("c", 40) + "</root_container></layers><maps/>"
                                              "<scripts><script file_name='map.lua'/></scripts></map>");
        world.Write("data/map/map.lua", kMapScript);
        world.Write("data/map/scenes_names.xml", kSlots);
        world.Write("data/hint_system/quest_jx.xml", kQuests);
        world.Write("data/hint_system/navigation_jx.xml", kNavigation);
        // The hint system is built from the two files written just above, so they have to be on
        // disk first.
        hints = std::make_unique<HintSystem>(&variables, "data\\hint_system\\quest_jx.xml",
                                             "data\\hint_system\\navigation_jx.xml");
        // The scroll: 40 frames of unrolling.
        auto* scroll = new Kestrix::Model();
        scroll->flags = Kestrix::Model::MorphAnimated;
        scroll->animationControl = std::make_unique<Kestrix::AnimationControl>(40);
        world.keeper->AddModel("map/scroll", scroll);
    }

    // Builds a map from the files as they are now, which lets a test rewrite them beforehand. The
    // map gets a bare pointer to the hint system, so `hints` must not be replaced while a map made
    // here is still in use.
    std::unique_ptr<TravelMap> Make(bool bonus = false) {
        return std::make_unique<TravelMap>(world.keeper.get(), nullptr, bonus, world.textTool.get(), hints.get(),
                                           hintsEnabled, &variables, world.gui->GetMiddleLayer());
    }
    void Frame(TravelMap& map, bool blocked = false) {
        world.BeginFrame(0.1f);
        map.Update(blocked, QuestTests::ThisFrame());
    }
    // The found quest is used unchecked, so the name must be one from kQuests.
    void Done(const std::string& quest) { hints->GetQuestGraph()->FindQuest(quest)->SetDone(true); }

    SceneTests::SceneTestWorld world;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<HintSystem> hints;
    bool hintsEnabled = true;
};

}  // namespace

// Each text holds one digit per slot. For `enterable`, 1 is open now, 0 never was, and 2 was open
// before but is locked now: with "001" stored and the key not done, the porch and hall give 1 and
// the attic 2, so "112".
TEST_F(TravelMapTest, EnterablePlacesAndWorkLeftFromTheGraphs) {
    const struct {
        const char* name;
        const char* place;
        const char* previous;
        std::vector<const char*> done;
        bool hints;
        const char* enterable;
        const char* active;
        // Counted from one in slot order, so the hall, second in the list, is "2".
        const char* current;
    } cases[] = {
        {"from the porch: the attic is locked", "porch_loc", "", {}, true, "110", "100", "1"},
        {"the final quest waits for the key", "hall_loc", "", {}, true, "110", "100", "2"},
        {"the key opens the attic and the hall's work", "hall_loc", "", {"key"}, true, "111", "010", "2"},
        {"once enterable, a place locked now is 2", "porch_loc", "001", {}, true, "112", "100", "1"},
        {"2 stays 2", "porch_loc", "222", {}, true, "112", "100", "1"},
        {"a short text: the missing places were never enterable", "porch_loc", "1", {}, true, "110", "100", "1"},
        {"hints off: no work anywhere", "hall_loc", "", {"key"}, false, "111", "000", "2"},
    };
    for (const auto& c : cases) {
        // Variables and quest progress start afresh for each case; a key left done by an earlier
        // case would open the attic in the next.
        variables.Clear();
        hints = std::make_unique<HintSystem>(&variables, "data\\hint_system\\quest_jx.xml",
                                             "data\\hint_system\\navigation_jx.xml");
        for (const char* quest : c.done) Done(quest);
        hintsEnabled = c.hints;
        auto map = Make();
        variables.SetVar("_current_place", c.place);
        // The earlier text must be in place before Open, which merges it with what the graphs
        // allow now and writes the result back to the same variable.
        variables.SetVar(TravelMap::kEnterable, c.previous);
        map->Open();
        EXPECT_EQ(variables.GetVar(TravelMap::kEnterable), c.enterable) << c.name;
        EXPECT_EQ(variables.GetVar("_engine_map_availabled_scenes"), c.enterable) << c.name;
        EXPECT_EQ(variables.GetVar("_engine_map_active_quests"), c.active) << c.name;
        EXPECT_EQ(variables.GetVar("_engine_map_current_place"), c.current) << c.name;
    }
}

TEST_F(TravelMapTest, OpeningClosingAndTheCloseButton) {
    auto map = Make();
    EXPECT_EQ(map->GetPlaceNames(), (std::vector<std::string>{"porch", "hall", "attic"}));
    EXPECT_EQ(variables.GetVar("_map_state"), "closed");
    variables.SetVar("_current_place", "porch_loc");
    map->Open();
    map->Open();
    EXPECT_EQ(variables.GetVar("_map_state"), "opened");
    map->Close();
    map->Close();
    EXPECT_EQ(variables.GetVar("_map_state"), "closed");
    EXPECT_EQ(variables.GetVar("calls"), "open;close;");

    // The press is reported for one update only: the first Frame takes it and empties the
    // variable, and the second finds nothing.
    variables.SetVar("_map_close_button_pressed", "1");
    Frame(*map);
    EXPECT_TRUE(map->IsClosePressed());
    EXPECT_EQ(variables.GetVar("_map_close_button_pressed"), "");
    Frame(*map);
    EXPECT_FALSE(map->IsClosePressed());
}

TEST_F(TravelMapTest, AHoveredSlotShowsItsTitleOnTheScroll) {
    auto map = Make();
    Kestrix::GUIWindow* scroll = map->GetScroll().GetControl();
    Frame(*map);
    EXPECT_FALSE(scroll->visible);
    EXPECT_EQ(map->GetShownSlot(), -1);

    // (25, 15) lies inside the picture of slot b, which has index 1.
    world.Cursor(25, 15);
    Frame(*map);
    EXPECT_TRUE(scroll->visible);
    EXPECT_EQ(map->GetShownSlot(), 1);
    // There is one scroll for all the slots; it is hung under the label window of the slot being
    // shown.
    EXPECT_EQ(scroll->GetParent(), map->GetSlots()[1].labelWindow);
    EXPECT_EQ(map->GetTitleLabel()->GetText(), map->GetSlots()[1].title);
    const Kestrix::AnimationControl& frames = *map->GetScroll().GetModelAnimation();
    EXPECT_FALSE(frames.playing);
    EXPECT_TRUE(frames.finished);
    const float width = 2.0f * map->GetTitleLabel()->GetBounds().halfSize.x;
    // The scroll stops unrolled just far enough for the title: 40 frames stand for 512 units of
    // width, plus 5 frames to spare, capped at the last. A title 128 wide gives 10 + 5 = 15, and
    // from 448 on the result is 40.
    EXPECT_FLOAT_EQ(frames.position, std::min(40.0f, 40.0f * width / 512.0f + 5.0f));

    // Away and back: shown again, not laid out again.
    world.Cursor(-100, -100);
    Frame(*map);
    EXPECT_FALSE(scroll->visible);
    // A marker text: laying the title out again would overwrite it, so finding it after the return
    // shows that the layout was kept.
    map->GetTitleLabel()->SetText(L"untouched");
    world.Cursor(25, 15);
    Frame(*map);
    EXPECT_TRUE(scroll->visible);
    EXPECT_EQ(map->GetTitleLabel()->GetText(), L"untouched");
    // Another slot lays its own title.
    world.Cursor(45, 15);
    Frame(*map);
    EXPECT_EQ(map->GetShownSlot(), 2);
    EXPECT_EQ(map->GetTitleLabel()->GetText(), map->GetSlots()[2].title);
}

TEST_F(TravelMapTest, MissingPlacesLayersAndSlotListsAbort) {
    {
        auto map = Make();
        variables.SetVar("_current_place", "nowhere");
        EXPECT_EQ(AbortText([&] { map->Open(); }), L"Map: Cannot find location 'nowhere' in navigation graph!");
        EXPECT_EQ(AbortText([&] { map->PublishState(); }),
                  L"Map: Cannot find location 'nowhere' in navigation graph!");
    }
    // The list now names a key 'd' that the scene has no layers for, so construction fails on the
    // icon's path.
    world.Write("data/map/scenes_names.xml", "<slots><a name='porch'/><d name='cellar'/></slots>");
    EXPECT_EQ(AbortText([&] { Make(); }), L"Map: Cannot find layer for icon 'root_container/d/slot/opened_picture'");
    world.Write("data/map/scene.xml",
                "<map><layers><root_container><a><slot><opened_picture size='1 1'/></slot></a></root_container>"
                "</layers><maps/></map>");
    // With only 'a' listed its picture is found, and the check moves on to the title layer that
    // the new scene leaves out.
    world.Write("data/map/scenes_names.xml", "<slots><a name='porch'/></slots>");
    EXPECT_EQ(AbortText([&] { Make(); }),
              L"Map: Cannot find scroll parent layer 'root_container/a/slot/scene_name_label'");
    // The bonus chapter's files are its own; here it has no slot list.
    world.Write("data/map/scene_qk.xml", "<map><layers/><maps/></map>");
    const std::wstring unreadable = AbortText([&] { Make(true); });
    // AbortText answers "(no abort)" when nothing aborted. The rest of the message is left open
    // here; it only has to name the file that could not be read.
    EXPECT_NE(unreadable, L"(no abort)");
    EXPECT_NE(unreadable.find(L"scenes_names_qk.xml"), std::wstring::npos) << unreadable;
}
