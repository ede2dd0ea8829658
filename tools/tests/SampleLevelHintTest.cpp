// The HUD's hint and skip button in the sample level, pushed as a player
// pushes it (or with the developer's F2), over the real HUD, bar, hint
// arrows, hint system, puzzles and mahjong board: what each push shows,
// whether it spends the button's charge, and what it leaves alone; and the
// HUD's other rules beside it: the strips, the cards and the rings.

#include "SampleLevelController.h"
#include "SampleWalkThrough.h"

#include "engine/Console.h"
#include "engine/core/math/Random.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/ShaderManager.h"
#include "game/hud/CommentBox.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/HintArrowsManager.h"
#include "game/hud/HintRunes.h"
#include "game/hud/MiniGameDescription.h"
#include "game/inventory/GiveItemPopUpWindow.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/logic/GameLogicVariableManager.h"
#include "game/mahjong/MahjongGameplay.h"
#include "engine/gui/GUITextLabel.h"
#include "gametools/Sprite2D.h"
#include "questengine/hints/HiddenObjectsHintManager.h"
#include "questengine/hints/CompleteMiniGameQuest.h"
#include "questengine/hints/ConditionQuest.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/hints/LocationNode.h"
#include "questengine/hints/NavigationGraph.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/locations/Diary.h"
#include "questengine/objects/Group.h"
#include "questengine/objects/Item.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/progress/DifficultySettings.h"
#include "tools/testsupport/level/LevelProbe.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace SampleSceneTests;

namespace {

using Kestrix::Vector2;

// The hint data the validator keeps whole, broken on purpose: a quest's
// layer is reached through the quest class's own member.
struct QuestLayer : QuestEngine::QuestItem {
    static std::string QuestEngine::QuestItem::*Member() { return &QuestLayer::highlightLayer; }
};

class SampleLevelHint : public SampleLevelController {
protected:
    SampleLevelHint() {
        // The mahjong board's pictures, loaded at the game's start.
        gameData.LoadResources("data\\mahjong\\resources.xml", true);
    }

    TheGame::UI& Hud(const TheGame::GameLogic& level) { return Probe(level).Hud(); }
    TheGame::Inventory& Bar(const TheGame::GameLogic& level) {
        return Probe(level).Bar();
    }
    SceneTools::SceneVariableManager& Chapter() { return profile->GetCurrentVariables(); }

    // A click on the HUD's button; it counts when the button is let go.
    void PushButton(const TheGame::GameLogic& level, const char* path = TheGame::UI::kHintButton) {
        const Vector2 at = Spot(*Hud(level).GetScene()->GetLayer(path), {0.5f, 0.5f});
        world.Cursor(at.x, at.y);
        Frame();
        ClickAt(at);
        Frame();
    }
    // The developer's key, pressed for one frame; only cheat mode has it.
    void PressF2() {
        world.Press("F2");
        Frame();
        world.Press("F2", false, false);
    }
    // The close-up opened as a click on its opener opens it, its fade played.
    void OpenCloseUp(TheGame::GameLogic& level, const std::string& name) {
        Probe(level).Requests()[TheGame::VarOpenSubscreen] = name;
        for (int frame = 0; frame < 20; ++frame) Frame();
    }
    // The door close-up's puzzle made one without a skip, so that its
    // button is the hint button.
    bool KeepMoonDial(TheGame::GameLogic& level) {
        // The dial shows once the hinge is oiled, and opens as it fades in.
        Chapter().SetVar("hinge_oiled", "1");
        QuestEngine::MiniGameBase* game = nullptr;
        for (int frame = 0; frame < 30 && !(game = Probe(level).MiniGames().GetOpenMiniGame()); ++frame) Frame();
        if (!game || game->GetName() != "moon_dial") return false;
        game->SetSkipAllowed(false);
        Frame();
        return Hud(level).GetHintSkipMode() == TheGame::UI::ModeHint;
    }
    // The search's mahjong board asked for from the HUD, dealt and ready.
    TheGame::Mahjong::Gameplay* StartMahjong(TheGame::GameLogic& level) {
        Chapter().SetVar("_ho_alternative_minigame_active", "1");
        for (int frame = 0; frame < 60; ++frame) Frame();
        auto* board = LevelSupport::RunningAlternative(level);
        return board && board->GetPlayState() == TheGame::Mahjong::Playing ? board : nullptr;
    }
    size_t Errors() { return world.Messages(Kestrix::MessageError).size(); }
    // One ring, inside the named layer of the place.
    void ExpectRunesOn(const TheGame::GameLogic& level, const std::string& name) {
        const auto& runes = Hud(level).GetHintRunes();
        ASSERT_EQ(runes.size(), 1u) << name;
        const Kestrix::GUIWindow* window = Probe(level).Place()->GetLayer(name)->GetWindow();
        const Vector2 from = window->GetAbsolutePosition();
        const Vector2 to = from + window->GetSize();
        const Vector2 centre = runes[0]->GetCentre();
        EXPECT_TRUE(centre.x >= from.x && centre.x <= to.x && centre.y >= from.y && centre.y <= to.y)
            << name << ": " << centre.x << " " << centre.y;
    }
    // The place entered by a new player, its level settled; null when it
    // does not load.
    TheGame::GameLogic* EnterAsNewPlayer(const std::string& place, const std::wstring& name) {
        profile = TheGame::GameProfile(profiles.CreateProfile(name));
        if (!profile) return nullptr;
        profiles.currentProfile = profile;
        if (place == "jx_porch") SkipPorchWelcome();
        TheGame::GameLogic* level = Enter(place);
        for (int frame = 0; level && frame < 30; ++frame) Frame();
        return level;
    }

