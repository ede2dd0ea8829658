// Four rules of the level as the sample game meets them: a search's reward
// waits for the next ordinary place, where the bar is; a search place whose
// star is taken just after its last object still sends the player on; a
// board's drawn way back is no close control of its close-up, whose script
// answers its click; and the sparkles of the hidden objects play on while
// the mahjong board plays the search, the sample placing them off the board.

#include "tools/tests/SampleLevelController.h"

#include "engine/core/StringUtils.h"
#include "engine/gui/GUIButton.h"
#include "game/hud/CommentBox.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/Sparkles.h"
#include "game/mahjong/MahjongGameplay.h"
#include "questengine/objects/Group.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/Item.h"
#include "questengine/progress/Achievement.h"
#include "questengine/progress/AchievementManager.h"
#include "scenetools/effects/Pyro.h"
#include "scenetools/effects/SceneEffectsManager.h"
#include "scenetools/pyro/CPyroParticleEmitter.h"

#include <algorithm>
#include <functional>

namespace SampleSceneTests {

namespace {

using Kestrix::Vector2;

class SampleLevelSearchAndCloseUp : public SampleLevelController {
public:
    // A new player of the main chapter, in the place, its level settled.
    TheGame::GameLogic* EnterAsNewPlayer(const std::string& place, const std::wstring& name) {
        profile = TheGame::GameProfile(profiles.CreateProfile(name));
        if (!profile) return nullptr;
        profiles.currentProfile = profile;
        TheGame::GameLogic* level = Enter(place);
        for (int frame = 0; level && frame < 30; ++frame) Frame();
        return level;
    }
    SceneTools::SceneVariableManager& Chapter() { return profile->GetCurrentVariables(); }

    void ARewardWaitsForTheNextOrdinaryPlace() {
        TheGame::GameLogic* level = EnterAsNewPlayer("jx_parlour", L"reward");
        ASSERT_NE(level, nullptr);
        const std::string reward = Probe(*level).RewardItemName();
        ASSERT_EQ(reward, "lens");
        for (const auto& group : LevelSupport::LevelProbe(*level).Groups()->GetGroups())
            for (const auto& object : group->GetItems()) object->found = true;
        for (int frame = 0; frame < 10; ++frame) Frame();
        // Done, the search keeps its bar hidden, and with it the reward.
        EXPECT_EQ(Chapter().GetVar("_hidden_completed-jx_parlour"), "1");
        EXPECT_FALSE(Probe(*level).Bar().enabled);
        EXPECT_EQ(Probe(*level).Bar().FindSlot(reward), nullptr);
        EXPECT_FALSE(Probe(*level).Bar().IsGiveItemPopUpOpen());
        EXPECT_EQ(Chapter().GetVar("_item_name_after_hidden_completed"), reward);
        Leave();

        level = Enter("jx_loft");
        ASSERT_NE(level, nullptr);
        Frame();
        EXPECT_NE(Probe(*level).Bar().FindSlot(reward), nullptr);
        EXPECT_TRUE(Probe(*level).Bar().IsGiveItemPopUpOpen());
        EXPECT_EQ(Chapter().GetVar("_item_name_after_hidden_completed"), "");
        Leave();
    }

