// The HUD's rules in the sample level beside its hint button: the strips,
// the cards, the rings, a played puzzle's rules and a search done.

#include "SampleLevelHint.h"

#include "game/minigames/treetrunk/Gameplay.h"

#include <gtest/gtest.h>

using namespace SampleSceneTests;

// The HUD as its rules have it, each row from a new player's start: the
// comment strip at its own depth among the HUD's windows; the HUD's scene
// still shown while the level is paused or over; the rules strip and the
// bar each moving by their own rule, neither waiting for the other, the
// strip staying up under a book; the ring on the bar's slot at the least
// radius in runes of their own size; rings kept as a close-up opens over
// them, and a spent hint's rings beside those still turning; a piece
// announced by its item's name; a give request served over an open card.
TEST_F(SampleLevelHint, TheHudFollowsItsOwnRules) {
    struct Row {
        const char* name;
        std::function<void(TheGame::GameLogic&)> check;
    };
    // The door's close-up with its dial kept open and the oil can in the
    // bar: the developer's key asks for the hinge's hint, a spent one that
    // rings the hinge and the can's slot.
    const auto hingeHint = [this](TheGame::GameLogic& level) {
        if (!PickUpOilCan(level)) return false;
        OpenCloseUp(level, "jx_porch_sub_door");
        if (!KeepMoonDial(level)) return false;
        PressF2();
        Frame();
        return Hud(level).GetHintRunes().size() == 2;
    };
    const std::vector<Row> rows = {
        {"the comment strip's depth",
         [this](TheGame::GameLogic& level) {
             const Kestrix::GUIWindow& strip = *Hud(level).GetCommentParent();
             EXPECT_EQ(strip.GetDepth(), 10);
             EXPECT_EQ(strip.GetParent(), Hud(level).GetListParent()->GetParent());
         }},
        {"the HUD while the level is paused or over",
         [this](TheGame::GameLogic& level) {
             const Kestrix::GUIWindow& root = *Hud(level).GetScene()->GetRootWindow();
             for (int32_t state : {TheGame::GameLogic::StatePauseRequested, TheGame::GameLogic::StateFinished}) {
                 level.SetState(state);
                 EXPECT_TRUE(root.effectiveVisible) << state;
                 level.SetState(TheGame::GameLogic::StateRunning);
             }
         }},
        {"the rules strip and the bar",
         [this](TheGame::GameLogic& level) {
             const TheGame::Inventory& bar = Bar(level);
             const TheGame::MiniGameDescription& rules = *Hud(level).GetDescription();
             Probe(level).Requests()[TheGame::VarOpenSubscreen] = "jx_porch_sub_mailbox";
             QuestEngine::MiniGameBase* game = nullptr;
             for (int frame = 0; frame < 20 && !(game = Probe(level).MiniGames().GetOpenMiniGame()); ++frame) Frame();
             ASSERT_NE(game, nullptr);
             Frame();
             // The strip rises as the bar starts sliding away.
             EXPECT_TRUE(rules.IsShown());
             EXPECT_FALSE(bar.shown);
             EXPECT_GT(bar.GetShowAmount(), 0.0f);
             for (int frame = 0; frame < 10; ++frame) Frame();
             // A book opened over the puzzle stands over the strip.
             Probe(level).Diary().Open();
             for (int frame = 0; frame < 3; ++frame) Frame();
             EXPECT_TRUE(rules.IsShown());
             Probe(level).Diary().Close();
             for (int frame = 0; frame < 3; ++frame) Frame();
             // The puzzle past its skip, the bar comes back as the strip sinks.
             game->SetSkipAllowed(false);
             Frame();
             EXPECT_FALSE(rules.IsShown());
             EXPECT_LT(rules.GetPosition(), 1.0f);
             EXPECT_TRUE(bar.shown);
         }},
        {"the ring on the bar's slot",
         [this, hingeHint](TheGame::GameLogic& level) {
             ASSERT_TRUE(hingeHint(level));
             const TheGame::HintRunes& slotRing = *Hud(level).GetHintRunes()[1];
             EXPECT_NEAR(slotRing.GetCentre().y, 45.0f, 0.01f);
             EXPECT_FLOAT_EQ(slotRing.GetTargetRadius(), 80.0f);
             for (const auto& rune : slotRing.GetRunes())
                 EXPECT_FLOAT_EQ(rune->GetControl()->GetSize().x, 64.0f);
         }},
        {"rings as hints and close-ups come",
         [this, hingeHint](TheGame::GameLogic& level) {
             ASSERT_TRUE(hingeHint(level));
             PressF2();
             Frame();
             EXPECT_EQ(Hud(level).GetHintRunes().size(), 4u);
             Chapter().SetVar("_open_subscreen", "jx_porch_sub_mailbox");
             for (int frame = 0; frame < 3; ++frame) Frame();
             EXPECT_EQ(LevelSupport::LevelProbe(level).Frame().currentSceneName, "jx_porch_sub_mailbox");
             EXPECT_EQ(Hud(level).GetHintRunes().size(), 4u);
         }},
        {"a piece on its card and in its slot",
         [this](TheGame::GameLogic& level) {
             Chapter().SetVar("_collect_item", "token_air");
             Frame();
             const TheGame::Inventory& bar = Bar(level);
             ASSERT_TRUE(bar.IsGiveItemPopUpOpen());
             EXPECT_EQ(bar.GetPopUp()->GetLabel()->GetText(), L"You got: Weather token");
             const auto* slot = static_cast<const TheGame::InventorySlot*>(bar.FindSlot("weather_tokens"));
             ASSERT_NE(slot, nullptr);
             EXPECT_EQ(slot->GetNameLabel()->GetText(), L"Weather token");
         }},
        {"a give request over an open card",
         [this](TheGame::GameLogic& level) {
             const TheGame::Inventory& bar = Bar(level);
             Chapter().SetVar("_collect_item", "letter");
             Frame();
             ASSERT_TRUE(bar.IsGiveItemPopUpOpen());
             Chapter().SetVar("_collect_item", "lens");
             Frame();
             EXPECT_EQ(Chapter().GetVar("_collect_item"), "");
             EXPECT_NE(bar.FindSlot("lens"), nullptr);
             EXPECT_TRUE(bar.IsGiveItemPopUpOpen());
             EXPECT_EQ(bar.GetPopUp()->GetLabel()->GetText(), L"You got: Comet lens");
         }},
    };
    int player = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TheGame::GameLogic* level = EnterAsNewPlayer("jx_porch", L"rules" + std::to_wstring(++player));
        ASSERT_NE(level, nullptr);
        row.check(*level);
        Leave();
        ASSERT_EQ(levelWorld.Session().GetController(), nullptr);
    }
}

