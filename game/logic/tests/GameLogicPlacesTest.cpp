// Close-ups and places on a loaded level: which scene takes the clicks under
// nested close-ups, an unknown close-up to close, leaving for the same place,
// the travel map's place numbers, and when the glints show.

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "game/logic/tests/WrittenLevel.h"
#include "tools/testsupport/level/LevelWorld.h"
#include "tools/testsupport/level/LevelProbe.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/objects/GlintManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/engine/AbortText.h"

#include <gtest/gtest.h>

using GameLogicTests::WrittenLevel;
using GameLogicTests::LevelText;
using TheGame::GameLogic;

namespace {

class GameLogicPlacesTest : public ::testing::Test {
protected:
    // The new level is loaded before the assignment destroys the old one. A test that loads more
    // than once has to reset logic first, or two levels live over the same world.
    void Load(LevelText text) {
        world.WriteLevel(text);
        logic = levelWorld.MakeLoaded(world.Parts());
    }
    ~GameLogicPlacesTest() override { logic.reset(); }

    void Frame() { world.Frame(*logic); }
    std::string Var(const std::string& name) { return world.Variables().GetVar(name); }
    void SetVar(const std::string& name, const std::string& value) { world.Variables().SetVar(name, value); }
    // An unknown name counts as closed, so a check that a close-up is closed means something only
    // after the same name was seen open.
    bool IsOpen(const std::string& name) {
        const QuestEngine::Subscreen* subscreen = LevelSupport::LevelProbe(*logic).CloseUps().FindSubscreen(name);
        return subscreen && subscreen->IsOpen();
    }
    static bool TakesClicks(const SceneTools::ScenePlayer* scene) {
        return scene->GetLayerContainer()->AcceptsInput();
    }

    WrittenLevel world;
    LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::StandIns};
    std::unique_ptr<GameLogic> logic;
};

TEST_F(GameLogicPlacesTest, NestedCloseUpsTakeTheClicksFromBothBelowAndNameTheCurrentScene) {
    LevelText text;
    text.subscreens = 2;
    text.nested = true;
    Load(text);
    QuestEngine::SubscreenManager& subscreens = LevelSupport::LevelProbe(*logic).CloseUps();
    SceneTools::ScenePlayer* first = subscreens.FindSubscreen("hall_sub_0")->GetScene();
    SceneTools::ScenePlayer* second = subscreens.FindSubscreen("hall_sub_1")->GetScene();
    // The rest of the test rests on this nesting; with two close-ups side by side, closing the
    // second would not have to lead back to the first.
    ASSERT_EQ(subscreens.FindSubscreen("hall_sub_1")->GetParent(), subscreens.FindSubscreen("hall_sub_0"));

    Frame();
    EXPECT_EQ(Var("_current_scene"), "hall");
    EXPECT_TRUE(TakesClicks(LevelSupport::LevelProbe(*logic).Place()));

    // Requests are variables that a frame serves, so the outer close-up gets its own frame before
    // the inner one is asked for.
    SetVar("_open_subscreen", "hall_sub_0");
    Frame();
    SetVar("_open_subscreen", "hall_sub_1");
    Frame();
    // A second frame follows before the checks, so the test does not demand that the opening and
    // the change of the current scene fall in the same frame.
    Frame();
    EXPECT_EQ(Var("_current_scene"), "hall_sub_1");
    EXPECT_EQ(LevelSupport::LevelProbe(*logic).Frame().currentScene, second);
    EXPECT_FALSE(TakesClicks(LevelSupport::LevelProbe(*logic).Place()));
    EXPECT_FALSE(TakesClicks(first));
    EXPECT_TRUE(TakesClicks(second));

    // Closing the inner close-up hands the clicks back one level only: the outer one takes them
    // and the place still does not.
    SetVar("_close_subscreen", "hall_sub_1");
    Frame();
    Frame();
    EXPECT_EQ(Var("_close_subscreen"), "");
    EXPECT_EQ(Var("_current_scene"), "hall_sub_0");
    EXPECT_EQ(LevelSupport::LevelProbe(*logic).Frame().currentScene, first);
    EXPECT_TRUE(TakesClicks(first));
    EXPECT_FALSE(TakesClicks(LevelSupport::LevelProbe(*logic).Place()));

    SetVar("_close_subscreen", "hall_sub_0");
    Frame();
    Frame();
    EXPECT_EQ(Var("_current_scene"), "hall");
    EXPECT_TRUE(TakesClicks(LevelSupport::LevelProbe(*logic).Place()));
}

