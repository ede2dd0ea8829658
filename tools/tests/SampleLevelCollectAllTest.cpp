// The developer's SPACE in the sample parlour, with more groups than the
// list has places: every object is found at once, and those of the groups
// the list shows fly to their titles as a clicked object does; the others
// stay where they lie.

#include "SampleLevelController.h"

#include "engine/Console.h"
#include "game/hud/GroupsDisplayList.h"
#include "questengine/objects/Group.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/Item.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace SampleSceneTests;

TEST_F(SampleLevelCrowdedParlour, SpaceInCheatModeFindsEveryObjectAndFliesTheListedOnesToTheirTitles) {
    Kestrix::Console console("data\\console\\console", "console", L"Test", 0.95f, 308.0f, 1000.0f);
    TestSupport::ScopedGlobal<Kestrix::Console> consoleGlobal(&console);
    TheGame::GameLogic* level = Enter("jx_parlour");
    ASSERT_NE(level, nullptr);
    for (int frame = 0; frame < 60; ++frame) Frame();
    const auto& list = *Probe(*level).Hud().GetItemList();
    // The window each object's picture lies under, and whether the list
    // shows its group.
    std::map<const QuestEngine::Item*, std::pair<const Kestrix::GUIWindow*, bool>> before;
    for (const auto& group : LevelSupport::LevelProbe(*level).Groups()->GetGroups())
        for (const auto& object : group->GetItems()) {
            const SceneTools::SceneLayer* layer = Probe(*level).Place()->GetLayer(object->name);
            ASSERT_NE(layer, nullptr) << object->name;
            before[object.get()] = {layer->GetWindow()->GetParent(), list.FindTitle(group.get()) != nullptr};
        }
    size_t listed = 0;
    for (const auto& [object, start] : before) listed += start.second ? 1 : 0;
    ASSERT_GT(listed, 0u);
    ASSERT_LT(listed, before.size());

    world.Press("SPACE");
    Frame();
    world.Press("SPACE", false, false);
    // A flight takes the object's picture out of the scene at once.
    Frame();
    for (const auto& [object, start] : before) {
        EXPECT_TRUE(object->found) << object->name;
        const Kestrix::GUIWindow* now = Probe(*level).Place()->GetLayer(object->name)->GetWindow()->GetParent();
        EXPECT_EQ(now != start.first, start.second) << object->name;
    }
    Leave();
}
