// The sample level's search places clicked through by the level controller:
// the listed objects cleared, wrong clicks marked, heard and punished,
// the places searched as mahjong.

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


TEST_F(SampleLevelController, ClicksOnTheListedObjectsClearTheParlourWhichSendsThePlayerOnToItsReward) {
    TheGame::GameLogic* level = Enter("jx_parlour");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(Probe(*level).IsHiddenObjectPlace());
    for (int frame = 0; frame < 60; ++frame) Frame();
    QuestEngine::GroupManager& groups = *LevelSupport::LevelProbe(*level).Groups();
    const auto* hud = &Probe(*level).Hud();
    ASSERT_NE(hud, nullptr);
    // The parlour's star taken first: with it still to take, the place keeps
    // the player and says where it lies instead of sending them on.
    profile->GetCurrentVariables().SetVar("star_2_found", "1");
    int clicks = 0;
    int requests = 0;
    // Only objects of listed groups count; the rest wait for their group's title.
    for (int round = 0; round < 20 && groups.CountOpenGroups() > 0; ++round) {
        for (const auto& group : groups.GetGroups()) {
            if (!hud->GetItemList()->FindTitle(group.get())) continue;
            for (const auto& item : group->GetItems()) {
                if (item->found) continue;
                SceneTools::SceneLayer* layer = Probe(*level).Place()->GetLayer(item->name);
                ASSERT_NE(layer, nullptr) << item->name;
                Kestrix::Vector2 at;
                const bool free = FreeSpot(*level, *layer, at);
                if (!free) {
                    // An object no click reaches (under the HUD's panels) is
                    // asked for by a script; the sample has none.
                    profile->GetCurrentVariables().SetVar("_collect_ho_item", item->name);
                    Frame();
                    ++requests;
                    EXPECT_TRUE(item->found) << item->name;
                    EXPECT_EQ(profile->GetCurrentVariables().GetVar("_collect_ho_item"), "");
                    for (int frame = 0; frame < 60; ++frame) Frame();
                    continue;
                }
                ClickAt(at);
                ++clicks;
                EXPECT_TRUE(item->found) << item->name << " at " << at.x << "," << at.y;
                // The flight lands and the list settles before the next click.
                for (int frame = 0; frame < 60; ++frame) Frame();
            }
        }
        for (int frame = 0; frame < 40; ++frame) Frame();
    }
    SceneTools::SceneVariableManager& chapter = profile->GetCurrentVariables();
    EXPECT_EQ(groups.CountOpenGroups(), 0);
    EXPECT_EQ(clicks + requests, 14);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(chapter.GetVar("_hidden_completed-jx_parlour"), "1");
    EXPECT_EQ(chapter.GetVar("_all_items_collected_on-jx_parlour"), "1");
    const std::string reward = Probe(*level).RewardItemName();
    EXPECT_FALSE(reward.empty());
    // The reward waits for the next ordinary place; the parlour sends the
    // player on to the loft.
    EXPECT_EQ(Probe(*level).Bar().FindSlot(reward), nullptr);
    const GameFramework::LevelLocation loft = levels.FindLevelByPlace("jx_loft");
    for (int frame = 0; frame < 100 && profile->GetCurrentEdition().location != loft; ++frame) Frame();
    EXPECT_EQ(profile->GetCurrentEdition().location, loft);
    EXPECT_EQ(chapter.GetVar("_item_name_after_hidden_completed"), reward);
    Leave();

    level = Enter("jx_loft");
    ASSERT_NE(level, nullptr);
    Frame();
    const auto* bar = &Probe(*level).Bar();
    EXPECT_NE(bar->FindSlot(reward), nullptr);
    EXPECT_TRUE(bar->IsGiveItemPopUpOpen());
    EXPECT_EQ(chapter.GetVar("_item_name_after_hidden_completed"), "");
    EXPECT_EQ(chapter.GetVar("_achievement_no_hint_on_ho_name"), "");
    // The no-hint achievement asked for and received with the place as its step.
    const QuestEngine::Achievement* noHint = profile->GetAchievements().Find("achievment_02");
    ASSERT_NE(noHint, nullptr);
    EXPECT_EQ(noHint->steps, std::vector<std::string>{"jx_parlour"});
    EXPECT_EQ(chapter.GetVar("_no_hint_on_ho-jx_parlour"), "1");
    Leave();

    // The finished parlour entered again completes nothing twice: no new
    // reward, no second achievement step, and the player stays.
    level = Enter("jx_parlour");
    ASSERT_NE(level, nullptr);
    for (int frame = 0; frame < 100; ++frame) Frame();
    EXPECT_EQ(LevelSupport::LevelProbe(*level).Groups()->CountOpenGroups(), 0);
    EXPECT_EQ(chapter.GetVar("_item_name_after_hidden_completed"), "");
    EXPECT_EQ(noHint->steps, std::vector<std::string>{"jx_parlour"});
    EXPECT_EQ(profile->GetCurrentEdition().location, levels.FindLevelByPlace("jx_parlour"));
    Leave();
}

TEST_F(SampleLevelController, AWrongClickInTheParlourIsMarkedOnlyInsideTheScreenAndAlwaysHeard) {
    TheGame::GameLogic* level = Enter("jx_parlour");
    ASSERT_NE(level, nullptr);
    for (int frame = 0; frame < 60; ++frame) Frame();
    SceneTools::SceneVariableManager& chapter = profile->GetCurrentVariables();
    const struct {
        float x, y;
        bool marked;
    } cases[] = {{512, 700, true}, {1024, 768, true}, {1025, 700, false}, {-3, 5, false}};
    for (const auto& c : cases) {
        chapter.SetVar("_missclicked_on-jx_parlour", "");
        const size_t heard = BadClicks();
        world.Cursor(c.x, c.y);
        Frame();
        ClickAt({c.x, c.y});
        EXPECT_EQ(chapter.GetVar("_missclicked_on-jx_parlour"), c.marked ? "1" : "") << c.x << "," << c.y;
        EXPECT_EQ(BadClicks(), heard + 1) << c.x << "," << c.y;
        // Apart, so that no penalty starts.
        for (int frame = 0; frame < 40; ++frame) Frame();
    }
    Leave();
}

