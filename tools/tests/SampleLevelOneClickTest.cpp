// One action a click, as a person clicks (pressed, held a few frames, let
// go): the click on an opener opens its close-up and does nothing inside
// it, and the click beside an open close-up, or beside the open diary,
// closes it and does nothing in the place behind it, over every close-up
// of the sample's places.

#include "tools/tests/SampleLevelController.h"

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUITextLabel.h"
#include "game/hud/CommentBox.h"
#include "game/hud/Dialog.h"
#include "game/minigames/bonfire/Gameplay.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "questengine/minigames/MiniGamesManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SampleSceneTests {

namespace {

using Kestrix::Vector2;

struct PlaceCloseUps {
    const char* place;
    // Scene variables that bring every opener of the place into play.
    std::vector<std::pair<const char*, const char*>> arranged;
    // Each close-up's opener in the place, and the close-up.
    std::vector<std::pair<std::string, std::string>> closeUps;
};

const std::vector<PlaceCloseUps>& Places() {
    static const std::vector<PlaceCloseUps> places = {
        {"jx_porch",
         {{"porch_intro_seen", "1"}, {"orrin_greeting_started", "1"}, {"hinge_oiled", "1"}},
         {{"open_mailbox", "jx_porch_sub_mailbox"}, {"open_door", "jx_porch_sub_door"},
          {"open_lamp", "jx_porch_sub_lamp"}, {"open_mosaic", "jx_porch_sub_mosaic"}}},
        {"jx_loft",
         {{"loft_lit", "1"}},
         {{"open_fusebox", "jx_loft_sub_fusebox"}, {"open_chart", "jx_loft_sub_chart"},
          {"open_floor", "jx_loft_sub_floor"}, {"open_desk", "jx_loft_sub_desk"},
          {"open_cabinet", "jx_loft_sub_cabinet"}, {"open_drawer", "jx_loft_sub_drawer"}}},
        {"jx_dome",
         {{"dome_pan_started", "1"}},
         {{"open_seal", "jx_dome_sub_seal"}, {"open_cables", "jx_dome_sub_cables"},
          {"open_lenses", "jx_dome_sub_lenses"}, {"open_weights", "jx_dome_sub_weights"}}},
        {"qk_pond",
         {},
         {{"open_map", "qk_pond_sub_map"}, {"open_pipes", "qk_pond_sub_pipes"}, {"open_sluice", "qk_pond_sub_sluice"},
          {"open_baskets", "qk_pond_sub_baskets"}, {"open_totems", "qk_pond_sub_totems"},
          {"open_beetles", "qk_pond_sub_beetles"}, {"open_stones", "qk_pond_sub_stones"}}},
    };
    return places;
}

class SampleLevelOneClick : public SampleLevelController {
protected:
    SceneTools::SceneVariableManager& Chapter() { return profile->GetCurrentVariables(); }

    // Each place entered by one player with its openers in play, and each
    // of its close-ups, shut, handed to `visit` with the level.
    void ForEachCloseUp(const std::function<void(TheGame::GameLogic&, const PlaceCloseUps&, const std::string&,
                                                 QuestEngine::Subscreen&)>& visit) {
        SkipPorchWelcome();
        for (const PlaceCloseUps& place : Places()) {
            for (const auto& [name, value] : place.arranged) Chapter().SetVar(name, value);
            TheGame::GameLogic* level = Enter(place.place);
            ASSERT_NE(level, nullptr) << place.place;
            Settle();
            for (const auto& [opener, name] : place.closeUps) {
                SCOPED_TRACE(name);
                QuestEngine::Subscreen* closeUp = Probe(*level).CloseUps().FindSubscreen(name);
                ASSERT_NE(closeUp, nullptr);
                visit(*level, place, opener, *closeUp);
            }
            Leave();
        }
    }

