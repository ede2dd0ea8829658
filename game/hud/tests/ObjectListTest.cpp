// The strips that rise from the bottom (the mini-game description and the
// object list) and the list's titles: places, waiting groups, the swap of a
// complete title for a waiting one, single-group mode, the count line and
// the seeded choices.

#include "engine/core/math/Random.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/GroupTitle.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/MiniGameDescription.h"
#include "game/hud/RiseCurve.h"
#include "tools/testsupport/hud/HudWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"
#include "gametools/Sprite2D.h"
#include "questengine/objects/Group.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Kestrix::Vector2;
using TheGame::GroupTitle;
using TheGame::GroupsDisplayList;

TEST(RiseCurveTest, RestsAtZeroPeaksFiveAboveAndStartsAHundredBelow) {
    EXPECT_FLOAT_EQ(TheGame::RiseOffset(0.0f), 0.0f);
    EXPECT_NEAR(TheGame::RiseOffset(1.0f), -100.0f, 1e-3f);
    // The highest point, reached on the way up.
    float best = -1000.0f;
    float at = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float t = float(i) / 1000.0f;
        if (TheGame::RiseOffset(t) > best) {
            best = TheGame::RiseOffset(t);
            at = t;
        }
    }
    EXPECT_NEAR(best, 5.0f, 1e-3f);
    EXPECT_NEAR(at, 0.179f, 0.001f);
}

class DescriptionTest : public ::testing::Test {
protected:
    HudTests::HudWorld hud;
};

TEST_F(DescriptionTest, RisesWithOvershootInAQuarterSecondAndSinksBack) {
    TheGame::MiniGameDescription panel(hud.world.keeper.get(), hud.world.textTool.get(), hud.upper.get());
    EXPECT_FALSE(panel.GetTitleLabel()->visible);
    panel.SetShown(true);
    panel.SetDescription(L"Turn the rings");
    // Frames of 5 ms: the strip's height when each is done.
    struct Sample {
        float seconds;
        float y;
    };
    const Sample samples[] = {{0.005f, -94.95f}, {0.205f, 5.0f}, {0.25f, 0.0f}, {0.3f, 0.0f}};
    float elapsed = 0.0f;
    for (const Sample& sample : samples) {
        while (elapsed + 0.0025f < sample.seconds) {
            hud.Frame(0.005f);
            panel.Update(QuestTests::ThisFrame().timeStep);
            elapsed += 0.005f;
        }
        EXPECT_NEAR(panel.GetBackground()->GetPosition().y, sample.y, 0.35f) << sample.seconds;
        EXPECT_TRUE(panel.GetPanel()->visible);
    }
    EXPECT_EQ(panel.GetDescriptionLabel()->GetText(), L"Turn the rings");

    panel.SetShown(false);
    for (int i = 0; i < 50; ++i) {
        hud.Frame(0.005f);
        panel.Update(QuestTests::ThisFrame().timeStep);
    }
    EXPECT_NEAR(panel.GetBackground()->GetPosition().y, -100.0f, 1e-3f);
    EXPECT_FALSE(panel.GetPanel()->visible);
}

class ObjectListTest : public ::testing::Test {
protected:
    void Frames(GroupsDisplayList& list, float seconds, float step = 0.05f) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += step) {
            hud.Frame(step);
            list.Update(false, QuestTests::ThisFrame().timeStep);
        }
    }
    std::unique_ptr<GroupsDisplayList> MakeList(QuestEngine::GroupManager* groups) {
        return std::make_unique<GroupsDisplayList>(hud.upper.get(), hud.world.soundLibrary.get(),
                                                   hud.world.keeper.get(), hud.world.textTool.get(), groups,
                                                   &hud.variables);
    }
    HudTests::HudWorld hud;
};