TEST_F(GameLogicPlacesTest, ClosingAnUnknownCloseUpEndsTheGameNamingIt) {
    LevelText text;
    text.subscreens = 1;
    Load(text);
    SetVar("_close_subscreen", "cellar");
    // The constructor and the load pass with this level; the request is looked up, and the game
    // stopped, within the frame.
    EXPECT_EQ(TestSupport::AbortText([this] { Frame(); }), L"CloseSubscreen: Cannot find subscreen 'cellar'!");
}

TEST_F(GameLogicPlacesTest, GoingToTheCurrentPlaceReloadsItWithoutSavingTheProfile) {
    LevelText text;
    text.subscreens = 1;
    Load(text);
    Frame();
    SetVar("_open_subscreen", "hall_sub_0");
    SetVar("_ho_alternative_minigame_active", "1");
    Frame();
    ASSERT_TRUE(IsOpen("hall_sub_0"));
    // What the profile saves from now on shows up in its folder again.
    std::vector<std::wstring> saved;
    Kestrix::ListFiles(world.profile->GetProfileFolder(), L"", false, saved);
    // The folder must have held files, or finding it empty at the end would say nothing about
    // saving.
    ASSERT_FALSE(saved.empty());
    for (const std::wstring& file : saved) Kestrix::FileManager::Get()->Delete(file);

    SetVar("_go_to_place", "hall");
    Frame();
    EXPECT_EQ(logic->GetState(), GameLogic::StateFinished);
    EXPECT_FALSE(IsOpen("hall_sub_0"));
    // Leaving for the same place finishes the level without counting as the end of the game.
    EXPECT_FALSE(logic->IsGameCompleted());
    EXPECT_EQ(Var("_ho_alternative_minigame_active"), "");
    saved.clear();
    // Looked up while the level is still alive, because its teardown writes chapter files.
    Kestrix::ListFiles(world.profile->GetProfileFolder(), L"", false, saved);
    EXPECT_TRUE(saved.empty());
}

TEST_F(GameLogicPlacesTest, OnlyANumberNamingAFilledMapEntryLeavesThePlace) {
    // The map lists "hall" first and an empty second entry.
    world.world.Write("data/map/scene.xml",
                      "<map><layers><root_container size='1 1'>"
                      "<a size='1 1'><slot size='1 1'><opened_picture size='1 1'/><scene_name_label size='1 1'/></slot></a>"
                      "<b size='1 1'><slot size='1 1'><opened_picture size='1 1'/><scene_name_label size='1 1'/></slot></b>"
                      "</root_container></layers><maps/></map>");
    world.world.Write("data/map/scenes_names.xml", "<slots><a name='hall'/><b name=''/></slots>");
    struct Case {
        const char* request;
        bool leaves;
    };
    // Numbers count from 1, so "1" is "hall" and "2" is the entry with the empty name. "0" and
    // "-1" lie below the list, "99" beyond it, and "abc" is no number.
    const Case cases[] = {{"1", true}, {"0", false}, {"2", false}, {"99", false}, {"abc", false}, {"-1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Load(LevelText{});
        Frame();
        // Taken after the load and one frame, so only errors caused by the request count: one for
        // each refused value, none for the accepted one.
        const size_t errors = world.world.engine.Count(Kestrix::MessageError);
        SetVar("_map_go_to_place", c.request);
        Frame();
        EXPECT_EQ(logic->GetState() == GameLogic::StateFinished, c.leaves);
        EXPECT_EQ(Var("_map_go_to_place"), "");
        EXPECT_EQ(world.world.engine.Count(Kestrix::MessageError) - errors, c.leaves ? 0u : 1u);
        // The level goes before the next round, because Load would otherwise build the new one
        // while this one still lives. A fresh level is needed since an accepted request finishes
        // it.
        logic.reset();
    }
}

TEST_F(GameLogicPlacesTest, GlintsShowOnlyWithSparklesOnAndNoRequestToHideThem) {
    LevelText text;
    text.hiddenObjects = true;
    Load(text);
    struct Case {
        bool sparkles;
        const char* hide;
        bool enabled;
    };
    // All four rows run on one loaded level, so the glints have to follow the profile's setting
    // and the variable frame by frame, not just at load. Only the first row leaves them on.
    const Case cases[] = {{true, "", true}, {false, "", false}, {true, "1", false}, {false, "1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sparkles) + " '" + c.hide + "'");
        world.profile->difficulty.sparklesInScenes = c.sparkles;
        SetVar("_hide_glints", c.hide);
        Frame();
        EXPECT_EQ(LevelSupport::LevelProbe(*logic).Glints()->enabled, c.enabled);
    }
}

}  // namespace
