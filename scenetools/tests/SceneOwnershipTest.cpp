// What a scene owns goes with it even when its constructor fails half-way:
// its windows, and its layers' places in events it shares with a group.

#include "tools/testsupport/scene/SceneTestWorld.h"

#include "engine/core/Error.h"
#include "engine/gui/GUIManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneEvent.h"
#include "scenetools/layers/SceneEventManager.h"

#include <gtest/gtest.h>

TEST(SceneOwnership, ASceneThatFailsToLoadGivesBackItsWindowsAndItsSubscriptions) {
    SceneTests::SceneTestWorld world;
    SceneTools::SceneEventManager events;
    const auto windows = [&] { return world.gui->GetList(Kestrix::GUIManager::ListWindows).size(); };
    const size_t before = windows();
    // The script fails after the layers were built and subscribed.
    EXPECT_THROW(world.MakeScene("<b><layers><la maps='m'/><lb/></layers>"
                                 "<animations><show><fade time='1' alpha='0 1'/></show></animations>"
                                 "<maps><m><b event='ping' animation='show'/></m></maps>"
                                 "<scripts><s file_name='missing.lua'/></scripts></b>",
                                 SceneTests::SceneTestWorld::DefaultScene, nullptr, &events),
                 Kestrix::FatalError);
    EXPECT_EQ(windows(), before);
    SceneTools::SceneEvent* ping = events.FindEvent("ping");
    ASSERT_NE(ping, nullptr);
    EXPECT_TRUE(ping->GetSubscriptions().empty());
    ping->Fire(0.0f, "");
}