TEST_F(ObjectListTest, ThirteenGroupsShowTwelveAndTheThirteenthSlidesIntoTheCompletedPlace) {
    auto groups = hud.Groups(13);
    auto list = MakeList(groups.get());
    ASSERT_EQ(list->GetShown().size(), 12u);
    ASSERT_EQ(list->GetWaiting().size(), 1u);
    for (int n = 0; n < 12; ++n)
        EXPECT_TRUE(HudTests::Near(list->GetShown()[size_t(n)]->GetWindow()->GetPosition(),
                                   Vector2(float(n % 4) * 150.0f, float(n / 4) * 22.0f)));
    QuestEngine::Group* waiting = list->GetWaiting().back()->GetGroup();
    EXPECT_EQ(waiting->name, "g12");
    EXPECT_TRUE(waiting->hidden);

    // Group 6 is completed: its title pulses, is crossed out once and only
    // then leaves for the waiting group.
    groups->FindItem("o6")->found = true;
    GroupTitle* done = list->GetShown()[6].get();
    done->StartPulse();
    Frames(*list, 0.5f);
    EXPECT_EQ(list->GetShown()[6].get(), done);
    EXPECT_TRUE(done->IsCrossedOut());
    Frames(*list, 2.0f);
    EXPECT_EQ(hud.Played("sounds/ho_item_cross_out"), 1u);
    ASSERT_EQ(list->GetFinished().size(), 1u);
    EXPECT_EQ(list->GetFinished().front().get(), done);
    EXPECT_EQ(done->GetPulseState(), GroupTitle::PulseDone);
    EXPECT_FLOAT_EQ(done->GetShownAlpha(), 0.4f);
    GroupTitle* next = list->GetShown()[6].get();
    EXPECT_EQ(next->GetGroup(), waiting);
    EXPECT_FALSE(waiting->hidden);
    EXPECT_TRUE(waiting->changed);
    EXPECT_TRUE(list->GetWaiting().empty());
    // Both slides are over within a third of a second.
    Frames(*list, 0.4f);
    EXPECT_TRUE(HudTests::Near(next->GetWindow()->GetPosition(), GroupsDisplayList::PlaceOf(6)));
    EXPECT_TRUE(
        HudTests::Near(done->GetWindow()->GetPosition(), GroupsDisplayList::PlaceOf(6) - Vector2(32.0f, 32.0f)));
    EXPECT_FLOAT_EQ(done->GetWindow()->ownAlpha, 0.0f);
}

TEST_F(ObjectListTest, GroupsCompleteAtLoadStayOffWhileOthersNeedThePlaces) {
    // 14 groups, 3 complete: two of them make room, the third is shown.
    auto groups = hud.Groups(14, 3);
    auto list = MakeList(groups.get());
    ASSERT_EQ(list->GetFinished().size(), 2u);
    EXPECT_EQ(list->GetFinished()[0]->GetGroup()->name, "g0");
    EXPECT_EQ(list->GetFinished()[1]->GetGroup()->name, "g1");
    ASSERT_EQ(list->GetShown().size(), 12u);
    EXPECT_EQ(list->GetShown()[0]->GetGroup()->name, "g2");
    EXPECT_TRUE(list->GetShown()[0]->IsCrossedOut());
    EXPECT_EQ(list->GetShown()[0]->GetPulseState(), GroupTitle::PulseDone);
    EXPECT_TRUE(list->GetWaiting().empty());
}

