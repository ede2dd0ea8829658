// The hint button pushed after every step of a chapter played in each
// order its conditions allow.

#include "SampleLevelHint.h"

#include <gtest/gtest.h>

using namespace SampleSceneTests;

namespace {

enum class Order { WalkThrough, SearchFirst, EachPuzzleSkipped };

const char* Named(Order order) {
    switch (order) {
    case Order::WalkThrough: return "the walk-through's order";
    case Order::SearchFirst: return "search places first";
    case Order::EachPuzzleSkipped: return "each puzzle skipped";
    }
    return "";
}

// What the places' scripts set as a quest is done, where a way, a look or a
// hint reads it; a puzzle's own mark besides is "<puzzle>_done", and a
// puzzle solved (not skipped) is marked by the game too.
const std::map<std::string, std::vector<std::string>> kScriptMarks = {
    {"moon_dial", {"door_open"}},
    {"fuse_lamps", {"loft_lit"}},          {"weather_seal", {"seal_open"}},
    {"mailbox_latch", {"mailbox_open"}},   {"oil_hinge", {"hinge_oiled"}},
    {"fit_sluice_wheel", {"sluice_wheel_fitted"}}, {"place_chart_pieces", {"activate_horse_puzzle"}},
    {"insert_tokens", {"tokens_inserted"}}, {"plant_moon_seeds", {"seeds_planted"}}};

// Where each search place sends the player once its search is done.
const std::map<std::string, std::string> kAfterSearch = {{"jx_parlour", "jx_loft"}, {"qk_glasshouse", "qk_pond"}};

}  // namespace

namespace {

struct Play {
    const char* chapter;
    Order order;
};

std::ostream& operator<<(std::ostream& out, const Play& play) { return out << play.chapter << ", " << Named(play.order); }

class SampleLevelHintOrders : public SampleLevelHint, public ::testing::WithParamInterface<Play> {};

}  // namespace

