// The generated diary and travel maps through the quest engine's Diary and
// TravelMap: the diary's close button reaches its script as the function
// named after its path, and the main chapter's map publishes, from the
// chapter's own quest and navigation files, which places can be entered
// now ("1"), could once ("2") or never yet ("0"), where the work is with
// hints on and off, and takes a click on an enterable place only. Both
// maps find a slot for each place with its title. The diary shows the
// pages written, or a note that none is, and a page's entries in the order
// the player did them.

#include "engine/gui/GUIWindow.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/SceneStateStore.h"
#include "questengine/locations/TravelMap.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/SceneState.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/tests/SampleSceneWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace QuestEngine;
using SampleSceneTests::SampleSceneWorld;

namespace {

class SampleDiaryAndMap : public ::testing::Test {
protected:
    SampleDiaryAndMap() {
        world.keeper->LoadResources("data\\diary\\resources.xml", true);
        world.keeper->LoadResources("data\\map\\resources.xml", true);
    }

    // The pointer over the point, a press there, then the button up away
    // from everything.
    template <class Screen>
    void Click(Screen& screen, float x, float y) {
        world.Cursor(x, y);
        Frame(screen);
        world.Cursor(x, y, true);
        Frame(screen);
        world.Cursor(-100.0f, -100.0f);
        Frame(screen);
    }
    template <class Screen>
    void Frame(Screen& screen) {
        world.BeginFrame(100);
        screen.Update(false, QuestTests::ThisFrame());
    }
    void Frame(QuestEngine::Diary& diary) {
        world.BeginFrame(100);
        diary.Update(false, QuestTests::ThisFrame());
    }

    std::unique_ptr<TravelMap> MakeMap(bool bonus, HintSystem* hints) {
        return std::make_unique<TravelMap>(world.keeper.get(), nullptr, bonus, world.textTool.get(), hints,
                                           hintsEnabled, &variables, world.gui->GetMiddleLayer());
    }

    SampleSceneWorld world{ModelTests::Device::Recording};
    SceneTools::SceneVariableManager variables;
    bool hintsEnabled = true;
};

// Centres of the porch's and the parlour's pictures on the main map, and of
// the diary's close button.
constexpr float kPorch[2] = {224.0f, 216.0f};
constexpr float kParlour[2] = {496.0f, 396.0f};
constexpr float kDiaryClose[2] = {720.0f, 592.0f};

}  // namespace

TEST_F(SampleDiaryAndMap, TheDiarysCloseButtonCallsItsPathsFunctionOnlyWhileOpen) {
    Diary diary({"diary", "data\\diary\\scene.xml", "", ""}, world.gui->GetMiddleLayer(), world.textTool.get(),
                world.keeper.get(), nullptr, &variables);
    Click(diary, kDiaryClose[0], kDiaryClose[1]);
    EXPECT_FALSE(diary.IsCloseRequested());
    EXPECT_EQ(variables.GetVar("_diary_state-diary"), "closed");

    diary.Open();
    // The book fades in.
    for (int i = 0; i < 3; ++i) Frame(diary);
    EXPECT_EQ(variables.GetVar("_diary_state-diary"), "opened");
    world.Cursor(kDiaryClose[0], kDiaryClose[1], true);
    Frame(diary);
    // "ON_CLICK_book___close_button" asked, and the diary took it in the same update.
    EXPECT_TRUE(diary.IsCloseRequested()) << world.Complaints();
    EXPECT_EQ(variables.GetVar("_diary_close-diary"), "");
    EXPECT_EQ(world.Complaints(), "");
}