// A puzzle being played shows its rules in the description panel; done,
// they go.
TEST_F(SampleLevelHint, APlayedPuzzleShowsItsRules) {
    struct Case {
        const char* place;
        const char* closeUp;
        const char* puzzle;
    };
    const Case cases[] = {{"jx_loft", "jx_loft_sub_drawer", "ring_drawer"},
                          {"jx_porch", "jx_porch_sub_lamp", "lamp_case"}};
    int player = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.puzzle);
        TheGame::GameLogic* level = EnterAsNewPlayer(c.place, L"rules" + std::to_wstring(++player));
        ASSERT_NE(level, nullptr);
        const TheGame::MiniGameDescription& panel = *Hud(*level).GetDescription();
        EXPECT_FALSE(panel.IsShown());

        OpenCloseUp(*level, c.closeUp);
        const QuestEngine::MiniGameBase* game = Probe(*level).MiniGames().GetOpenMiniGame();
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->GetName(), c.puzzle);
        EXPECT_TRUE(panel.IsShown());
        EXPECT_TRUE(panel.GetPanel()->effectiveVisible);
        EXPECT_FLOAT_EQ(panel.GetPosition(), 0.0f);
        EXPECT_EQ(panel.GetDescriptionLabel()->GetText(), game->GetDescription());
        EXPECT_GT(game->GetDescription().size(), 40u);

        Probe(*level).Requests()[TheGame::VarCloseSubscreen] = c.closeUp;
        for (int frame = 0; frame < 20; ++frame) Frame();
        EXPECT_FALSE(panel.IsShown());
        EXPECT_FALSE(panel.GetPanel()->effectiveVisible);
        Leave();
        ASSERT_EQ(levelWorld.Session().GetController(), nullptr);
    }
}

