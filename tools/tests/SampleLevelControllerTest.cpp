// Every place of the sample data played by the level controller through the
// level handlers, headless on a stepped clock: its resources loaded, the
// controller made and loaded a slice a frame, a hundred frames played, the
// level destroyed, which saves it; entered again, the place and each of its
// close-ups have the state they were left with.

#include "SampleLevelController.h"
#include "SampleSceneWorld.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowHandle.h"
#include "game/hud/CommentBox.h"
#include "game/hud/Dialog.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/RapidClickPenalty.h"
#include "game/hud/UI.h"
#include "engine/gui/GUITextLabel.h"
#include "game/inventory/GiveItemPopUpWindow.h"
#include "game/inventory/Inventory.h"
#include "game/logic/GameLogic.h"
#include "game/mahjong/MahjongGameplay.h"
#include "game/logic/GameLogicFactory.h"
#include "game/shell/GameData.h"
#include "game/shell/LevelManager.h"
#include "game/shell/MusicManager.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/VideoManager.h"
#include "game/shell/handlers/GameHandlerGameLogic.h"
#include "game/shell/handlers/GameHandlerGameLogicLoading.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "questengine/inventory/InventorySlotBase.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/locations/TravelMap.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/objects/Group.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/Item.h"
#include "questengine/progress/Achievement.h"
#include "questengine/progress/AchievementManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/level/LevelProbe.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace SampleSceneTests;


TEST_F(SampleLevelController, EachPlacePlaysAHundredFramesAndComesBackAsItWasLeft) {
    for (const char* place : {"jx_porch", "jx_parlour", "jx_loft", "jx_dome", "qk_glasshouse", "qk_pond"}) {
        TheGame::GameLogic* level = Enter(place);
        ASSERT_NE(level, nullptr) << place;
        EXPECT_TRUE(LevelSupport::LevelProbe(*level).IsLoaded()) << place;
        EXPECT_EQ(LevelSupport::LevelProbe(*level).PlaceName(), place);
        // The real HUD and bar, with their scenes read from the sample data.
        const auto* hud = &Probe(*level).Hud();
        ASSERT_NE(hud, nullptr) << place;
        EXPECT_NE(hud->GetScene(), nullptr) << place;
        const auto* bar = &Probe(*level).Bar();
        ASSERT_NE(bar, nullptr) << place;
        EXPECT_NE(bar->GetScene(), nullptr) << place;
        for (int frame = 0; frame < 100; ++frame) Frame();
        EXPECT_EQ(level->GetState(), GameFramework::GameLogicBase::StateRunning) << place;
        // Each scene left with a mark of its own.
        std::map<std::string, float> marks;
        float mark = 0.1f;
        for (const auto& [scene, layer] : FirstLayers(*level)) {
            layer->GetSprite()->SetAlpha(mark);
            marks[scene] = mark;
            mark += 0.05f;
        }
        EXPECT_GE(marks.size(), 1u) << place;
        Leave();
        EXPECT_EQ(levelWorld.Session().GetController(), nullptr) << place;

        level = Enter(place);
        ASSERT_NE(level, nullptr) << place;
        for (const auto& [scene, layer] : FirstLayers(*level))
            EXPECT_FLOAT_EQ(layer->GetSprite()->GetColor().a, marks[scene]) << place << " " << scene;
        Leave();
    }
}

// The map left open when the level ends (a place chosen on it, a quit) is
// saved open; in the next place the map is closed, and its script hides
// the layers its saved state brings back shown.
TEST_F(SampleLevelController, AMapLeftOpenIsClosedInLookAndStateInTheNextPlace) {
    TheGame::GameLogic* level = EnterWelcomedPorch();
    ASSERT_NE(level, nullptr);
    Probe(*level).Map().Open();
    for (int frame = 0; frame < 20; ++frame) Frame();
    const char* const shown[] = {"background", "root_container", "close_button"};
    auto alpha = [](const QuestEngine::TravelMap& map, const char* layer) {
        return map.GetScene().GetLayer(layer)->GetSprite()->GetColor().a;
    };
    for (const char* layer : shown) ASSERT_FLOAT_EQ(alpha(Probe(*level).Map(), layer), 1.0f) << layer;
    Leave();

    level = Enter("jx_porch");
    ASSERT_NE(level, nullptr);
    Frame();
    const QuestEngine::TravelMap& map = Probe(*level).Map();
    EXPECT_FALSE(map.IsOpen());
    EXPECT_EQ(map.GetScene().GetVar("_map_state"), "closed");
    for (const char* layer : shown) EXPECT_FLOAT_EQ(alpha(map, layer), 0.0f) << layer;
    Leave();
}

// A place change whose scripts ask for the next place's loading while the
// finished level still sits in the slot: the loading deletes it, saved,
// before the keeper its pictures come from, and the level handler lets go.
TEST_F(SampleLevelController, ANextPlaceLoadedWhileTheFinishedLevelIsInItsSlotDeletesItFirst) {
    TheGame::GameLogic* level = EnterWelcomedPorch();
    ASSERT_NE(level, nullptr);
    std::map<std::string, float> marks;
    for (const auto& [scene, layer] : FirstLayers(*level)) {
        layer->GetSprite()->SetAlpha(0.3f);
        marks[scene] = 0.3f;
    }
    ASSERT_GE(marks.size(), 1u);
    LevelSupport::LevelProbe::GoToPlace(*level, "jx_parlour");
    Frame();
    EXPECT_EQ(variables.GetVar("_engine_recreate_game_logic"), "1");
    ASSERT_EQ(levelWorld.Session().GetController(), level);
    EXPECT_EQ(levelWorld.Handler().GetRunning(), nullptr);

    variables.SetVar("_engine_recreate_game_logic", "");
    variables.SetVar(TheGame::GameHandlerGameLogicLoading::kStateVariable, "can_load");
    Frame();
    EXPECT_EQ(levelWorld.Session().GetController(), nullptr);
    EXPECT_EQ(levelWorld.Handler().GetRunning(), nullptr);
    EXPECT_EQ(variables.GetVar("_engine_game_logic_state"), "loading");
    for (int frame = 0; frame < 500 && variables.GetVar("_engine_loading_game_logic_data_state") != "loaded";
         ++frame)
        Frame();
    variables.SetVar("_engine_create_game_logic", "1");
    Frame();
    for (int frame = 0; frame < 100 && variables.GetVar("_engine_game_logic_state") != "game"; ++frame) Frame();
    auto* parlour = LevelSupport::RunningLevel(levelWorld.Session());
    ASSERT_NE(parlour, nullptr);
    EXPECT_EQ(LevelSupport::LevelProbe(*parlour).PlaceName(), "jx_parlour");
    EXPECT_EQ(levelWorld.Handler().GetRunning(), parlour);
    for (int frame = 0; frame < 20; ++frame) Frame();
    Leave();

    level = Enter("jx_porch");
    ASSERT_NE(level, nullptr);
    for (const auto& [scene, layer] : FirstLayers(*level))
        EXPECT_FLOAT_EQ(layer->GetSprite()->GetColor().a, marks[scene]) << scene;
    Leave();
}