    // Frames with the mouse at rest, for fades and scripts to settle.
    void Settle(int frames = 30) {
        for (int frame = 0; frame < frames; ++frame) Frame();
    }
    // When each of the puzzles' sounds last started.
    std::map<std::string, float> PuzzleSounds() const {
        std::map<std::string, float> started;
        for (const GameTools::SoundLibraryEntry* entry : world.soundLibrary->GetEntries())
            if (entry->name.find("mini_games") != std::string::npos) started[entry->name] = entry->lastStartTime;
        return started;
    }
    // The open puzzle's saved record and flags.
    static std::vector<uint8_t> Record(const QuestEngine::MiniGameBase& game) {
        const std::unique_ptr<QuestEngine::MiniGameStateBase> state = game.CreateState();
        game.SaveState(*state);
        std::vector<uint8_t> record = state->bytes;
        record.push_back(uint8_t(state->completed));
        record.push_back(uint8_t(state->skipAllowed));
        return record;
    }
    // A spot where the open close-up's scene shows only its dimming layer:
    // the first among the place's other openers, over something the place
    // would answer, else the first of a grid over the screen.
    bool SpotBeside(const TheGame::GameLogic& level, const QuestEngine::Subscreen& open,
                    const std::vector<std::pair<std::string, std::string>>& closeUps, Vector2& at) {
        const SceneTools::SceneLayerContainer& layers = *open.GetScene()->GetLayerContainer();
        std::vector<Vector2> spots;
        for (const auto& [name, closeUp] : closeUps)
            if (SceneTools::SceneLayer* opener = Probe(level).Place()->GetLayer(name); opener && closeUp != open.GetName())
                spots.push_back(Spot(*opener, {0.5f, 0.5f}));
        for (int y = 1; y < 8; ++y)
            for (int x = 1; x < 8; ++x) spots.emplace_back(128.0f * float(x), 96.0f * float(y));
        for (const Vector2& spot : spots) {
            at = spot;
            world.Cursor(at.x, at.y);
            Frame();
            const SceneTools::SceneLayer* top = layers.GetFirstHovered();
            if (top && top->GetName() == QuestEngine::Subscreen::kDimmingLayer &&
                !Probe(level).Hud().GetScene()->GetLayerContainer()->IsAnyHovered())
                return true;
        }
        return false;
    }
};

}  // namespace

// The click that opens a close-up: its puzzle hears nothing of it (its
// record unchanged, none of its sounds, the mosaic holds no piece).
TEST_F(SampleLevelOneClick, TheClickThatOpensACloseUpDoesNothingInsideIt) {
    ForEachCloseUp([this](TheGame::GameLogic& level, const PlaceCloseUps&, const std::string& opener,
                          QuestEngine::Subscreen& closeUp) {
        SceneTools::SceneLayer* layer = Probe(level).Place()->GetLayer(opener);
        ASSERT_NE(layer, nullptr);
        // Opened once by the scripts' request, with the mouse over the
        // opener and still, so that the puzzle's record is kept.
        Vector2 at;
        ASSERT_TRUE(FreeSpot(level, *layer, at));
        Probe(level).Requests()[TheGame::VarOpenSubscreen] = closeUp.GetName();
        Settle();
        const QuestEngine::MiniGameBase* game = Probe(level).MiniGames().GetOpenMiniGame();
        const std::vector<uint8_t> before = game ? Record(*game) : std::vector<uint8_t>();
        Chapter().SetVar("_close_subscreen", closeUp.GetName());
        Settle();
        ASSERT_FALSE(closeUp.IsOpen());

        const std::map<std::string, float> sounds = PuzzleSounds();
        PersonClick(at);
        EXPECT_TRUE(closeUp.IsOpen());
        game = Probe(level).MiniGames().GetOpenMiniGame();
        if (game) {
            EXPECT_EQ(Record(*game), before);
            if (const auto* mosaic = dynamic_cast<const TheGame::Bonfire::Gameplay*>(game)) {
                EXPECT_EQ(mosaic->GetHeld(), nullptr);
            }
        }
        EXPECT_EQ(PuzzleSounds(), sounds);
        Chapter().SetVar("_close_subscreen", closeUp.GetName());
        Settle();
    });
}