// A chapter played in three orders its conditions allow: the walk-through's;
// the search places' quests first whenever they can be reached; and every
// puzzle skipped rather than solved. Before the first step and after each,
// in the place where the player stands, a push of the charged hint button
// shows a ring; the chapter's last step ends the hints.
TEST_P(SampleLevelHintOrders, AfterEachStepTheHintShowsWhatIsLeft) {
    const std::vector<std::string> searchPlaces = {"jx_parlour", "qk_glasshouse"};
    const std::string chapter = GetParam().chapter;
    const Order order = GetParam().order;
    std::vector<std::string> left = WalkThrough(chapter);
    ASSERT_FALSE(left.empty());
    TheGame::GameLogic* level = EnterAsNewPlayer(chapter == "jx" ? "jx_porch" : "qk_glasshouse", L"orders");
    ASSERT_NE(level, nullptr);
    QuestEngine::HintSystem* hints = LevelSupport::LevelProbe(*level).Hints();
    QuestEngine::QuestGraph& quests = *hints->GetQuestGraph();
    QuestEngine::NavigationGraph& ways = *hints->GetNavigationGraph();
    const auto placeOf = [&](const QuestEngine::QuestItem& quest) {
        return ways.FindLocation(quest.GetScene())->GetMapLocation();
    };
    // The hint pushed in the place the player stands in, charged and
    // with no ring left of the push before.
    const auto expectHint = [&](const std::string& after) {
        for (int frame = 0; frame < 400 && !Hud(*level).GetHintRunes().empty(); ++frame) Frame();
        Chapter().SetVar("_hint_state", "");
        Frame();
        ASSERT_TRUE(CloseGiveItemPopUp(*level));
        const size_t errors = Errors();
        PushButton(*level);
        EXPECT_FALSE(Hud(*level).GetHintRunes().empty()) << "in " << LevelSupport::LevelProbe(*level).PlaceName() << " after " << after;
        EXPECT_EQ(Errors(), errors) << after;
    };
    expectHint("the start");
    while (!left.empty()) {
        std::string next = left.front();
        if (order == Order::SearchFirst) {
            std::vector<QuestEngine::LocationNode*> reachable;
            ways.GetReachableLocations(ways.FindLocation(ways.GetStartLocation()), reachable);
            for (const std::string& name : left) {
                const QuestEngine::QuestItem* quest = quests.FindQuest(name);
                const bool open = quest->AreParentsDone() &&
                                  std::count(reachable.begin(), reachable.end(),
                                             ways.FindLocation(quest->GetScene())) != 0;
                if (open && std::count(searchPlaces.begin(), searchPlaces.end(), placeOf(*quest))) {
                    next = name;
                    break;
                }
            }
        }
        left.erase(std::find(left.begin(), left.end(), next));
        QuestEngine::QuestItem* quest = quests.FindQuest(next);
        ASSERT_NE(quest, nullptr) << next;
        if (quest->IsDone()) continue;
        const std::string place = placeOf(*quest);
        if (place != LevelSupport::LevelProbe(*level).PlaceName()) {
            Leave();
            // The dome's first visit pans over it, holding the clicks.
            Chapter().SetVar("dome_pan_started", "1");
            level = Enter(place);
            ASSERT_NE(level, nullptr) << place;
            for (int frame = 0; frame < 30; ++frame) Frame();
        }
        if (quest == quests.GetFinalQuest()) break;
        std::vector<std::string> marks;
        bool searched = false;
        if (auto* puzzle = dynamic_cast<QuestEngine::CompleteMiniGameQuest*>(quest)) {
            const std::string& name = puzzle->GetMiniGameName();
            marks.push_back(name + "_done");
            if (order != Order::EachPuzzleSkipped) marks.push_back("_complete_mini_game-" + name);
            if (kScriptMarks.count(name)) marks.insert(marks.end(), kScriptMarks.at(name).begin(),
                                                       kScriptMarks.at(name).end());
            hints->OnMiniGameCompleted(name);
        } else if (dynamic_cast<QuestEngine::ConditionQuest*>(quest)) {
            // The search, every object found as by clicks, the place's star
            // taken before.
            Chapter().SetVar(kStarOfSearch.at(place), "1");
            ASSERT_NE(LevelSupport::LevelProbe(*level).Groups(), nullptr) << next;
            for (const auto& group : LevelSupport::LevelProbe(*level).Groups()->GetGroups())
                for (const auto& object : group->GetItems()) object->found = true;
            searched = true;
        } else {
            quest->SetDone(true);
            if (kScriptMarks.count(next)) marks = kScriptMarks.at(next);
        }
        for (const std::string& mark : marks) Chapter().SetVar(mark, "1");
        for (int frame = 0; frame < 10; ++frame) Frame();
        if (searched) {
            // Its search done, the place sends the player on, where the hint
            // is asked next.
            const std::string after = kAfterSearch.at(place);
            const GameFramework::LevelLocation there = levels.FindLevelByPlace(after);
            for (int frame = 0; frame < 100 && profile->GetCurrentEdition().location != there; ++frame) Frame();
            ASSERT_EQ(profile->GetCurrentEdition().location, there) << next;
            Leave();
            level = Enter(after);
            ASSERT_NE(level, nullptr) << after;
            for (int frame = 0; frame < 30; ++frame) Frame();
        }
        quests.UpdateConditions();
        quests.ComputeProgress();
        EXPECT_TRUE(quest->IsDone()) << next;
        expectHint(next);
    }
    Leave();
}

INSTANTIATE_TEST_SUITE_P(
    BothChapters, SampleLevelHintOrders,
    ::testing::Values(Play{"jx", Order::WalkThrough}, Play{"jx", Order::SearchFirst}, Play{"jx", Order::EachPuzzleSkipped},
                      Play{"qk", Order::WalkThrough}, Play{"qk", Order::SearchFirst}, Play{"qk", Order::EachPuzzleSkipped}));
