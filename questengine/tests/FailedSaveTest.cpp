// A save into a folder that cannot be written is logged, answers failure and
// leaves the old file whole.

#include "questengine/hints/QuestGraph.h"
#include "questengine/progress/AchievementManager.h"
#include "questengine/tests/QuestTestWorld.h"

#include <gtest/gtest.h>

using namespace QuestEngine;

namespace {

// Each callback returns a different number for each failed check, and 0 when the save both
// answered failure and logged it. A status of 3, for example, means that the achievements save
// claimed success.
TEST(FailedSaveTest, ASaveIntoAReadOnlyFolderIsLoggedAndKeepsTheOldFile) {
    QuestTests::QuestWorld world;
    world.engine.Write("data/hint_system/quest_jx.xml", "<c final_quest='a'><s><a type='dialog'/></s></c>");
    QuestGraph graph(&world.variables, "data\\hint_system\\quest_jx.xml");
    AchievementManager achievements;
    achievements.AddAchievement("achievment_01", -1);
    const std::string old = "old file";
    // Both files get known contents before any save is tried, so the final comparison can tell an
    // untouched file from one emptied or half written.
    world.engine.Write("profile/jx/_hint_system_state.ffs", old);
    world.engine.Write("profile/_achievements.ffs", old);

    const int status = QuestTests::RunAsNobodyWithReadOnlyFolder(world.engine.DataPath() + "/profile", [&] {
        if (achievements.SaveToFile(world.Path("profile/_achievements.ffs"))) return 3;
        if (!world.engine.Logged(Kestrix::MessageError, L"Saving achievements failed")) return 4;
        return 0;
    });
    EXPECT_EQ(status, 0);
    // The state file lies one folder deeper, so this second run makes profile/jx the read-only
    // folder instead of profile.
    const int hintStatus = QuestTests::RunAsNobodyWithReadOnlyFolder(world.engine.DataPath() + "/profile/jx", [&] {
        if (graph.SaveStateFile(world.Path("profile/jx/_hint_system_state.ffs"))) return 5;
        if (!world.engine.Logged(Kestrix::MessageError, L"Saving the hint system state failed")) return 6;
        return 0;
    });
    EXPECT_EQ(hintStatus, 0);
    EXPECT_EQ(world.Read("profile/_achievements.ffs"), old);
    EXPECT_EQ(world.Read("profile/jx/_hint_system_state.ffs"), old);
}

}  // namespace