// The click on an open close-up's close button, and the click beside it
// (over another opener of the place, where the close-up leaves room): the
// close-up closes, and nothing opens or speaks behind it.
TEST_F(SampleLevelOneClick, TheClickThatClosesACloseUpDoesNothingBehindIt) {
    ForEachCloseUp([this](TheGame::GameLogic& level, const PlaceCloseUps& place, const std::string&,
                          QuestEngine::Subscreen& closeUp) {
        for (const bool beside : {false, true}) {
            SCOPED_TRACE(beside ? "beside" : "close button");
            Probe(level).Requests()[TheGame::VarOpenSubscreen] = closeUp.GetName();
            Settle();
            ASSERT_TRUE(closeUp.IsOpen());
            Vector2 at;
            if (!beside) {
                const Kestrix::GUIWindow* button = closeUp.GetCloseButton();
                at = button->GetAbsolutePosition() + button->GetSize() * 0.5f;
            } else if (!SpotBeside(level, closeUp, place.closeUps, at)) {
                // It covers the screen: its close button is its only way out.
                Chapter().SetVar("_close_subscreen", closeUp.GetName());
                Settle();
                continue;
            }
            PersonClick(at);
            EXPECT_FALSE(closeUp.IsOpen());
            for (const auto& subscreen : Probe(level).CloseUps().GetSubscreens())
                EXPECT_FALSE(subscreen->IsOpen()) << subscreen->GetName();
            EXPECT_EQ(Chapter().GetVar("_current_scene"), place.place);
            EXPECT_EQ(Probe(level).Hud().GetCommentBox()->GetLabel()->GetText(), L"");
            EXPECT_EQ(level.GetState(), GameFramework::GameLogicBase::StateRunning);
        }
    });
}

// The click beside the open diary, over an opener of the place: the diary
// closes, and the close-up under the click stays shut.
TEST_F(SampleLevelOneClick, TheClickThatClosesTheDiaryDoesNothingBehindIt) {
    TheGame::GameLogic* level = EnterWelcomedPorch();
    ASSERT_NE(level, nullptr);
    Settle();
    QuestEngine::Diary& diary = Probe(*level).Diary();
    diary.Open();
    Settle();
    ASSERT_TRUE(diary.IsOpen());
    Vector2 at;
    bool beside = false;
    for (const auto& [opener, closeUp] : Places()[0].closeUps) {
        at = Spot(*Probe(*level).Place()->GetLayer(opener), {0.5f, 0.5f});
        world.Cursor(at.x, at.y);
        Frame();
        beside = !diary.GetScene().GetLayerContainer()->IsAnyHovered() &&
                 !Probe(*level).Hud().GetScene()->GetLayerContainer()->IsAnyHovered();
        if (beside) break;
    }
    ASSERT_TRUE(beside);
    PersonClick(at);
    EXPECT_FALSE(diary.IsOpen());
    for (const auto& subscreen : Probe(*level).CloseUps().GetSubscreens())
        EXPECT_FALSE(subscreen->IsOpen()) << subscreen->GetName();
    EXPECT_EQ(Chapter().GetVar("_current_scene"), "jx_porch");
    Leave();
}

// The shut porch door opens its close-up wherever it is clicked, as the
// dial's plate on it does, before the oil is found and after.
TEST_F(SampleLevelOneClick, TheShutDoorOpensItsCloseUpFromAnywhereOnIt) {
    for (const bool oil : {false, true}) {
        SCOPED_TRACE(oil ? "oil found" : "no oil yet");
        SkipPorchWelcome();
        Chapter().SetVar("_collected-jx_porch-oil_can", oil ? "1" : "");
        TheGame::GameLogic* level = Enter("jx_porch");
        ASSERT_NE(level, nullptr);
        Settle();
        const SceneTools::SceneLayer* door = Probe(*level).Place()->GetLayer("door_to_parlour");
        ASSERT_NE(door, nullptr);
        QuestEngine::Subscreen* closeUp = Probe(*level).CloseUps().FindSubscreen("jx_porch_sub_door");
        ASSERT_NE(closeUp, nullptr);
        for (const Vector2 share : {Vector2{0.2f, 0.15f}, Vector2{0.5f, 0.5f}, Vector2{0.8f, 0.85f},
                                   Vector2{0.2f, 0.8f}, Vector2{0.5f, 0.3f}}) {
            SCOPED_TRACE(testing::Message() << share.x << ", " << share.y);
            PersonClick(Spot(*door, share));
            EXPECT_TRUE(closeUp->IsOpen());
            Chapter().SetVar("_close_subscreen", closeUp->GetName());
            Settle();
        }
        Leave();
    }
}