TEST_F(ObjectListTest, FewGroupsAndSingleGroupMode) {
    auto few = hud.Groups(5);
    auto list = MakeList(few.get());
    EXPECT_EQ(list->GetPlaces(), 5);
    EXPECT_EQ(list->GetShown().size(), 5u);
    EXPECT_TRUE(list->GetWaiting().empty());
    list.reset();

    auto single = hud.Groups(4, 0, true);
    list = MakeList(single.get());
    ASSERT_EQ(list->GetShown().size(), 1u);
    EXPECT_TRUE(HudTests::Near(list->GetShown()[0]->GetWindow()->GetPosition(), Vector2(225.0f, 23.0f)));
    EXPECT_TRUE(HudTests::Near(list->GetShown()[0]->GetLabel()->GetSize(), Vector2(150.0f, 23.0f)));
    // The other groups wait their turn off the list; the first one done
    // hands its place to the next, so every group can be found in turn.
    ASSERT_EQ(list->GetWaiting().size(), 3u);
    EXPECT_EQ(list->GetWaiting().back()->GetGroup()->name, "g1");
    EXPECT_TRUE(single->GetGroups()[1]->hidden);
    single->FindItem("o0")->found = true;
    list->GetShown()[0]->StartPulse();
    Frames(*list, 3.0f);
    ASSERT_EQ(list->GetShown().size(), 1u);
    EXPECT_EQ(list->GetShown()[0]->GetGroup()->name, "g1");
    EXPECT_FALSE(single->GetGroups()[1]->hidden);
    EXPECT_TRUE(HudTests::Near(list->GetShown()[0]->GetWindow()->GetPosition(), Vector2(225.0f, 23.0f)));
    EXPECT_EQ(list->GetWaiting().size(), 2u);
}

TEST_F(ObjectListTest, CountLineCountsOpenGroupsAndPanelRisesFromBelow) {
    hud.Texts("<gameplay><ui><items_list t=\"Left: %items% of %COUNT%\"/></ui></gameplay>");
    // Three groups, the first with three objects of which one is found.
    hud.world.Write("data/scenes/s/items.xml",
                    "<items><a group='g0'/><b group='g0'/><c group='g0'/><d group='g1'/><e group='g2'/></items>");
    QuestEngine::GroupManager groups("data\\scenes\\s\\items.xml", hud.world.textTool.get(), "s");
    groups.FindItem("a")->found = true;
    groups.FindItem("d")->found = true;
    auto list = MakeList(&groups);
    EXPECT_FLOAT_EQ(list->GetPanel()->GetPosition().y, -100.0f);
    hud.Frame(0.1f);
    list->Update(false, QuestTests::ThisFrame().timeStep);
    EXPECT_EQ(list->GetCountLabel()->GetText(), L"Left: 2 of 3");
    EXPECT_NEAR(list->GetPanel()->GetPosition().y, TheGame::RiseOffset(0.7f), 1e-3f);
    Frames(*list, 0.3f);
    EXPECT_FLOAT_EQ(list->GetPanel()->GetPosition().y, 0.0f);
    // The line follows a group found since.
    groups.FindItem("b")->found = true;
    groups.FindItem("c")->found = true;
    hud.Frame();
    list->Update(false, QuestTests::ThisFrame().timeStep);
    EXPECT_EQ(list->GetCountLabel()->GetText(), L"Left: 1 of 3");
    hud.Frame();
    list->Update(true, QuestTests::ThisFrame().timeStep);
    EXPECT_FALSE(list->GetCountLabel()->visible);
}