    // At expert (penalty on, no sparkles), the search's last object found by
    // a click and then the place's star taken, the collection's fifth: a
    // second later, its flight, its plate and the achievement's toast coming
    // while the object still flies and the search's plate shows; or just as
    // the place says where the star lies, the click cutting that short. The
    // place sends the player on all the same.
    void AStarTakenLateStillSendsThePlayerOn() {
        const struct {
            const char* place;
            const char* star;
            const char* next;
            bool asTold;
        } places[] = {{"jx_parlour", "star_2", "jx_loft", false},
                      {"qk_glasshouse", "star_5", "qk_pond", false},
                      {"jx_parlour", "star_2", "jx_loft", true},
                      {"qk_glasshouse", "star_5", "qk_pond", true}};
        for (const auto& c : places) {
            SCOPED_TRACE(std::string(c.place) + (c.asTold ? ", the star taken as told" : ", the star taken at once"));
            profile = TheGame::GameProfile(profiles.CreateProfile(L"late star " + Kestrix::FromUtf8(c.place) +
                                                                  (c.asTold ? L" told" : L"")));
            ASSERT_NE(profile, nullptr);
            profiles.currentProfile = profile;
            profile->difficulty.mode = "expert";
            profile->difficulty.hiddenObjectPenalty = true;
            profile->difficulty.sparklesOnHiddenObjects = false;
            profile->difficulty.sparklesInScenes = false;
            TheGame::GameLogic* level = Enter(c.place);
            ASSERT_NE(level, nullptr);
            Chapter().SetVar("stars_found", "4");
            for (int frame = 0; frame < 30; ++frame) Frame();
            // Every object found but the first listed one, left for a click.
            QuestEngine::Item* last = nullptr;
            for (const auto& group : LevelSupport::LevelProbe(*level).Groups()->GetGroups())
                if (!last && Probe(*level).Hud().GetItemList()->FindTitle(group.get()))
                    last = group->GetItems().front().get();
            ASSERT_NE(last, nullptr);
            for (const auto& group : LevelSupport::LevelProbe(*level).Groups()->GetGroups())
                for (const auto& object : group->GetItems())
                    if (object.get() != last) object->found = true;
            for (int frame = 0; frame < 20; ++frame) Frame();
            Kestrix::Vector2 at;
            ASSERT_TRUE(FreeSpot(*level, *Probe(*level).Place()->GetLayer(last->name), at)) << last->name;
            ClickAt(at);
            ASSERT_TRUE(last->found);
            const TheGame::CommentBox& comment = *Probe(*level).Hud().GetCommentBox();
            for (int frame = 0; frame < 200 && (c.asTold ? comment.GetAlpha() < 0.6f : frame < 20); ++frame) Frame();
            EXPECT_EQ(comment.GetAlpha() >= 0.6f, c.asTold);
            EXPECT_EQ(Chapter().GetVar(std::string("_hidden_completed-") + c.place), "1");
            SceneTools::SceneLayer* star = Probe(*level).Place()->GetLayer(c.star);
            ASSERT_NE(star, nullptr);
            ASSERT_TRUE(FreeSpot(*level, *star, at));
            ClickAt(at);
            ASSERT_EQ(Chapter().GetVar(std::string(c.star) + "_found"), "1");
            const GameFramework::LevelLocation there = levels.FindLevelByPlace(c.next);
            for (int frame = 0; frame < 200 && profile->GetCurrentEdition().location != there; ++frame) Frame();
            EXPECT_EQ(profile->GetCurrentEdition().location, there);
            const QuestEngine::Achievement* stars = profile->GetAchievements().Find("achievment_03");
            ASSERT_NE(stars, nullptr);
            EXPECT_TRUE(stars->received);
            Leave();
        }
    }

    void ABoardsWayBackIsTheCloseButton() {
        TheGame::GameLogic* level = EnterAsNewPlayer("jx_loft", L"way back");
        ASSERT_NE(level, nullptr);
        const std::string name = "jx_loft_sub_floor";
        Chapter().SetVar("_open_subscreen", name);
        for (int frame = 0; frame < 20; ++frame) Frame();
        const QuestEngine::Subscreen* closeUp = Probe(*level).CloseUps().FindSubscreen(name);
        ASSERT_NE(closeUp, nullptr);
        ASSERT_TRUE(closeUp->IsOpen());
        SceneTools::SceneLayer* back = closeUp->GetScene()->GetLayer("active_zone_go_back");
        ASSERT_NE(back, nullptr);
        // The board's way back lies under the close button: the pointer
        // there is over both, and the board shows its way-back cursor.
        const Vector2 at = Spot(*back, {0.5f, 0.5f});
        world.Cursor(at.x, at.y);
        Frame();
        Frame();
        EXPECT_TRUE(back->IsMouseOver());
        EXPECT_TRUE(closeUp->GetCloseButton()->hover);
        // The close-up's close controls held: the click closes nothing, for
        // the way back answers nothing of its own.
        Chapter().SetVar("_disable_close_subscreen", "1");
        Frame();
        EXPECT_FALSE(closeUp->GetCloseButton()->effectiveEnabled);
        ClickAt(at);
        Frame();
        EXPECT_TRUE(closeUp->IsOpen());
        Chapter().SetVar("_disable_close_subscreen", "");
        Frame();
        // Released, the same click is the close button's, and closes it.
        ClickAt(at);
        Frame();
        EXPECT_FALSE(closeUp->IsOpen());
        Leave();
    }

