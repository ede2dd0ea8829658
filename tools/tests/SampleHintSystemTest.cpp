// Both chapters' generated quest and navigation files through the quest
// engine's own readers: they load, every scene of a chapter is a place the
// player can get to from the chapter's start, and nothing is open that the
// story has not opened yet. Both hint systems load, and each chapter, played
// through in the walk-through's order, has a hint for every scene the player
// can be in at every step until its end; where the player stands, the hint
// points at what a later step uses.

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/LogicalExpression.h"
#include "questengine/hints/ApplyInventoryItemQuest.h"
#include "questengine/hints/CollectInventoryItemQuest.h"
#include "questengine/hints/CompleteMiniGameQuest.h"
#include "questengine/hints/ConditionQuest.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/hints/LocationNode.h"
#include "questengine/hints/NavigationGraph.h"
#include "questengine/hints/NavigationPath.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/hints/Transition.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/tests/SampleFilesTest.h"
#include "tools/tests/SampleWalkThrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace Kestrix;
using namespace QuestEngine;
using SampleSceneTests::WalkThrough;

namespace {

class SampleHintFiles : public SampleTests::SampleFilesTest {
protected:
    SceneTools::SceneVariableManager variables_;
};

std::set<std::string> Names(const std::vector<LocationNode*>& locations) {
    std::set<std::string> names;
    for (const LocationNode* location : locations) names.insert(location->GetName());
    return names;
}

std::string HintPath(const std::string& kind, const std::string& chapter) {
    return "data\\hint_system\\" + kind + "_" + chapter + ".xml";
}

// Does the quest the way the game reports it: an item collected or applied,
// a puzzle completed, the variables a condition reads set, a dialog or a
// click marked by the game itself.
void Play(HintSystem& hints, SceneTools::SceneVariableManager& variables, QuestItem& quest) {
    if (auto* collect = dynamic_cast<CollectInventoryItemQuest*>(&quest)) {
        hints.OnItemCollected(collect->GetInventoryItem());
    } else if (auto* apply = dynamic_cast<ApplyInventoryItemQuest*>(&quest)) {
        hints.OnItemApplied(apply->GetInventoryItem(), apply->GetDropZone());
    } else if (auto* puzzle = dynamic_cast<CompleteMiniGameQuest*>(&quest)) {
        hints.OnMiniGameCompleted(puzzle->GetMiniGameName());
    } else if (auto* condition = dynamic_cast<ConditionQuest*>(&quest)) {
        for (const auto& operand : condition->GetExpression().GetOperands()) variables.SetVar(operand->name, "1");
        hints.GetQuestGraph()->UpdateConditions();
    } else {
        quest.SetDone(true);
        hints.GetQuestGraph()->ComputeProgress();
    }
    EXPECT_TRUE(quest.IsDone()) << quest.GetName();
}

// Whether the item lies in the scene for the player to pick up (the others
// are handed over by a script or a search's reward, with no layer to click).
bool LiesIn(const LocationNode& scene, const std::string& item) {
    std::ifstream in(std::string(KX_SAMPLE_DATA_ROOT) + "/data/scenes/" + scene.GetMapLocation() + "/" +
                     scene.GetName() + ".xml");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find("inventory_item=\"" + item + "\"") != std::string::npos;
}

// Why the hint on `standing` points off the story ("" when it does not):
// it must circle a layer that a quest still ahead of the player uses there
// (an item's only when it lies there), or lead by a passage towards the
// scene of a quest ahead without coming back through `standing`. A quest
// kept out of the game's progress (the porch's bell) is no step of the
// story: the hint is not spent on it.
std::string HintOffTheStory(HintSystem& hints, const std::string& standing, std::vector<QuestItem*> ahead) {
    ahead.erase(std::remove_if(ahead.begin(), ahead.end(),
                               [](const QuestItem* quest) { return quest->IsIgnoredForGameProgress(); }),
                ahead.end());
    HintResult result;
    hints.FindHint(standing, result);
    const std::string& layer = result.highlight_layer;
    if (layer.empty()) return "no hint on " + standing;
    NavigationGraph& navigation = *hints.GetNavigationGraph();
    LocationNode* here = navigation.FindLocation(standing);
    for (const QuestItem* quest : ahead) {
        HintResult own;
        quest->GetHint(own);
        const auto* collect = dynamic_cast<const CollectInventoryItemQuest*>(quest);
        if (quest->GetScene() == standing && own.highlight_layer == layer &&
            (!collect || LiesIn(*here, collect->GetInventoryItem())))
            return "";
    }
    for (const auto& passage : here->GetTransitions()) {
        if (passage->GetLayer() != layer) continue;
        for (const QuestItem* quest : ahead) {
            LocationNode* there = navigation.FindLocation(quest->GetScene());
            if (there == passage->GetTarget()) return "";
            NavigationPath path;
            if (there && navigation.FindPath(passage->GetTarget(), there, path) &&
                std::find(path.locations.begin(), path.locations.end(), here) == path.locations.end())
                return "";
        }
    }
    return "the hint on " + standing + " circles " + layer + ", which no quest ahead uses";
}

// The walk-through with the porch's first quests in the order a player
// met them by hand: the mailbox and the letter at once, the oil can only
// then.
std::vector<std::string> ByHand(std::vector<std::string> walk) {
    const std::vector<std::string> porch = {"talk_orrin", "open_mailbox", "take_letter", "give_letter",
                                            "take_oil_can"};
    for (const std::string& quest : porch) walk.erase(std::find(walk.begin(), walk.end(), quest));
    walk.insert(walk.begin(), porch.begin(), porch.end());
    return walk;
}

struct Chapter {
    const char* folder;
    const char* start;
    const char* finalQuest;
    // What a new game can reach before any quest is done: the start place
    // and its close-ups, nothing behind a locked passage.
    std::set<std::string> reachableAtStart;
};

}  // namespace