// A skipped lens path turns every lens home and lights the whole path, and
// its close-up stays open on that lit board a while before it shuts, as a
// skipped board's does.
TEST_F(SampleLevelHint, ASkippedLensPathStaysOpenOnItsLitSolution) {
    TheGame::GameLogic* level = EnterAsNewPlayer("jx_dome", L"lens skip");
    ASSERT_NE(level, nullptr);
    Chapter().SetVar("tree_trunk_minigame_can_start", "1");
    const std::string name = "jx_dome_sub_lenses";
    OpenCloseUp(*level, name);
    QuestEngine::MiniGamesManager& games = Probe(*level).MiniGames();
    auto* game = dynamic_cast<TheGame::TreeTrunk::Gameplay*>(games.GetOpenMiniGame());
    ASSERT_NE(game, nullptr);
    for (int frame = 0; frame < 100 && Hud(*level).GetHintSkipMode() != TheGame::UI::ModeSkip; ++frame) Frame();
    ASSERT_EQ(Hud(*level).GetHintSkipMode(), TheGame::UI::ModeSkip);
    PushButton(*level, TheGame::UI::kSkipButton);
    ASSERT_TRUE(game->IsCompleted() && game->WasSkipped());
    const QuestEngine::Subscreen* closeUp = Probe(*level).CloseUps().FindSubscreen(name);
    ASSERT_NE(closeUp, nullptr);
    const auto solvedAndLit = [game] {
        for (const auto& cell : game->GetCells()) {
            if (cell->turning || cell->turnCount != 0) return false;
            const bool lit = std::any_of(cell->lines.begin(), cell->lines.end(), [](const auto& line) {
                return line.lit && line.sprite->GetControl()->GetEffectiveAlpha() > 0.99f;
            });
            if (!lit) return false;
        }
        return true;
    };
    // Frames of 50 ms.
    int framesShown = 0;
    int frame = 0;
    for (; frame < 400 && closeUp->IsOpen() && games.GetOpenMiniGame() == game; ++frame) {
        if (solvedAndLit()) ++framesShown;
        Frame();
    }
    EXPECT_LT(frame, 400) << "the close-up stayed open";
    EXPECT_GE(framesShown, 20) << "the lit solution showed for " << framesShown * 50 << " ms";
    Leave();
}