// The dome's first-visit zoom holds the player's clicks for three seconds,
// not the six the level camera's own speed would take. Once it is over, a
// click on each opener lands on it: the camera's last pose moves the click
// areas with the pictures.
TEST_F(SampleLevelOneClick, ClicksAfterTheDomesZoomLandOnTheOpeners) {
    SkipPorchWelcome();
    TheGame::GameLogic* level = Enter("jx_dome");
    ASSERT_NE(level, nullptr);
    Frame();
    ASSERT_EQ(Chapter().GetVar("dome_pan_started"), "1");
    int frames = 0;
    for (; frames < 200 && !Probe(*level).Requests()[TheGame::VarSceneAnimationPlaying].empty(); ++frames) Frame();
    ASSERT_TRUE(Probe(*level).Requests()[TheGame::VarSceneAnimationPlaying].empty());
    // Frames of 50 ms.
    EXPECT_NEAR(frames * 0.05f, 3.0f, 0.2f);
    for (const auto& [opener, name] : Places()[2].closeUps) {
        SCOPED_TRACE(name);
        Vector2 at;
        ASSERT_TRUE(FreeSpot(*level, *Probe(*level).Place()->GetLayer(opener), at));
        PersonClick(at);
        QuestEngine::Subscreen* closeUp = Probe(*level).CloseUps().FindSubscreen(name);
        EXPECT_TRUE(closeUp->IsOpen());
        Chapter().SetVar("_close_subscreen", name);
        Settle();
    }
    Leave();
}

}  // namespace SampleSceneTests

// A new game's first card, the oil can's, taken as soon as Orrin's greeting
// has ended, while the bar still rises back, and a later card: a person's
// click on the card's OK button closes it.
TEST_F(SampleLevelOneClick, TheClickOnAGiveItemCardsButtonClosesIt) {
    TheGame::GameLogic* level = Enter("jx_porch");
    ASSERT_NE(level, nullptr);
    // The film, then the greeting read phrase by phrase.
    for (int frame = 0; frame < 2000 && !(Chapter().GetVar("orrin_greeting_started") == "1" &&
                                         Chapter().GetVar("_hide_ui").empty());
         ++frame) {
        const TheGame::Dialog& dialog = Probe(*level).Dialog();
        if (dialog.IsActive() && dialog.GetStage() == TheGame::Dialog::Shown)
            ClickAt(Spot(*Probe(*level).Hud().GetScene()->GetLayer("dialog_parent/dialog_text_parent/dialog_next"),
                         {0.5f, 0.5f}));
        Frame();
    }
    ASSERT_TRUE(Chapter().GetVar("_hide_ui").empty());
    const Vector2 can = Spot(*Probe(*level).Place()->GetLayer("oil_can"), {0.5f, 0.5f});
    for (int frame = 0; frame < 60 && Chapter().GetVar("_collected-jx_porch-oil_can").empty(); ++frame) {
        ClickAt(can);
        Frame();
    }
    TheGame::Inventory& bar = Probe(*level).Bar();
    for (const char* item : {"oil_can", "letter"}) {
        SCOPED_TRACE(item);
        if (std::string(item) != "oil_can") Chapter().SetVar("_collect_item", item);
        for (int frame = 0; frame < 10 && !bar.IsGiveItemPopUpOpen(); ++frame) Frame();
        ASSERT_TRUE(bar.IsGiveItemPopUpOpen());
        ASSERT_NE(bar.FindSlot(item), nullptr);
        PersonClick(Spot(*bar.GetScene()->GetLayer("give_item_pop_up/window/background/close_button"), {0.5f, 0.5f}));
        EXPECT_FALSE(bar.IsGiveItemPopUpOpen());
        for (int frame = 0; frame < 60 && bar.AreItemsFlying(); ++frame) Frame();
    }
    Leave();
}
