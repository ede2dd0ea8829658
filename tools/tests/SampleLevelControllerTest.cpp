// Every place of the sample data played by the level controller through the
// level handlers, headless on a stepped clock: its resources loaded, the
// controller made and loaded a slice a frame, a hundred frames played, the
// level destroyed, which saves it; entered again, the place and each of its
// close-ups have the state they were left with. The hidden-object places
// searched as mahjong.

#include "SampleSceneWorld.h"

#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindowHandle.h"
#include "game/hud/UI.h"
#include "game/inventory/Inventory.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicFactory.h"
#include "game/shell/GameData.h"
#include "game/shell/LevelManager.h"
#include "game/shell/MusicManager.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/handlers/GameHandlerGameLogic.h"
#include "game/shell/handlers/GameHandlerGameLogicLoading.h"
#include "gametools/Sprite2D.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/objects/Group.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/progress/Achievement.h"
#include "questengine/progress/AchievementManager.h"
#include "questengine/locations/SubscreenManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace SampleSceneTests;

namespace {

class SampleLevelController : public ::testing::Test {
protected:
    SampleLevelController()
        : world(ModelTests::Device::Recording), profiles(Kestrix::FromUtf8(saves.Path())) {
        levels.Load();
        profile = static_cast<TheGame::Profile*>(profiles.CreateProfile(L"tester"));
        profiles.currentProfile = profile;
        bottom.reset(world.gui->CreateEmptyWindow(nullptr));
        upper.reset(world.gui->CreateEmptyWindow(nullptr));
        TheGame::LevelLogicParts parts;
        parts.levels = &levels;
        parts.sounds = world.soundLibrary.get();
        parts.music = &music;
        parts.gameData = &gameData;
        parts.textTool = world.textTool.get();
        parts.bottomWindow = bottom.get();
        parts.upperWindow = upper.get();
        loading = std::make_unique<TheGame::GameHandlerGameLogicLoading>(&levels, &profiles, &keeper, &variables);
        handler = std::make_unique<TheGame::GameHandlerGameLogic>(&factory, parts, &profiles, &variables, &logic,
                                                                 &keeper);
    }
    ~SampleLevelController() override {
        handler.reset();
        logic.reset();
        keeper.reset();
    }

    void Frame() {
        world.BeginFrame(50);
        loading->Process();
        handler->Process();
    }

    // Enters the place as the scripts do; the controller once it runs.
    TheGame::GameLogic* Enter(const std::string& place) {
        const GameFramework::LevelLocation location = levels.FindLevelByPlace(place);
        profile->currentChapter = location.stageIndex;
        profile->GetCurrentEdition().location = location;
        variables.SetVar(TheGame::GameHandlerGameLogicLoading::kStateVariable, "can_load");
        for (int frame = 0; frame < 500 && variables.GetVar("_engine_loading_game_logic_data_state") != "loaded";
             ++frame)
            Frame();
        variables.SetVar("_engine_create_game_logic", "1");
        for (int frame = 0; frame < 100 && variables.GetVar("_engine_game_logic_state") != "game"; ++frame) Frame();
        return dynamic_cast<TheGame::GameLogic*>(logic.get());
    }
    void Leave() {
        variables.SetVar("_engine_destroy_game_logic", "1");
        Frame();
    }

    // The first layer with a sprite of each scene of the level, by scene name.
    static std::map<std::string, SceneTools::SceneLayer*> FirstLayers(const TheGame::GameLogic& level) {
        std::map<std::string, SceneTools::ScenePlayer*> scenes{{level.GetPlaceName(), level.GetLocationScene()}};
        for (const auto& subscreen : level.GetSubscreens()->GetSubscreens())
            scenes[subscreen->GetName()] = subscreen->GetScene();
        std::map<std::string, SceneTools::SceneLayer*> layers;
        for (const auto& [name, scene] : scenes)
            for (const auto& layer : scene->GetLayerContainer()->GetLayers())
                if (layer->GetSprite()) {
                    layers[name] = layer.get();
                    break;
                }
        return layers;
    }

    SampleSceneWorld world;
    TestSupport::TempDir saves;
    TheGame::ProfileManager profiles;
    TheGame::Profile* profile = nullptr;
    TheGame::LevelManager levels;
    TheGame::GameData gameData;
    TheGame::MusicManager music;
    SceneTools::SceneVariableManager variables;
    Kestrix::GUIWindowHandle bottom;
    Kestrix::GUIWindowHandle upper;
    TheGame::GameLogicFactory factory;
    std::unique_ptr<GameFramework::GameLogicBase> logic;
    std::unique_ptr<GameTools::DataKeeper> keeper;
    std::unique_ptr<TheGame::GameHandlerGameLogicLoading> loading;
    std::unique_ptr<TheGame::GameHandlerGameLogic> handler;
};

}  // namespace