// The glasshouse's search done, its object list stays and its bar stays
// hidden; the reward waits, the hint has nothing to show, and the place
// sends the player on to the pond, where the reward comes at once. Back in
// the glasshouse, the player stays.
TEST_F(SampleLevelHint, ASearchDoneKeepsItsListAndSendsThePlayerOnToItsReward) {
    TheGame::GameLogic* level = EnterAsNewPlayer("qk_glasshouse", L"searched");
    ASSERT_NE(level, nullptr);
    const TheGame::GroupsDisplayList* list = Hud(*level).GetItemList();
    ASSERT_NE(list, nullptr);
    // Its star taken first: a place with its star still to take keeps the
    // player.
    Chapter().SetVar(kStarOfSearch.at("qk_glasshouse"), "1");
    for (const auto& group : LevelSupport::LevelProbe(*level).Groups()->GetGroups())
        for (const auto& object : group->GetItems()) object->found = true;
    for (int frame = 0; frame < 20; ++frame) Frame();
    EXPECT_EQ(Chapter().GetVar("_hidden_completed-qk_glasshouse"), "1");
    EXPECT_TRUE(list->GetContainer()->effectiveVisible);
    EXPECT_FALSE(Bar(*level).enabled);
    EXPECT_EQ(Bar(*level).FindSlot("moon_seeds"), nullptr);
    PushButton(*level);
    EXPECT_TRUE(Hud(*level).GetHintRunes().empty());

    const GameFramework::LevelLocation pond = levels.FindLevelByPlace("qk_pond");
    for (int frame = 0; frame < 100 && profile->GetCurrentEdition().location != pond; ++frame) Frame();
    ASSERT_EQ(profile->GetCurrentEdition().location, pond);
    Leave();
    level = Enter("qk_pond");
    ASSERT_NE(level, nullptr);
    Frame();
    EXPECT_NE(Bar(*level).FindSlot("moon_seeds"), nullptr);
    EXPECT_TRUE(Bar(*level).IsGiveItemPopUpOpen());
    Leave();

    level = Enter("qk_glasshouse");
    ASSERT_NE(level, nullptr);
    for (int frame = 0; frame < 100; ++frame) Frame();
    EXPECT_EQ(profile->GetCurrentEdition().location, levels.FindLevelByPlace("qk_glasshouse"));
    list = Hud(*level).GetItemList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->GetContainer()->effectiveVisible);
    Leave();
}

// The search's hints are shuffled with the engine's generator, seeded by
// the test; the last one that points at a listed object or a live layer is shown.
TEST_F(SampleLevelHint, TheSearchShowsTheLastQualifyingHintOfTheSeededShuffle) {
    profile->difficulty.sparklesOnHiddenObjects = false;
    profile->difficulty.sparklesInScenes = false;
    TheGame::GameLogic* level = Enter("jx_parlour");
    ASSERT_NE(level, nullptr);
    for (int frame = 0; frame < 60; ++frame) Frame();
    // Nothing else in the parlour's frame draws from the generator, so the
    // shuffle is the first draw of the push's frame.
    Kestrix::SetRandomSeed(1235);
    Frame();
    ASSERT_EQ(Kestrix::GetRandomSeed(), 1235u);

    std::vector<const QuestEngine::HintRecord*> hints;
    Probe(*level).HiddenObjectsHints()->SelectAvaliableHints("jx_parlour", hints);
    ASSERT_GE(hints.size(), 4u);
    uint32_t state = 1235;
    for (size_t i = 1; i < hints.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        std::swap(hints[i], hints[((state >> 16) & 0x7FFFu) % uint32_t(i + 1)]);
    }
    const QuestEngine::GroupManager& groups = *LevelSupport::LevelProbe(*level).Groups();
    const TheGame::GroupsDisplayList& list = *Hud(*level).GetItemList();
    // A listed object, or a live layer of the place that is none (the
    // drawer's opener).
    const auto qualifies = [&](const QuestEngine::HintTarget& target) {
        if (groups.FindItem(target.name)) return list.FindTitle(groups.FindGroupOfItem(target.name)) != nullptr;
        const SceneTools::SceneLayer* layer = Probe(*level).Place()->GetLayer(target.name);
        return layer && layer->GetWindow()->effectiveEnabled;
    };
    const QuestEngine::HintRecord* expected = nullptr;
    for (const QuestEngine::HintRecord* hint : hints)
        for (const QuestEngine::HintTarget& target : hint->targets)
            if (qualifies(target)) expected = hint;
    ASSERT_NE(expected, nullptr);

    Kestrix::SetRandomSeed(1235);
    PressF2();
    const auto& runes = Hud(*level).GetHintRunes();
    ASSERT_EQ(runes.size(), expected->targets.size());
    for (size_t i = 0; i < runes.size(); ++i)
        ExpectRunes(*runes[i], expected->targets[i].position, expected->targets[i].radius,
                    LevelSupport::LevelProbe(*level).Frame().currentScene->GetRootWindow(), expected->targets[i].name);
    EXPECT_EQ(profile->GetCurrentVariables().GetVar("_hint_used_on-jx_parlour"), "1");
    Leave();
}