TEST_F(SampleHintFiles, BothChaptersLoadAndEveryPlaceIsReachableFromTheStart) {
    const Chapter chapters[] = {
        {"jx", "jx_porch", "see_the_comet",
         {"jx_porch", "jx_porch_sub_mailbox", "jx_porch_sub_door", "jx_porch_sub_lamp", "jx_porch_sub_mosaic"}},
        {"qk", "qk_glasshouse", "see_the_bloom",
         {"qk_glasshouse"}},
    };
    for (const Chapter& chapter : chapters) {
        SCOPED_TRACE(chapter.folder);
        const std::string folder = chapter.folder;
        QuestGraph quests(&variables_, "data\\hint_system\\quest_" + folder + ".xml");
        NavigationGraph navigation(&quests, "data\\hint_system\\navigation_" + folder + ".xml");

        ASSERT_NE(quests.GetFinalQuest(), nullptr);
        EXPECT_EQ(quests.GetFinalQuest()->GetName(), chapter.finalQuest);
        EXPECT_EQ(navigation.GetStartLocation(), chapter.start);
        LocationNode* start = navigation.FindLocation(navigation.GetStartLocation());
        ASSERT_NE(start, nullptr);
        // Every quest stands on a scene the player can be in.
        for (const auto& quest : quests.GetQuests())
            EXPECT_NE(navigation.FindLocation(quest.second->GetScene()), nullptr) << quest.first;

        std::vector<LocationNode*> reachable;
        navigation.GetReachableLocations(start, reachable);
        EXPECT_EQ(Names(reachable), chapter.reachableAtStart);

        // With the story played out every passage is open, and every place
        // and close-up lies on a path from the start.
        for (const auto& quest : quests.GetQuests()) quest.second->SetDone(true);
        navigation.GetReachableLocations(start, reachable);
        EXPECT_EQ(reachable.size(), navigation.GetLocations().size());
        for (const auto& location : navigation.GetLocations()) {
            SCOPED_TRACE(location.first);
            NavigationPath path;
            EXPECT_TRUE(navigation.FindPath(start, location.second.get(), path) || location.second.get() == start);
            EXPECT_EQ(path.locations.back(), location.second.get());
        }
    }
    for (const auto& message : log_.GetHistory()) EXPECT_LT(message->kind, MessageError) << ToNarrow(message->text);
}

// After every step the hint also follows the story: it points at what a
// later step uses, in the walk-through's order and in the porch's order by
// hand.
TEST_F(SampleHintFiles, BothChaptersHaveAHintAtEveryStepOfTheirWalkThrough) {
    const std::vector<std::pair<std::string, bool>> runs = {{"jx", false}, {"jx", true}, {"qk", false}};
    for (const auto& [chapter, byHand] : runs) {
        SCOPED_TRACE(chapter + (byHand ? " by hand" : ""));
        SceneTools::SceneVariableManager variables;
        HintSystem hints(&variables, HintPath("quest", chapter), HintPath("navigation", chapter));
        NavigationGraph& navigation = *hints.GetNavigationGraph();
        const std::vector<std::string> walk = byHand ? ByHand(WalkThrough(chapter)) : WalkThrough(chapter);
        ASSERT_EQ(walk.size(), hints.GetQuestGraph()->GetQuests().size());

        std::string standing = navigation.GetStartLocation();
        for (size_t step = 0; step < walk.size(); ++step) {
            const std::string& name = walk[step];
            SCOPED_TRACE("before " + name + ", standing in " + standing);
            QuestItem* quest = hints.GetQuestGraph()->FindQuest(name);
            ASSERT_NE(quest, nullptr);
            std::vector<QuestItem*> ahead;
            for (size_t later = step; later < walk.size(); ++later)
                ahead.push_back(hints.GetQuestGraph()->FindQuest(walk[later]));
            EXPECT_EQ(HintOffTheStory(hints, standing, ahead), "");
            // Wherever the player can be now, the button points somewhere.
            std::vector<LocationNode*> reachable;
            navigation.GetReachableLocations(navigation.FindLocation(standing), reachable);
            for (const LocationNode* location : reachable) {
                HintResult result;
                try {
                    hints.FindHint(location->GetName(), result);
                } catch (const Kestrix::FatalError& error) {
                    ADD_FAILURE() << location->GetName() << ": " << ToNarrow(error.GetMessage());
                }
                EXPECT_FALSE(result.highlight_layer.empty()) << location->GetName();
            }
            Play(hints, variables, *quest);
            standing = quest->GetScene();
            // A close-up closes once its puzzle is solved.
            for (const auto& other : hints.GetQuestGraph()->GetQuests()) {
                const QuestItem* solved = other.second.get();
                if (solved->GetScene() != standing || !solved->IsDone() ||
                    !dynamic_cast<const CompleteMiniGameQuest*>(solved))
                    continue;
                const LocationNode* closeUp = navigation.FindLocation(standing);
                for (const auto& passage : closeUp->GetTransitions())
                    if (passage->GetLayer() == "close_button") standing = passage->GetTarget()->GetName();
                break;
            }
        }
        HintResult result;
        hints.FindHint(standing, result);
        EXPECT_EQ(result.highlight_layer, "");
        EXPECT_TRUE(result.waste_hint);
    }
    for (const auto& message : log_.GetHistory()) EXPECT_LT(message->kind, MessageWarning) << ToNarrow(message->text);
}