    // The developer console, which only cheat mode makes.
    Kestrix::Console console{"data\\console\\console", "console", L"Test", 0.95f, 308.0f, 1000.0f};
    TestSupport::ScopedGlobal<Kestrix::Console> consoleGlobal{&console};
};

// The runes' ring as it was asked for; the ring never closes below 80.
void ExpectRunes(const TheGame::HintRunes& runes, const Vector2& centre, float radius,
                 const Kestrix::GUIWindow* parent, const std::string& what) {
    EXPECT_NEAR(runes.GetCentre().x, centre.x, 0.01f) << what;
    EXPECT_NEAR(runes.GetCentre().y, centre.y, 0.01f) << what;
    EXPECT_NEAR(runes.GetTargetRadius(), std::max(radius, TheGame::HintRunes::kMinimumRadius), 0.01f) << what;
    EXPECT_EQ(runes.GetContainer()->GetParent(), parent) << what;
}

Vector2 LayerCentre(const SceneTools::SceneLayer& layer) {
    return layer.GetSprite()->GetScreenPosition() + layer.GetWindow()->GetSize() * 0.5f;
}

float LayerRadius(const SceneTools::SceneLayer& layer) {
    const Vector2 half = layer.GetWindow()->GetSize() * 0.5f;
    return std::sqrt(half.x * half.x + half.y * half.y) + 8.0f;
}

// The star each search place holds besides its list, by its found mark.
const std::map<std::string, std::string> kStarOfSearch = {{"jx_parlour", "star_2_found"},
                                                          {"qk_glasshouse", "star_5_found"}};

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

namespace {

enum class Order { WalkThrough, SearchFirst, EachPuzzleSkipped };

const char* Named(Order order) {
    switch (order) {
    case Order::WalkThrough: return "the walk-through's order";
    case Order::SearchFirst: return "search places first";
    case Order::EachPuzzleSkipped: return "each puzzle skipped";
    }
    return "";
}

// What the places' scripts set as a quest is done, where a way, a look or a
// hint reads it; a puzzle's own mark besides is "<puzzle>_done", and a
// puzzle solved (not skipped) is marked by the game too.
const std::map<std::string, std::vector<std::string>> kScriptMarks = {
    {"moon_dial", {"door_open"}},
    {"fuse_lamps", {"loft_lit"}},          {"weather_seal", {"seal_open"}},
    {"mailbox_latch", {"mailbox_open"}},   {"oil_hinge", {"hinge_oiled"}},
    {"fit_sluice_wheel", {"sluice_wheel_fitted"}}, {"place_chart_pieces", {"activate_horse_puzzle"}},
    {"insert_tokens", {"tokens_inserted"}}, {"plant_moon_seeds", {"seeds_planted"}}};

// Where each search place sends the player once its search is done.
const std::map<std::string, std::string> kAfterSearch = {{"jx_parlour", "jx_loft"}, {"qk_glasshouse", "qk_pond"}};

}  // namespace

namespace {

struct Play {
    const char* chapter;
    Order order;
};

std::ostream& operator<<(std::ostream& out, const Play& play) { return out << play.chapter << ", " << Named(play.order); }

class SampleLevelHintOrders : public SampleLevelHint, public ::testing::WithParamInterface<Play> {};

}  // namespace

// A chapter played in three orders its conditions allow: the walk-through's;
// the search places' quests first whenever they can be reached; and every
// puzzle skipped rather than solved. Before the first step and after each,
// in the place where the player stands, a push of the charged hint button
// shows a ring; the chapter's last step ends the hints.
TEST_P(SampleLevelHintOrders, AfterEachStepTheHintShowsWhatIsLeft) {
    const std::vector<std::string> searchPlaces = {"jx_parlour", "qk_glasshouse"};
    const std::string chapter = GetParam().chapter;
    const Order order = GetParam().order;
    std::vector<std::string> left = WalkThrough(chapter);
    ASSERT_FALSE(left.empty());
    TheGame::GameLogic* level = EnterAsNewPlayer(chapter == "jx" ? "jx_porch" : "qk_glasshouse", L"orders");
    ASSERT_NE(level, nullptr);
    QuestEngine::HintSystem* hints = LevelSupport::LevelProbe(*level).Hints();
    QuestEngine::QuestGraph& quests = *hints->GetQuestGraph();
    QuestEngine::NavigationGraph& ways = *hints->GetNavigationGraph();
    const auto placeOf = [&](const QuestEngine::QuestItem& quest) {
        return ways.FindLocation(quest.GetScene())->GetMapLocation();
    };
    // The hint pushed in the place the player stands in, charged and
    // with no ring left of the push before.
    const auto expectHint = [&](const std::string& after) {
        for (int frame = 0; frame < 400 && !Hud(*level).GetHintRunes().empty(); ++frame) Frame();
        Chapter().SetVar("_hint_state", "");
        Frame();
        ASSERT_TRUE(CloseGiveItemPopUp(*level));
        const size_t errors = Errors();
        PushButton(*level);
        EXPECT_FALSE(Hud(*level).GetHintRunes().empty()) << "in " << LevelSupport::LevelProbe(*level).PlaceName() << " after " << after;
        EXPECT_EQ(Errors(), errors) << after;
    };
    expectHint("the start");
    while (!left.empty()) {
        std::string next = left.front();
        if (order == Order::SearchFirst) {
            std::vector<QuestEngine::LocationNode*> reachable;
            ways.GetReachableLocations(ways.FindLocation(ways.GetStartLocation()), reachable);
            for (const std::string& name : left) {
                const QuestEngine::QuestItem* quest = quests.FindQuest(name);
                const bool open = quest->AreParentsDone() &&
                                  std::count(reachable.begin(), reachable.end(),
                                             ways.FindLocation(quest->GetScene())) != 0;
                if (open && std::count(searchPlaces.begin(), searchPlaces.end(), placeOf(*quest))) {
                    next = name;
                    break;
                }
            }
        }
        left.erase(std::find(left.begin(), left.end(), next));
        QuestEngine::QuestItem* quest = quests.FindQuest(next);
        ASSERT_NE(quest, nullptr) << next;
        if (quest->IsDone()) continue;
        const std::string place = placeOf(*quest);
        if (place != LevelSupport::LevelProbe(*level).PlaceName()) {
            Leave();
            // The dome's first visit pans over it, holding the clicks.
            Chapter().SetVar("dome_pan_started", "1");
            level = Enter(place);
            ASSERT_NE(level, nullptr) << place;
            for (int frame = 0; frame < 30; ++frame) Frame();
        }
        if (quest == quests.GetFinalQuest()) break;
        std::vector<std::string> marks;
        bool searched = false;
        if (auto* puzzle = dynamic_cast<QuestEngine::CompleteMiniGameQuest*>(quest)) {
            const std::string& name = puzzle->GetMiniGameName();
            marks.push_back(name + "_done");
            if (order != Order::EachPuzzleSkipped) marks.push_back("_complete_mini_game-" + name);
            if (kScriptMarks.count(name)) marks.insert(marks.end(), kScriptMarks.at(name).begin(),
                                                       kScriptMarks.at(name).end());
            hints->OnMiniGameCompleted(name);
        } else if (dynamic_cast<QuestEngine::ConditionQuest*>(quest)) {
            // The search, every object found as by clicks, the place's star
            // taken before.
            Chapter().SetVar(kStarOfSearch.at(place), "1");
            ASSERT_NE(LevelSupport::LevelProbe(*level).Groups(), nullptr) << next;
            for (const auto& group : LevelSupport::LevelProbe(*level).Groups()->GetGroups())
                for (const auto& object : group->GetItems()) object->found = true;
            searched = true;
        } else {
            quest->SetDone(true);
            if (kScriptMarks.count(next)) marks = kScriptMarks.at(next);
        }
        for (const std::string& mark : marks) Chapter().SetVar(mark, "1");
        for (int frame = 0; frame < 10; ++frame) Frame();
        if (searched) {
            // Its search done, the place sends the player on, where the hint
            // is asked next.
            const std::string after = kAfterSearch.at(place);
            const GameFramework::LevelLocation there = levels.FindLevelByPlace(after);
            for (int frame = 0; frame < 100 && profile->GetCurrentEdition().location != there; ++frame) Frame();
            ASSERT_EQ(profile->GetCurrentEdition().location, there) << next;
            Leave();
            level = Enter(after);
            ASSERT_NE(level, nullptr) << after;
            for (int frame = 0; frame < 30; ++frame) Frame();
        }
        quests.UpdateConditions();
        quests.ComputeProgress();
        EXPECT_TRUE(quest->IsDone()) << next;
        expectHint(next);
    }
    Leave();
}

INSTANTIATE_TEST_SUITE_P(
    BothChapters, SampleLevelHintOrders,
    ::testing::Values(Play{"jx", Order::WalkThrough}, Play{"jx", Order::SearchFirst}, Play{"jx", Order::EachPuzzleSkipped},
                      Play{"qk", Order::WalkThrough}, Play{"qk", Order::SearchFirst}, Play{"qk", Order::EachPuzzleSkipped}));