TEST_F(ObjectListTest, GivesWayDownTheSameCurveOutOfSightAndComesBack) {
    auto groups = hud.Groups(3);
    auto list = MakeList(groups.get());
    Frames(*list, 0.4f);
    ASSERT_FLOAT_EQ(list->GetPanel()->GetPosition().y, 0.0f);

    // A puzzle's rules take its place: down at the panel's own speed, then
    // hidden, and its area no longer counts as the HUD under the mouse.
    list->GiveWay(true);
    Frames(*list, 0.1f);
    EXPECT_NEAR(list->GetPanel()->GetPosition().y, TheGame::RiseOffset(0.3f), 1e-3f);
    EXPECT_EQ(list->GetSlideState(), 2);
    EXPECT_TRUE(list->GetContainer()->effectiveVisible);
    EXPECT_FALSE(list->GetHoverWindow()->effectiveVisible);
    Frames(*list, 0.3f);
    EXPECT_NEAR(list->GetPanel()->GetPosition().y, -100.0f, 1e-3f);
    EXPECT_EQ(list->GetSlideState(), 3);
    EXPECT_FALSE(list->GetContainer()->effectiveVisible);
    EXPECT_FALSE(list->GetShown()[0]->GetWindow()->effectiveVisible);

    // The puzzle done, it rises again as it came in at first.
    list->GiveWay(false);
    Frames(*list, 0.1f);
    EXPECT_TRUE(list->GetContainer()->effectiveVisible);
    EXPECT_TRUE(list->GetHoverWindow()->effectiveVisible);
    EXPECT_NEAR(list->GetPanel()->GetPosition().y, TheGame::RiseOffset(0.7f), 1e-3f);
    Frames(*list, 0.3f);
    EXPECT_FLOAT_EQ(list->GetPanel()->GetPosition().y, 0.0f);
    EXPECT_EQ(list->GetSlideState(), 1);
}

// Paused, the titles and their texts go; resumed, they come back, however
// long each state lasts and whichever frame it turns in.
TEST_F(ObjectListTest, PausingHidesEveryTitleUntilTheGameGoesOn) {
    auto groups = hud.Groups(3);
    auto list = MakeList(groups.get());
    Frames(*list, 0.4f);
    for (bool paused : {true, true, false, false, true, false}) {
        hud.Frame();
        list->Update(paused, QuestTests::ThisFrame().timeStep);
        for (const auto& title : list->GetShown()) {
            EXPECT_EQ(title->GetWindow()->effectiveVisible, !paused);
            EXPECT_EQ(title->GetLabel()->effectiveVisible, !paused);
        }
    }
}

TEST_F(ObjectListTest, CrossOutsAndRandomGroupFollowTheSeededGenerator) {
    Kestrix::SetRandomSeed(1235);
    auto groups = hud.Groups(6, 2);
    auto list = MakeList(groups.get());
    // The engine's generator, stepped by hand: one draw of 0..2 per title.
    uint32_t seed = 1235;
    auto draw = [&seed](int32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return int32_t(((seed >> 16) & 0x7FFF) % uint32_t(n));
    };
    for (const auto& title : list->GetShown()) EXPECT_EQ(title->GetCrossOutIndex(), draw(3));
    // The open titles 2..5 are shuffled; the first after shuffling wins.
    std::vector<int> open = {2, 3, 4, 5};
    for (size_t i = 1; i < open.size(); ++i) std::swap(open[i], open[size_t(draw(int32_t(i + 1)))]);
    EXPECT_EQ(list->PickRandomOpenGroup()->name, "g" + std::to_string(open[0]));
    for (int i = 2; i < 6; ++i) groups->FindItem("o" + std::to_string(i))->found = true;
    EXPECT_EQ(list->PickRandomOpenGroup(), nullptr);
}

TEST_F(ObjectListTest, RevertColourHoldsUntilItsConditionIsSet) {
    auto groups = hud.Groups(2);
    QuestEngine::Group* group = groups->GetGroups()[0].get();
    group->color = Kestrix::Color(1.0f, 0.0f, 0.0f, 1.0f);
    group->revertVariable = "lamp_lit";
    auto list = MakeList(groups.get());
    hud.Frame();
    list->Update(false, QuestTests::ThisFrame().timeStep);
    EXPECT_FLOAT_EQ(list->GetShown()[0]->GetColor().r, 1.0f);
    EXPECT_FLOAT_EQ(list->GetShown()[1]->GetColor().r, groups->defaultColor.r);
    hud.variables.SetVar("lamp_lit", "1");
    hud.Frame();
    list->Update(false, QuestTests::ThisFrame().timeStep);
    EXPECT_FLOAT_EQ(list->GetShown()[0]->GetColor().r, groups->defaultColor.r);
}

}  // namespace
