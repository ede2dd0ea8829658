// Both chapters' generated quest and navigation files through the quest
// engine's own readers: they load, every scene of a chapter is a place the
// player can get to from the chapter's start, and nothing is open that the
// story has not opened yet.

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "questengine/hints/LocationNode.h"
#include "questengine/hints/NavigationGraph.h"
#include "questengine/hints/NavigationPath.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "scenetools/SceneVariableManager.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Kestrix;
using namespace QuestEngine;
using TestSupport::ScopedGlobal;

namespace {

class SampleHintFiles : public ::testing::Test {
protected:
    SampleHintFiles()
        : files_(FromUtf8(KX_SAMPLE_DATA_ROOT), false),
          log_(L"test", L"test", false, false, L""),
          filesGlobal_(&files_),
          logGlobal_(&log_) {}

    FileManager files_;
    MessageManager log_;
    ScopedGlobal<FileManager> filesGlobal_;
    ScopedGlobal<MessageManager> logGlobal_;
    SceneTools::SceneVariableManager variables_;
};

std::set<std::string> Names(const std::vector<LocationNode*>& locations) {
    std::set<std::string> names;
    for (const LocationNode* location : locations) names.insert(location->GetName());
    return names;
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
