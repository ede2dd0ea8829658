// The ways on between the sample's places, and the porch door's opener,
// clicked as a player clicks them: before the walk-through has opened a way
// the click leads nowhere and changes nothing (the place, the bar, the
// story's variables; at most it opens a close-up of what blocks it); once
// it has, the way leads where the walk-through goes. The door's opener opens
// its close-up until the door is open, and then no more.

#include "SampleLevelController.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace SampleSceneTests;

namespace {

struct Way {
    const char* place;
    const char* layer;
    // The variables the walk-through sets as the way opens (or, for an
    // opener, as it has served).
    std::vector<const char*> opens;
    // Where the way leads: a place, or the close-up an opener opens.
    const char* leadsTo;
    // An opener works before its variables are set and not after.
    bool opener = false;
};

std::ostream& operator<<(std::ostream& out, const Way& way) { return out << way.place << "/" << way.layer; }

// The story's own variables: the engine's, beginning "_", change with every
// frame and every wrong click. An empty variable reads as one never set.
std::map<std::string, std::string> Story(const SceneTools::SceneVariableManager& variables) {
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : variables.GetVariables())
        if (!name.empty() && name[0] != '_' && !value.empty()) out[name] = value;
    return out;
}

class SampleLevelWaysOn : public SampleLevelController, public ::testing::WithParamInterface<Way> {
protected:
    TheGame::GameLogic* EnterPlace(const std::string& place) {
        if (place == "jx_porch") return EnterWelcomedPorch();
        // The dome's first visit pans over it, holding the clicks.
        if (place == "jx_dome") profile->GetCurrentVariables().SetVar("dome_pan_started", "1");
        TheGame::GameLogic* level = Enter(place);
        for (int frame = 0; level && frame < 30; ++frame) Frame();
        return level;
    }
    // The click's outcome: the place it left for, the close-up it opened, or
    // "" when it did neither.
    std::string Click(TheGame::GameLogic& level, SceneTools::SceneLayer& layer, bool hovered) {
        Kestrix::Vector2 at;
        if (hovered) {
            if (!FreeSpot(level, layer, at)) return "(not hovered)";
        } else {
            at = Spot(layer, {0.5f, 0.5f});
        }
        const GameFramework::LevelLocation here = profile->GetCurrentEdition().location;
        ClickAt(at);
        // The level goes in the frame after the click at the latest; it is
        // not played on once it has.
        for (int frame = 0; frame < 2; ++frame) {
            if (variables.GetVar("_engine_recreate_game_logic") == "1" ||
                profile->GetCurrentEdition().location != here) {
                for (const char* place : {"jx_porch", "jx_parlour", "jx_loft", "jx_dome", "qk_glasshouse", "qk_pond"})
                    if (levels.FindLevelByPlace(place) == profile->GetCurrentEdition().location) return place;
                return "(somewhere)";
            }
            if (frame == 0) Frame();
        }
        for (int frame = 0; frame < 20; ++frame) Frame();
        const std::string scene = profile->GetCurrentVariables().GetVar("_current_scene");
        return scene == GetParam().place ? std::string() : scene;
    }
};

}  // namespace

TEST_P(SampleLevelWaysOn, TakesItsClickOnlyWhileTheWalkThroughAllowsIt) {
    const Way& way = GetParam();
    TheGame::GameLogic* level = EnterPlace(way.place);
    ASSERT_NE(level, nullptr);
    SceneTools::SceneVariableManager& chapter = profile->GetCurrentVariables();
    SceneTools::SceneLayer* layer = Probe(*level).Place()->GetLayer(way.layer);
    ASSERT_NE(layer, nullptr);

    if (way.opener) {
        EXPECT_EQ(Click(*level, *layer, true), way.leadsTo);
        chapter.SetVar("_close_subscreen", way.leadsTo);
        for (int frame = 0; frame < 30; ++frame) Frame();
    } else if (!way.opens.empty()) {
        const auto story = Story(chapter);
        // The click goes to whatever stands before the shut way: at most a
        // close-up of it opens, and closes again without a trace.
        const std::string opened = Click(*level, *layer, false);
        if (!opened.empty()) {
            EXPECT_NE(opened.find("_sub_"), std::string::npos) << opened;
            chapter.SetVar("_close_subscreen", opened);
            for (int frame = 0; frame < 30; ++frame) Frame();
        }
        EXPECT_EQ(LevelSupport::LevelProbe(*level).PlaceName(), way.place);
        EXPECT_EQ(Story(chapter), story);
        EXPECT_FALSE(Probe(*level).Bar().IsGiveItemPopUpOpen());
        EXPECT_FALSE(Probe(*level).Bar().IsDraggingItem());
    }

    for (const char* name : way.opens) chapter.SetVar(name, "1");
    for (int frame = 0; frame < 30; ++frame) Frame();
    if (way.opener) {
        // Where its plate was the open door takes the click now.
        EXPECT_NE(Click(*level, *layer, false), way.leadsTo);
    } else {
        EXPECT_EQ(Click(*level, *layer, true), way.leadsTo);
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothChapters, SampleLevelWaysOn,
    ::testing::Values(Way{"jx_porch", "door_to_parlour", {"door_open"}, "jx_parlour"},
                      Way{"jx_parlour", "stairs_up", {"_all_items_collected_on-jx_parlour"}, "jx_loft"},
                      Way{"jx_loft", "ladder_up", {"tool_cabinet_done", "torn_chart_done"}, "jx_dome"},
                      Way{"qk_glasshouse", "path_to_pond", {"_all_items_collected_on-qk_glasshouse"}, "qk_pond"},
                      // The ways back wait for nothing.
                      Way{"jx_parlour", "door_to_porch", {}, "jx_porch"},
                      Way{"jx_dome", "ladder_down", {}, "jx_loft"},
                      Way{"jx_porch", "open_door", {"door_open"}, "jx_porch_sub_door", true}));
