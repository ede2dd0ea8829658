// Both chapters' generated quest and navigation files through the quest
// engine's own readers: they load, every scene of a chapter is a place the
// player can get to from the chapter's start, and nothing is open that the
// story has not opened yet. Both hint systems load, and each chapter, played
// through in the walk-through's order, has a hint for every scene the player
// can be in at every step until its end.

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
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/tests/SampleFilesTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Kestrix;
using namespace QuestEngine;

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

// The generator's walk-through: the chapter's quests in the order the
// scripted playthrough does them.
std::vector<std::string> WalkThrough(const std::string& chapter) {
    std::ifstream in(std::string(KX_SAMPLE_DATA_ROOT) + "/.sampledata/walk_through_" + chapter + ".txt");
    std::vector<std::string> quests;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) quests.push_back(line);
    return quests;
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
         {"qk_glasshouse", "qk_glasshouse_sub_beetles", "qk_glasshouse_sub_stones"}},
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

TEST_F(SampleHintFiles, BothChaptersHaveAHintAtEveryStepOfTheirWalkThrough) {
    for (const std::string chapter : {"jx", "qk"}) {
        SCOPED_TRACE(chapter);
        SceneTools::SceneVariableManager variables;
        HintSystem hints(&variables, HintPath("quest", chapter), HintPath("navigation", chapter));
        NavigationGraph& navigation = *hints.GetNavigationGraph();
        const std::vector<std::string> walk = WalkThrough(chapter);
        ASSERT_EQ(walk.size(), hints.GetQuestGraph()->GetQuests().size());

        std::string standing = navigation.GetStartLocation();
        for (const std::string& name : walk) {
            SCOPED_TRACE("before " + name + ", standing in " + standing);
            QuestItem* quest = hints.GetQuestGraph()->FindQuest(name);
            ASSERT_NE(quest, nullptr);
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
        }
        HintResult result;
        hints.FindHint(standing, result);
        EXPECT_EQ(result.highlight_layer, "");
        EXPECT_TRUE(result.waste_hint);
    }
    for (const auto& message : log_.GetHistory()) EXPECT_LT(message->kind, MessageWarning) << ToNarrow(message->text);
}