TEST_F(SampleLevelController, EachPlacePlaysAHundredFramesAndComesBackAsItWasLeft) {
    for (const char* place : {"jx_porch", "jx_parlour", "jx_loft", "jx_dome", "qk_glasshouse", "qk_pond"}) {
        TheGame::GameLogic* level = Enter(place);
        ASSERT_NE(level, nullptr) << place;
        EXPECT_TRUE(level->IsLoaded()) << place;
        EXPECT_EQ(level->GetPlaceName(), place);
        // The real HUD and bar, with their scenes read from the sample data.
        const auto* hud = dynamic_cast<const TheGame::UI*>(level->GetUI());
        ASSERT_NE(hud, nullptr) << place;
        EXPECT_NE(hud->GetScene(), nullptr) << place;
        const auto* bar = dynamic_cast<const TheGame::Inventory*>(level->GetInventory());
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
        EXPECT_EQ(logic.get(), nullptr) << place;

        level = Enter(place);
        ASSERT_NE(level, nullptr) << place;
        for (const auto& [scene, layer] : FirstLayers(*level))
            EXPECT_FLOAT_EQ(layer->GetSprite()->GetColor().a, marks[scene]) << place << " " << scene;
        Leave();
    }
}

// The hidden-object places searched as mahjong: the HUD's button writes the
// request, clicks on the pairs the hints name clear the board, and each found
// report collects a whole group in the parlour until every object is found,
// one object in the glasshouse's single-group search; the parlour's script
// then asks for the mahjong achievement.
TEST_F(SampleLevelController, TheHiddenObjectPlacesSearchedAsMahjong) {
    // The game loads the board's pictures and packs at its start.
    gameData.LoadResources("data\\mahjong\\resources.xml", true);
    const struct {
        const char* place;
        bool oneObjectAReport;
    } cases[] = {{"jx_parlour", false}, {"qk_glasshouse", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        TheGame::GameLogic* level = Enter(c.place);
        ASSERT_NE(level, nullptr);
        SceneTools::SceneVariableManager& chapter = level->GetVariables();
        auto found = [&] {
            size_t count = 0;
            for (const auto& group : level->GetGroups()->GetGroups())
                for (const auto& object : group->GetItems()) count += object->found ? 1 : 0;
            return count;
        };
        size_t objects = 0;
        for (const auto& group : level->GetGroups()->GetGroups()) objects += group->GetItems().size();
        chapter.SetVar("_ho_alternative_minigame_active", "1");
        Frame();
        ASSERT_NE(level->GetHoAlternative(), nullptr);

        std::vector<size_t> reports;
        for (int step = 0; step < 600 && level->GetHoAlternative(); ++step) {
            const size_t before = found();
            std::vector<QuestEngine::AlternativeHintTarget> targets;
            level->GetHoAlternative()->GetHintTargets(targets);
            for (size_t t = 0; t < targets.size() && targets.size() == 2; ++t) {
                world.Cursor(targets[t].x + 28.0f, targets[t].y + 34.0f, true);
                Frame();
                world.Cursor(0.0f, 0.0f);
            }
            for (int frame = 0; frame < 6; ++frame) Frame();
            if (found() != before) reports.push_back(found() - before);
        }
        EXPECT_EQ(level->GetHoAlternative(), nullptr);
        EXPECT_EQ(chapter.GetVar("_ho_alternative_minigame_active"), "");
        ASSERT_FALSE(reports.empty());
        if (c.oneObjectAReport) {
            // The board pays out the first open group's objects, one a report.
            EXPECT_EQ(reports, std::vector<size_t>(found(), 1u));
        } else {
            // Whole groups a report, until every object is found.
            EXPECT_EQ(found(), objects);
            EXPECT_LT(reports.size(), objects);
            EXPECT_EQ(chapter.GetVar("_hidden_completed-jx_parlour"), "1");
        }
        for (int frame = 0; frame < 4; ++frame) Frame();
        // The parlour's board asks for the achievement once; the glasshouse's does not.
        const QuestEngine::Achievement* mahjong = profile->GetAchievements().Find("achievment_09");
        ASSERT_NE(mahjong, nullptr);
        EXPECT_TRUE(mahjong->received);
        EXPECT_EQ(mahjong->steps.size(), 1u);
        Leave();
    }
}
