// The HUD's hint and skip button in the sample level, pushed as a player
// pushes it (or with the developer's F2), over the real HUD, bar, hint
// arrows, hint system, puzzles and mahjong board: what each push shows,
// whether it spends the button's charge, and what it leaves alone; and the
// whether it spends the button's charge, and what it leaves alone.

#include "SampleLevelHint.h"

#include <gtest/gtest.h>

using namespace SampleSceneTests;

namespace {

// The hint data the validator keeps whole, broken on purpose: a quest's
// layer is reached through the quest class's own member.
struct QuestLayer : QuestEngine::QuestItem {
    static std::string QuestEngine::QuestItem::*Member() { return &QuestLayer::highlightLayer; }
};

}  // namespace

TEST_F(SampleLevelHint, EachPushShowsWhatThePlaceAndTheOpenPuzzleAllowAndSpendsTheChargeOnlyForAHint) {
    enum Push { Button, Skip, DeveloperKey };
    struct Case {
        const char* name;
        const char* place;
        // Brings the level to the push; false when it could not.
        std::function<bool(TheGame::GameLogic&)> arrange;
        Push push;
        // The push asked the chapter's hint system; the button's ring started
        // recharging; the comment box's text, or none.
        bool asked;
        bool recharged;
        const char* comment;
        std::function<void(TheGame::GameLogic&)> check;
    };
    std::vector<QuestEngine::AlternativeHintTarget> pair;
    // The skip button looks ready exactly when skips are on: with them
    // off it is faint, and a push only says so.
    const auto openMailbox = [this](TheGame::GameLogic& level) {
        OpenCloseUp(level, "jx_porch_sub_mailbox");
        const QuestEngine::MiniGameBase* game = Probe(level).MiniGames().GetOpenMiniGame();
        const float face =
            Hud(level).GetScene()->GetLayer(TheGame::UI::kSkipButton)->GetWindow()->GetEffectiveAlpha();
        const bool ready = profile->difficulty.skipMode != QuestEngine::DifficultyInactive;
        EXPECT_NEAR(face, ready ? 1.0f : 0.35f, 0.02f);
        return game && game->GetName() == "mailbox_latch" && game->IsSkipAllowed() &&
               Hud(level).GetHintSkipMode() == TheGame::UI::ModeSkip;
    };
    // The door close-up before the oil can is taken: nothing to do there,
    // so the hint points the way out, a pointer that does not spend the charge.
    const auto doorCloseUp = [this](TheGame::GameLogic& level) {
        OpenCloseUp(level, "jx_porch_sub_door");
        return LevelSupport::LevelProbe(level).Frame().currentSceneName == "jx_porch_sub_door" && KeepMoonDial(level);
    };
    // The oil can taken and the bar unlocked (a new player's bar is locked
    // up), so that only the mouse and the hint raise it.
    const auto doorWithOilCan = [this](TheGame::GameLogic& level) {
        if (!PickUpOilCan(level)) return false;
        world.Cursor(300.0f, 10.0f);
        for (int frame = 0; frame < 30; ++frame) Frame();
        const Vector2 lock =
            Spot(*Bar(level).GetScene()->GetLayer("inventory/slots_parent/slots_slide_parent/lock"), {0.5f, 0.5f});
        ClickAt(lock);
        Frame();
        world.Cursor(512.0f, 400.0f);
        for (int frame = 0; frame < 60; ++frame) Frame();
        OpenCloseUp(level, "jx_porch_sub_door");
        return !Bar(level).IsLocked() && !Bar(level).IsRaised() && LevelSupport::LevelProbe(level).Frame().currentSceneName == "jx_porch_sub_door" &&
               KeepMoonDial(level);
    };
    const std::vector<Case> cases = {
        {"hints switched off", "jx_porch",
         [this](TheGame::GameLogic&) {
             profile->difficulty.hintMode = QuestEngine::DifficultyInactive;
             return true;
         },
         Button, false, false, "No hints are given in this mode.",
         [this](TheGame::GameLogic& level) {
             // Three seconds, and the box's own reading time for the letters.
             const TheGame::CommentBox& box = *Hud(level).GetCommentBox();
             EXPECT_GT(box.GetTimeLeft(), 2.9f);
             EXPECT_TRUE(box.IsClosable());
             EXPECT_TRUE(Hud(level).GetHintRunes().empty());
         }},
        {"a skip over the hint while a puzzle that allows it is open", "jx_porch", openMailbox, Skip, false, true,
         nullptr,
         [this](TheGame::GameLogic& level) {
             EXPECT_TRUE(Hud(level).GetHintRunes().empty());
             EXPECT_EQ(Chapter().GetVar("_complete_mini_game-mailbox_latch"), "");
             const QuestEngine::QuestItem* quest =
                 LevelSupport::LevelProbe(level).Hints()->GetQuestGraph()->FindQuest("open_mailbox");
             ASSERT_NE(quest, nullptr);
             EXPECT_TRUE(quest->IsDone());
             // Skipped, the puzzle is done and the same button hints again,
             // once the charge the skip spent is back (half a minute here)
             // and what the close-up hands over has reached the bar.
             for (int frame = 0; frame < 40; ++frame) Frame();
             ASSERT_TRUE(CloseGiveItemPopUp(level));
             const QuestEngine::MiniGameBase* game = Probe(level).MiniGames().GetOpenMiniGame();
             EXPECT_TRUE(!game || (game->IsCompleted() && game->WasSkipped()));
             EXPECT_EQ(Hud(level).GetHintSkipMode(), TheGame::UI::ModeHint);
             for (int frame = 0; frame < 700 && Chapter().GetVar("_hint_state") == "charging"; ++frame) Frame();
             ASSERT_EQ(Chapter().GetVar("_hint_state"), "charged");
             ASSERT_TRUE(CloseGiveItemPopUp(level));
             PushButton(level);
             EXPECT_EQ(Chapter().GetVar("_hint_used_on_quest_scene"), "1");
         }},
        {"skips switched off", "jx_porch",
         [this, openMailbox](TheGame::GameLogic& level) {
             profile->difficulty.skipMode = QuestEngine::DifficultyInactive;
             return openMailbox(level);
         },
         Skip, false, false, "Puzzles cannot be skipped in this mode.",
         [this](TheGame::GameLogic& level) {
             const QuestEngine::MiniGameBase* game = Probe(level).MiniGames().GetOpenMiniGame();
             ASSERT_NE(game, nullptr);
             EXPECT_FALSE(game->IsCompleted());
             EXPECT_FALSE(LevelSupport::LevelProbe(level).Hints()->GetQuestGraph()->FindQuest("open_mailbox")->IsDone());
         }},
        // A search place whose search is over has nothing to point at, and
        // the chapter's hints are not asked there either.
        {"a finished search", "jx_parlour",
         [this](TheGame::GameLogic& level) {
             LevelSupport::LevelProbe(level).FinishSearch();
             Chapter().SetVar("_hidden_completed-jx_parlour", "1");
             Chapter().SetVar("_all_items_collected_on-jx_parlour", "1");
             for (int frame = 0; frame < 10; ++frame) Frame();
             return true;
         },
         Button, false, false, nullptr,
         [this](TheGame::GameLogic& level) {
             EXPECT_TRUE(Hud(level).GetHintRunes().empty());
             EXPECT_EQ(Chapter().GetVar("_hint_used_on-jx_parlour"), "");
         }},
        // Only the objects of groups off the list are still to find: no hint
        // qualifies, and the push spends nothing.
        {"a search with nothing listed left to find", "jx_parlour",
         [this](TheGame::GameLogic& level) {
             const TheGame::GroupsDisplayList& list = *Hud(level).GetItemList();
             for (const auto& group : LevelSupport::LevelProbe(level).Groups()->GetGroups())
                 if (list.FindTitle(group.get()))
                     for (const auto& object : group->GetItems())
                         Chapter().SetVar("_collected-jx_parlour-" + object->name, "1");
             return true;
         },
         Button, false, false, nullptr,
         [this](TheGame::GameLogic& level) {
             EXPECT_TRUE(Hud(level).GetHintRunes().empty());
             EXPECT_EQ(Chapter().GetVar("_hint_used_on-jx_parlour"), "");
         }},
        // The pair the board names is drawn with the shared generator: the
        // test asks for it first at the same seed. The push comes by the
        // developer's key, in the frame the seed was set.
        {"a mahjong board's free pair", "jx_parlour",
         [this, &pair](TheGame::GameLogic& level) {
             profile->difficulty.sparklesOnHiddenObjects = false;
             profile->difficulty.sparklesInScenes = false;
             TheGame::Mahjong::Gameplay* board = StartMahjong(level);
             if (!board) return false;
             Kestrix::SetRandomSeed(1235);
             board->GetHintTargets(pair);
             Kestrix::SetRandomSeed(1235);
             return pair.size() == 2;
         },
         DeveloperKey, false, true, nullptr,
         [this, &pair](TheGame::GameLogic& level) {
             const auto& runes = Hud(level).GetHintRunes();
             ASSERT_EQ(runes.size(), 2u);
             for (size_t i = 0; i < 2; ++i)
                 ExpectRunes(*runes[i], Vector2(pair[i].x + pair[i].width / 2, pair[i].y + pair[i].height / 2),
                             std::sqrt(pair[i].width * pair[i].width + pair[i].height * pair[i].height) / 2,
                             LevelSupport::LevelProbe(level).LayerWindow(TheGame::GameLogic::TopRunesWindow), "a tile of the pair");
             EXPECT_EQ(Chapter().GetVar("_hint_used_on-jx_parlour"), "1");
         }},
        // The board re-deals in the frame after it finds no pair, so the push
        // must come in the very frame: the developer's key gives it.
        {"a mahjong board without a free pair", "jx_parlour",
         [this](TheGame::GameLogic& level) {
             TheGame::Mahjong::Gameplay* board = StartMahjong(level);
             if (!board) return false;
             // The search's whole board has fewer tiles free (its rows' ends
             // and its top) than there are faces; faces are traded between
             // tiles until no two free tiles match. Each face keeps its
             // count, so the board can still be dealt again.
             board->UpdateBlocking();
             std::vector<TheGame::Mahjong::Tile*> free, covered;
             for (const auto& layer : board->GetLayers())
                 for (const auto& tile : layer->tiles) (tile->IsFree() ? free : covered).push_back(tile.get());
             std::vector<int32_t> faces;
             for (TheGame::Mahjong::Tile* tile : free) {
                 auto taken = [&](int32_t face) { return std::count(faces.begin(), faces.end(), face) != 0; };
                 for (size_t i = 0; i < covered.size() && taken(tile->type); ++i)
                     if (!taken(covered[i]->type)) std::swap(tile->type, covered[i]->type);
                 faces.push_back(tile->type);
             }
             std::vector<QuestEngine::AlternativeHintTarget> targets;
             board->GetHintTargets(targets);
             return targets.empty();
         },
         DeveloperKey, false, true, nullptr,
         [this](TheGame::GameLogic& level) {
             EXPECT_TRUE(Hud(level).GetHintRunes().empty());
             EXPECT_EQ(Chapter().GetVar("_hint_used_on-jx_parlour"), "1");
         }},
        {"a pointer on the way that spends nothing", "jx_porch", doorCloseUp, Button, true, false, nullptr,
         [this](TheGame::GameLogic& level) {
             const SceneTools::SceneLayer& close = *LevelSupport::LevelProbe(level).Frame().currentScene->GetLayer("close_button");
             ASSERT_EQ(Hud(level).GetHintRunes().size(), 1u);
             ExpectRunes(*Hud(level).GetHintRunes()[0], LayerCentre(close), LayerRadius(close),
                         LevelSupport::LevelProbe(level).Frame().currentScene->GetRootWindow(), "inside the close-up");
             // No second ring while the first still turns; once it has gone,
             // the next push shows one again.
             PushButton(level);
             EXPECT_EQ(Hud(level).GetHintRunes().size(), 1u);
             for (int frame = 0; frame < 110 && !Hud(level).GetHintRunes().empty(); ++frame) Frame();
             ASSERT_TRUE(Hud(level).GetHintRunes().empty());
             PushButton(level);
             EXPECT_EQ(Hud(level).GetHintRunes().size(), 1u);
             EXPECT_NE(Chapter().GetVar("_hint_state"), "charging");
         }},
        {"a layer that leads back", "jx_porch",
         [doorCloseUp](TheGame::GameLogic& level) {
             if (!doorCloseUp(level)) return false;
             LevelSupport::LevelProbe(level).Frame().currentScene->GetLayer("close_button")->GetElement()->SetAttribute("cursor", "arrow_back", true);
             return true;
         },
         Button, true, false, nullptr,
         [this](TheGame::GameLogic& level) {
             const Vector2 centre = LayerCentre(*LevelSupport::LevelProbe(level).Frame().currentScene->GetLayer("close_button"));
             const auto& arrows = Probe(level).Arrows();
             ASSERT_NE(arrows.GetCurrent(), nullptr);
             EXPECT_EQ(arrows.GetCurrent(), arrows.FindArrow("arrow_back"));
             const Vector2 arrowCentre = arrows.GetCurrent()->GetScreenPosition() +
                                         arrows.GetCurrent()->GetControl()->GetSize() * 0.5f;
             EXPECT_NEAR(arrowCentre.x, centre.x, 0.01f);
             EXPECT_NEAR(arrowCentre.y, centre.y + 50.0f, 0.01f);
             ASSERT_EQ(Hud(level).GetHintRunes().size(), 1u);
             ExpectRunes(*Hud(level).GetHintRunes()[0], centre - Vector2(0.0f, 400.0f), 650.0f,
                         LevelSupport::LevelProbe(level).Frame().currentScene->GetRootWindow(), "around the view");
         }},
        {"a layer to use an item on", "jx_porch", doorWithOilCan, Button, true, true, nullptr,
         [this](TheGame::GameLogic& level) {
             TheGame::Inventory& bar = Bar(level);
             // A ring at the hinge, and one at the oil can in the risen bar.
             const auto& runes = Hud(level).GetHintRunes();
             ASSERT_EQ(runes.size(), 2u);
             const SceneTools::SceneLayer& hinge = *LevelSupport::LevelProbe(level).Frame().currentScene->GetLayer("hinge");
             ExpectRunes(*runes[0], LayerCentre(hinge), LayerRadius(hinge), LevelSupport::LevelProbe(level).Frame().currentScene->GetRootWindow(),
                         "the hinge");
             // The can's ring circles its slot, asked for at 30 and closing
             // no tighter than any ring does, in runes of their own size.
             const TheGame::HintRunes& slotRing = *runes[1];
             ExpectRunes(slotRing, Vector2(bar.GetSlotCentre("oil_can").x, 45.0f), 30.0f,
                         LevelSupport::LevelProbe(level).LayerWindow(TheGame::GameLogic::HintArrowsWindow), "the can");
             for (const auto& rune : slotRing.GetRunes())
                 EXPECT_FLOAT_EQ(rune->GetControl()->GetSize().x, 64.0f);
             EXPECT_EQ(bar.GetPage(), 0);
             EXPECT_TRUE(bar.IsRaised());
             EXPECT_FLOAT_EQ(bar.GetLoweringDelay(), 3.0f);
             // The mouse away from the bar, it stays up three seconds.
             world.Cursor(512.0f, 400.0f);
             for (int frame = 0; frame < 56; ++frame) Frame();
             EXPECT_TRUE(bar.IsRaised());
             for (int frame = 0; frame < 10; ++frame) Frame();
             EXPECT_FALSE(bar.IsRaised());
         }},
        {"a hint layer the scene lacks", "jx_porch",
         [this, doorWithOilCan](TheGame::GameLogic& level) {
             QuestEngine::QuestItem* quest = LevelSupport::LevelProbe(level).Hints()->GetQuestGraph()->FindQuest("oil_hinge");
             if (!quest) return false;
             quest->*QuestLayer::Member() = "no_such_layer";
             return doorWithOilCan(level);
         },
         Button, true, false, nullptr,
         [this](TheGame::GameLogic& level) {
             EXPECT_TRUE(Hud(level).GetHintRunes().empty());
             // Nothing else of the hint happens, the item's either.
             EXPECT_FALSE(Bar(level).IsRaised());
             const std::vector<std::wstring> errors = world.Messages(Kestrix::MessageError);
             EXPECT_NE(std::find_if(errors.begin(), errors.end(),
                                    [](const std::wstring& error) {
                                        return error.find(L"Cannot find layer 'no_such_layer' to highlight!") !=
                                               std::wstring::npos;
                                    }),
                       errors.end());
         }},
    };

    int player = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case from a new player's start, the chapter and its hints fresh.
        TheGame::GameLogic* level = EnterAsNewPlayer(c.place, L"tester" + std::to_wstring(++player));
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(c.arrange(*level));
        Chapter().SetVar("_hint_used_on_quest_scene", "");
        Chapter().SetVar("_hint_state", "");
        const size_t errors = Errors();
        switch (c.push) {
        case Button: PushButton(*level); break;
        case Skip: PushButton(*level, TheGame::UI::kSkipButton); break;
        case DeveloperKey: PressF2(); break;
        }
        if (std::string(c.name) != "a hint layer the scene lacks") {
            EXPECT_EQ(Errors(), errors) << Kestrix::ToUtf8(world.Messages(Kestrix::MessageError).back());
        }
        Frame();
        EXPECT_EQ(Chapter().GetVar("_hint_used_on_quest_scene"), c.asked ? "1" : "");
        EXPECT_EQ(Chapter().GetVar("_hint_state") == "charging", c.recharged);
        const TheGame::CommentBox& box = *Hud(*level).GetCommentBox();
        EXPECT_EQ(box.GetLabel()->GetText(), c.comment ? Kestrix::FromUtf8(c.comment) : std::wstring());
        c.check(*level);
        Leave();
        ASSERT_EQ(levelWorld.Session().GetController(), nullptr);
    }
}