    void SparklesPlayOnOffTheMahjongBoard() {
        profile = TheGame::GameProfile(profiles.CreateProfile(L"sparkles"));
        ASSERT_NE(profile, nullptr);
        profiles.currentProfile = profile;
        profile->difficulty.sparklesOnHiddenObjects = true;
        TheGame::GameLogic* level = Enter("jx_parlour");
        ASSERT_NE(level, nullptr);
        Chapter().SetVar("_ho_alternative_minigame_active", "1");
        for (int frame = 0; frame < 60; ++frame) Frame();
        auto* board = LevelSupport::RunningAlternative(*level);
        ASSERT_NE(board, nullptr);
        // The board's tiles, in GUI space.
        float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
        for (const auto& layer : board->GetLayers())
            for (const auto& tile : layer->tiles) {
                const Kestrix::GUIWindow* window = tile->GetBase()->GetControl();
                const Vector2 from = window->GetAbsolutePosition();
                const Vector2 to = from + window->GetSize();
                left = std::min(left, from.x);
                bottom = std::min(bottom, from.y);
                right = std::max(right, to.x);
                top = std::max(top, to.y);
            }
        ASSERT_LT(left, right);
        std::vector<TheGame::Sparkles*> sparkles;
        const SceneTools::SceneEffectsManager& effects = *Probe(*level).Place()->GetEffectsManager();
        for (size_t i = 0; i < effects.GetCount(); ++i)
            if (auto* each = dynamic_cast<TheGame::Sparkles*>(effects.GetEffect(i))) sparkles.push_back(each);
        ASSERT_FALSE(sparkles.empty());
        for (const TheGame::Sparkles* each : sparkles) {
            EXPECT_TRUE(each->IsAllowed());
            const PyroParticles::CPyroParticleEmitter* emitter = each->GetEffect()->GetEmitter();
            ASSERT_NE(emitter, nullptr);
            EXPECT_GT(emitter->GetNumParticles(), 0u);
            for (uint32_t i = 0; i < emitter->GetLayerCount(); ++i)
                for (const PyroParticles::CPyroParticle& p : emitter->GetParticles(i)) {
                    // The kit's y points down.
                    const float x = p.x, y = -p.y, reach = p.size * 0.5f;
                    EXPECT_TRUE(x + reach < left || x - reach > right || y + reach < bottom || y - reach > top)
                        << "a glint at " << x << ", " << y << " over the board";
                }
        }
        Leave();
    }
};

}  // namespace

TEST_F(SampleLevelSearchAndCloseUp, ASearchsRewardABoardsWayBackAndTheSparklesUnderTheMahjongBoard) {
    const struct {
        const char* name;
        void (SampleLevelSearchAndCloseUp::*play)();
    } cases[] = {
        {"a search's reward waits for the next ordinary place", &SampleLevelSearchAndCloseUp::ARewardWaitsForTheNextOrdinaryPlace},
        {"a star taken late still sends the player on", &SampleLevelSearchAndCloseUp::AStarTakenLateStillSendsThePlayerOn},
        {"a board's way back is the close button", &SampleLevelSearchAndCloseUp::ABoardsWayBackIsTheCloseButton},
        {"the sparkles play on, off the mahjong board", &SampleLevelSearchAndCloseUp::SparklesPlayOnOffTheMahjongBoard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (this->*c.play)();
        ASSERT_EQ(levelWorld.Session().GetController(), nullptr);
    }
}

}  // namespace SampleSceneTests