// Opened before any page is written the diary says so; with a page written
// it shows that page and not the note.
TEST_F(SampleDiaryAndMap, TheDiaryShowsTheWrittenPagesOrANoteThatNothingIsWrittenYet) {
    Diary diary({"diary", "data\\diary\\scene.xml", "", ""}, world.gui->GetMiddleLayer(), world.textTool.get(),
                world.keeper.get(), nullptr, &variables);
    auto alpha = [&diary](const std::string& path) {
        return diary.GetScene().GetLayer(path)->GetSprite()->GetColor().a;
    };
    for (const char* records : {"", "1"}) {
        variables.SetVar("_diary_record_count", records);
        diary.Open();
        for (int i = 0; i < 3; ++i) Frame(diary);
        const bool written = *records != '\0';
        EXPECT_FLOAT_EQ(alpha("book/nothing_yet"), written ? 0.0f : 1.0f) << records;
        EXPECT_FLOAT_EQ(alpha("book/pages/content/page_1"), written ? 1.0f : 0.0f) << records;
        EXPECT_FLOAT_EQ(alpha("book/pages/content/page_2"), 0.0f) << records;
        diary.Close();
        for (int i = 0; i < 3; ++i) Frame(diary);
    }
    EXPECT_EQ(world.Complaints(), "");
}

// Keeps each scene's state in memory, as the profile keeps it on disk.
class MemoryStore : public SceneStateStore {
public:
    void SaveSceneState(SceneTools::ScenePlayer* player, const std::string& name) override {
        states[name].reset(player->CreateState());
        player->SaveState(*states[name]);
    }
    void LoadSceneState(SceneTools::ScenePlayer* player, const std::string& name) override {
        if (states.count(name)) player->RestoreState(*states[name]);
    }
    std::map<std::string, std::unique_ptr<SceneTools::SceneState>> states;
};

// The porch's page with the door solved before the mailbox and the lamp not
// yet: the entries stand one under the other in the order the player did
// them, no line left blank, and stay so through a save and a load with the
// diary open (the chapter's variables are the profile's to keep).
TEST_F(SampleDiaryAndMap, ThePorchPageTellsItsEntriesInTheOrderTheyHappened) {
    const std::string page = "book/pages/content/page_1/page_1_line_";
    const std::string orrin = page + "1", mailbox = page + "2", door = page + "3", lamp = page + "4";
    auto diary = std::make_unique<Diary>(DiaryConfig{"diary", "data\\diary\\scene.xml", "", ""},
                                         world.gui->GetMiddleLayer(), world.textTool.get(), world.keeper.get(),
                                         nullptr, &variables);
    auto sprite = [&diary](const std::string& path) { return diary->GetScene().GetLayer(path)->GetSprite(); };
    // The page's lines, from the top, where the entries stand as drawn.
    Frame(*diary);
    const float lines[3] = {sprite(orrin)->GetPosition().y, sprite(mailbox)->GetPosition().y,
                            sprite(door)->GetPosition().y};
    ASSERT_GT(lines[0], lines[1]);
    ASSERT_GT(lines[1], lines[2]);

    for (const char* done : {"_diary_record_count", "orrin_greeting_started", "moon_dial_done", "mailbox_latch_done"})
        variables.SetVar(done, "1");
    variables.SetVar("diary_order", "orrin_greeting_started|moon_dial_done|mailbox_latch_done");
    diary->Open();
    for (int i = 0; i < 3; ++i) Frame(*diary);
    auto expectTheDoorBeforeTheMailbox = [&](const char* when) {
        EXPECT_FLOAT_EQ(sprite(orrin)->GetPosition().y, lines[0]) << when;
        EXPECT_FLOAT_EQ(sprite(door)->GetPosition().y, lines[1]) << when;
        EXPECT_FLOAT_EQ(sprite(mailbox)->GetPosition().y, lines[2]) << when;
        EXPECT_FLOAT_EQ(sprite(door)->GetColor().a, 1.0f) << when;
        EXPECT_FLOAT_EQ(sprite(mailbox)->GetColor().a, 1.0f) << when;
        EXPECT_FLOAT_EQ(sprite(lamp)->GetColor().a, 0.0f) << when;
    };
    expectTheDoorBeforeTheMailbox("opened");

    MemoryStore profile;
    diary->SaveState(profile);
    diary = std::make_unique<Diary>(DiaryConfig{"diary", "data\\diary\\scene.xml", "", ""},
                                    world.gui->GetMiddleLayer(), world.textTool.get(), world.keeper.get(), nullptr,
                                    &variables);
    diary->LoadState(profile);
    ASSERT_TRUE(diary->IsOpen());
    for (int i = 0; i < 3; ++i) Frame(*diary);
    expectTheDoorBeforeTheMailbox("loaded");
    EXPECT_EQ(world.Complaints(), "");
}