// A click on an object counts only while its group's title is on the list;
// before that it is a wrong click like one beside the objects.
TEST_F(SampleLevelCrowdedParlour, AnObjectOfAGroupNotOnTheListIsAWrongClick) {
    TheGame::GameLogic* level = Enter("jx_parlour");
    ASSERT_NE(level, nullptr);
    for (int frame = 0; frame < 60; ++frame) Frame();
    const auto* hud = &Probe(*level).Hud();
    ASSERT_NE(hud, nullptr);
    QuestEngine::Item* unlisted = nullptr;
    QuestEngine::Item* listed = nullptr;
    Kestrix::Vector2 unlistedAt;
    Kestrix::Vector2 listedAt;
    for (const auto& group : LevelSupport::LevelProbe(*level).Groups()->GetGroups()) {
        const bool onList = hud->GetItemList()->FindTitle(group.get()) != nullptr;
        QuestEngine::Item*& pick = onList ? listed : unlisted;
        Kestrix::Vector2& at = onList ? listedAt : unlistedAt;
        for (const auto& item : group->GetItems()) {
            SceneTools::SceneLayer* layer =
                Probe(*level).Place()->GetLayer(item->layerFullName.empty() ? item->name : item->layerFullName);
            if (pick || !layer) continue;
            if (onList ? FreeSpot(*level, *layer, at) : OffTheHud(*level, *layer, at)) pick = item.get();
        }
    }
    ASSERT_NE(unlisted, nullptr) << LevelSupport::LevelProbe(*level).Groups()->GetGroups().size() << " " << hud->GetItemList()->GetShown().size();
    ASSERT_NE(listed, nullptr);
    SceneTools::SceneVariableManager& chapter = profile->GetCurrentVariables();
    const struct {
        QuestEngine::Item* item;
        Kestrix::Vector2 at;
        bool found;
    } cases[] = {{unlisted, unlistedAt, false}, {listed, listedAt, true}};
    for (const auto& c : cases) {
        chapter.SetVar("_missclicked_on-jx_parlour", "");
        const size_t heard = BadClicks();
        world.Cursor(c.at.x, c.at.y);
        Frame();
        ClickAt(c.at);
        EXPECT_EQ(c.item->found, c.found) << c.item->name;
        EXPECT_EQ(chapter.GetVar("_missclicked_on-jx_parlour"), c.found ? "" : "1") << c.item->name;
        EXPECT_EQ(BadClicks(), heard + (c.found ? 0 : 1)) << c.item->name;
        for (int frame = 0; frame < 60; ++frame) Frame();
    }
    Leave();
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
        SceneTools::SceneVariableManager& chapter = LevelSupport::LevelProbe(*level).Variables();
        auto found = [&] {
            size_t count = 0;
            for (const auto& group : LevelSupport::LevelProbe(*level).Groups()->GetGroups())
                for (const auto& object : group->GetItems()) count += object->found ? 1 : 0;
            return count;
        };
        size_t objects = 0;
        for (const auto& group : LevelSupport::LevelProbe(*level).Groups()->GetGroups()) objects += group->GetItems().size();
        chapter.SetVar("_ho_alternative_minigame_active", "1");
        Frame();
        ASSERT_NE(LevelSupport::RunningAlternative(*level), nullptr);

        std::vector<size_t> reports;
        for (int step = 0; step < 600 && LevelSupport::RunningAlternative(*level); ++step) {
            const size_t before = found();
            std::vector<QuestEngine::AlternativeHintTarget> targets;
            LevelSupport::RunningAlternative(*level)->GetHintTargets(targets);
            for (size_t t = 0; t < targets.size() && targets.size() == 2; ++t) {
                world.Cursor(targets[t].x + 28.0f, targets[t].y + 34.0f, true);
                Frame();
                world.Cursor(0.0f, 0.0f);
            }
            for (int frame = 0; frame < 6; ++frame) Frame();
            if (found() != before) reports.push_back(found() - before);
        }
        EXPECT_EQ(LevelSupport::RunningAlternative(*level), nullptr);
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

// Blind clicking in the parlour: five wrong clicks 0.4 s apart do not start
// the penalty video; five a quarter of a second apart do.
TEST_F(SampleLevelController, FastWrongClicksInTheParlourStartThePenalty) {
    profile->difficulty.hiddenObjectPenalty = true;
    TheGame::GameLogic* level = Enter("jx_parlour");
    ASSERT_NE(level, nullptr);
    auto* hud = &Probe(*level).Hud();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->GetPenalty(), nullptr);
    auto clicks = [&](int framesApart) {
        for (int click = 0; click < 5; ++click) {
            world.Cursor(300.0f, 500.0f, true);
            Frame();
            world.Cursor(300.0f, 500.0f);
            for (int frame = 1; frame < framesApart; ++frame) Frame();
        }
    };
    clicks(8);
    EXPECT_FALSE(hud->GetPenalty()->IsPlaying());
    clicks(5);
    EXPECT_TRUE(hud->GetPenalty()->IsPlaying());
    Leave();
}
