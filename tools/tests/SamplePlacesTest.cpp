// Every place of the sample level file built as its level builds it: the
// place's scene and each close-up's scene load over the level's resource
// lists with their scripts, every close-up has its close button and dimmer,
// and a second of play passes without a complaint.

#include "SampleLevelWorld.h"

#include "questengine/locations/Subscreen.h"
#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <string>

using namespace SampleSceneTests;

TEST(SamplePlaces, EveryPlaceAndCloseUpLoadsAndPlaysWithoutAComplaint) {
    const struct {
        const char* place;
        size_t closeUps;
    } places[] = {{"jx_porch", 4}, {"jx_parlour", 0}, {"jx_loft", 7},
                  {"jx_dome", 4},  {"qk_glasshouse", 0}, {"qk_pond", 7}};
    size_t total = 0;
    for (const auto& expected : places) {
        SCOPED_TRACE(expected.place);
        SampleSceneWorld world{ModelTests::Device::Recording};
        SampleLevelPlace level(world, expected.place);
        ASSERT_TRUE(level.place);
        EXPECT_EQ(level.subscreens->GetSubscreens().size(), expected.closeUps);
        for (const auto& closeUp : level.subscreens->GetSubscreens()) {
            EXPECT_TRUE(closeUp->GetCloseButton()) << closeUp->GetName();
            EXPECT_TRUE(closeUp->GetDimmingLayer()) << closeUp->GetName();
            EXPECT_FALSE(closeUp->IsOpen()) << closeUp->GetName();
        }
        total += expected.closeUps;
        for (int frame = 0; frame < 8; ++frame) {
            world.BeginFrame(125);
            level.group->Update(TestSupport::ThisFrame());
            level.subscreens->Update(false, false, QuestTests::ThisFrame());
        }
        EXPECT_EQ(level.variables.GetVar("_open_subscreen"), "");
        EXPECT_EQ(world.Complaints(), "");
    }
    EXPECT_EQ(total, 22u);
}