TEST_F(SampleDiaryAndMap, TheMainMapFollowsThePlayerThroughTheChapter) {
    HintSystem hints(&variables, "data\\hint_system\\quest_jx.xml", "data\\hint_system\\navigation_jx.xml");
    auto map = MakeMap(false, &hints);
    ASSERT_EQ(map->GetPlaceNames(), (std::vector<std::string>{"jx_porch", "jx_parlour", "jx_loft", "jx_dome"}));
    EXPECT_EQ(map->GetSlots()[0].title, L"The Porch");

    const struct {
        const char* name;
        const char* place;
        bool hints;
        const char* enterable;
        const char* current;
    } steps[] = {
        // At the start the door to the parlour is shut.
        {"new game on the porch", "jx_porch", true, "1000", "1"},
        // The developer's jump lands in the dome, whose ways back are open.
        {"jumped to the dome", "jx_dome", true, "1111", "4"},
        // Back on the porch the door is still shut: what was open is "2".
        {"back on the porch", "jx_porch", true, "1222", "1"},
        {"hints off", "jx_porch", false, "1222", "1"},
    };
    for (const auto& step : steps) {
        hintsEnabled = step.hints;
        variables.SetVar("_current_place", step.place);
        map->Open();
        EXPECT_EQ(variables.GetVar(TravelMap::kEnterable), step.enterable) << step.name;
        EXPECT_EQ(variables.GetVar("_engine_map_availabled_scenes"), step.enterable) << step.name;
        EXPECT_EQ(variables.GetVar("_engine_map_current_place"), step.current) << step.name;
        const std::string active = variables.GetVar("_engine_map_active_quests");
        ASSERT_EQ(active.size(), 4u) << step.name;
        // The chapter's first work is on the porch; none shows without hints.
        EXPECT_EQ(active[0], step.hints ? '1' : '0') << step.name;
        if (!step.hints) {
            EXPECT_EQ(active, "0000") << step.name;
        }
        map->Close();
    }

    // The map's script sends the player only where the door is open.
    variables.SetVar("_current_place", "jx_porch");
    map->Open();
    Frame(*map);
    Click(*map, kParlour[0], kParlour[1]);
    EXPECT_EQ(variables.GetVar("_map_go_to_place"), "");
    Click(*map, kPorch[0], kPorch[1]);
    EXPECT_EQ(variables.GetVar("_map_go_to_place"), "1");
    map->Close();

    // The story's work on the porch and in its close-ups done, its star
    // not found and its bell not rung: what is done for its own sake is
    // no work the map marks.
    for (const char* scene :
         {"jx_porch", "jx_porch_sub_mailbox", "jx_porch_sub_door", "jx_porch_sub_lamp", "jx_porch_sub_mosaic"})
        if (const auto* quests = hints.GetQuestGraph()->GetSceneQuests(scene))
            for (QuestItem* quest : *quests) quest->SetDone(true);
    map->Open();
    EXPECT_EQ(variables.GetVar("_engine_map_active_quests").substr(0, 1), "0");
    map->Close();
    EXPECT_EQ(world.Complaints(), "");
}

TEST_F(SampleDiaryAndMap, TheBonusMapHasASlotForEachOfItsPlaces) {
    HintSystem hints(&variables, "data\\hint_system\\quest_qk.xml", "data\\hint_system\\navigation_qk.xml");
    auto map = MakeMap(true, &hints);
    ASSERT_EQ(map->GetPlaceNames(), (std::vector<std::string>{"qk_glasshouse", "qk_pond"}));
    EXPECT_EQ(map->GetSlots()[1].title, L"The Pond");
    variables.SetVar("_current_place", "qk_glasshouse");
    map->Open();
    EXPECT_EQ(variables.GetVar(TravelMap::kEnterable), "10");
    EXPECT_EQ(world.Complaints(), "");
}