// A player at the Expert level (hints and skips on their minute's charge,
// the click penalty, no sparkles): the one button, spent by a skip or a
// hint, takes no push until its whole minute is over, whichever puzzle
// opens next and however early in a search the hint came; its ring fills
// over that minute and is full exactly when the button works again.
TEST_F(SampleLevelHint, AtExpertASpentButtonWaitsItsWholeMinute) {
    const char* const ring = "right_part_parent/hint_skip_button_parent/hint_button_parent/hint_charge";
    const float minute = 60.0f;
    // The HUD's clock, on which its charge runs.
    const auto clock = [this](const TheGame::GameLogic& level) { return Hud(level).GetScene()->GetSceneTime(); };
    const auto waitUntil = [&](const TheGame::GameLogic& level, float seconds) {
        // The shaders' clock too, which turns the ring.
        for (int frame = 0; frame < 4000 && clock(level) < seconds; ++frame) {
            Frame();
            Kestrix::ShaderManager::Get()->Update();
        }
        ASSERT_GE(clock(level), seconds);
    };
    const auto ringFull = [&](const TheGame::GameLogic& level) {
        return Hud(level).GetScene()->GetLayer(ring)->GetSprite()->GetFrameAnimation()->currentFrame == 7u;
    };
    const auto enterAtExpert = [this](const std::string& place, const std::wstring& name) -> TheGame::GameLogic* {
        profile = TheGame::GameProfile(profiles.CreateProfile(name));
        if (!profile) return nullptr;
        profiles.currentProfile = profile;
        profile->difficulty.mode = "expert";
        profile->difficulty.hintMode = QuestEngine::DifficultyNormal;
        profile->difficulty.skipMode = QuestEngine::DifficultyNormal;
        profile->difficulty.hiddenObjectPenalty = true;
        profile->difficulty.sparklesInScenes = false;
        profile->difficulty.sparklesOnHiddenObjects = false;
        if (place == "jx_porch") SkipPorchWelcome();
        TheGame::GameLogic* level = Enter(place);
        for (int frame = 0; level && frame < 30; ++frame) Frame();
        return level;
    };

    {
        SCOPED_TRACE("skips on the porch");
        TheGame::GameLogic* level = enterAtExpert("jx_porch", L"expert_skips");
        ASSERT_NE(level, nullptr);
        QuestEngine::MiniGamesManager& games = Probe(*level).MiniGames();
        OpenCloseUp(*level, "jx_porch_sub_mailbox");
        ASSERT_NE(games.GetOpenMiniGame(), nullptr);
        ASSERT_EQ(Hud(*level).GetHintSkipMode(), TheGame::UI::ModeSkip);
        PushButton(*level, TheGame::UI::kSkipButton);
        Frame();
        ASSERT_TRUE(games.GetOpenMiniGame() == nullptr || games.GetOpenMiniGame()->WasSkipped());
        const float skipped = clock(*level);
        EXPECT_EQ(Chapter().GetVar("_hint_state"), "charging");
        ASSERT_TRUE(CloseGiveItemPopUp(*level));
        Probe(*level).Requests()[TheGame::VarCloseSubscreen] = "jx_porch_sub_mailbox";
        for (int frame = 0; frame < 20; ++frame) Frame();
        // The letter the mailbox hands over as its close-up shuts.
        ASSERT_TRUE(CloseGiveItemPopUp(*level));

        // The next puzzle, the lamp's, opened well within the minute: its
        // skip waits for the charge the mailbox's skip started.
        OpenCloseUp(*level, "jx_porch_sub_lamp");
        const QuestEngine::MiniGameBase* lamp = games.GetOpenMiniGame();
        ASSERT_NE(lamp, nullptr);
        ASSERT_EQ(lamp->GetName(), "lamp_case");
        ASSERT_EQ(Hud(*level).GetHintSkipMode(), TheGame::UI::ModeSkip);
        ASSERT_LT(clock(*level) - skipped, 30.0f);
        for (float at : {0.0f, 45.0f, minute - 2.0f}) {
            waitUntil(*level, skipped + at);
            EXPECT_FALSE(ringFull(*level)) << at;
            ASSERT_TRUE(Hud(*level).AreButtonsActive()) << at;
            PushButton(*level, TheGame::UI::kSkipButton);
            Frame();
            EXPECT_FALSE(lamp->IsCompleted()) << at;
            EXPECT_EQ(Hud(*level).GetCommentBox()->GetLabel()->GetText(), std::wstring()) << at;
        }
        waitUntil(*level, skipped + minute + 0.2f);
        EXPECT_EQ(Chapter().GetVar("_hint_state"), "charged");
        EXPECT_TRUE(ringFull(*level));
        PushButton(*level, TheGame::UI::kSkipButton);
        Frame();
        EXPECT_TRUE(lamp->IsCompleted() && lamp->WasSkipped());
        Leave();
    }
    {
        SCOPED_TRACE("hints in the glasshouse's search");
        TheGame::GameLogic* level = enterAtExpert("qk_glasshouse", L"expert_hints");
        ASSERT_NE(level, nullptr);
        ASSERT_NE(Hud(*level).GetItemList(), nullptr);
        // The first hint, and two more, each only once its minute is over:
        // not before the runes have gone, nor at a quick level's half
        // minute, nor just short of the minute.
        for (int hint = 0; hint < 3; ++hint) {
            SCOPED_TRACE(hint);
            PushButton(*level);
            Frame();
            ASSERT_FALSE(Hud(*level).GetHintRunes().empty());
            EXPECT_EQ(Chapter().GetVar("_hint_used_on-qk_glasshouse"), "1");
            const float used = clock(*level);
            for (float at : {10.0f, 30.0f, minute - 2.0f}) {
                waitUntil(*level, used + at);
                for (int frame = 0; frame < 400 && !Hud(*level).GetHintRunes().empty(); ++frame) Frame();
                ASSERT_LT(clock(*level) - used, minute - 1.0f) << at;
                EXPECT_FALSE(ringFull(*level)) << at;
                ASSERT_TRUE(Hud(*level).AreButtonsActive()) << at;
                PushButton(*level);
                Frame();
                EXPECT_TRUE(Hud(*level).GetHintRunes().empty()) << at;
            }
            waitUntil(*level, used + minute + 0.2f);
            EXPECT_EQ(Chapter().GetVar("_hint_state"), "charged");
            EXPECT_TRUE(ringFull(*level));
        }
        Leave();
    }
}
