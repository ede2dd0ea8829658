// Bonuses and plates: awarded once per id, where a bonus pops up, the
// pop-up slots, plates that count when shown and wait across a save, score
// changes, signed totals and the profile's record of it all.

#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/PopupItemsManager.h"
#include "game/hud/ScoreManager.h"
#include "game/hud/ScorePopupQueue.h"
#include "game/hud/ScoreSteps.h"
#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/hud/HudWorld.h"
#include "game/shell/ProfileScoreState.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/engine/AbortText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Kestrix::Vector2;
using TheGame::ScoreManager;

// Drives the score steps with requests written into scene variables, as a place's scripts would
// write them, and checks what comes out: the running total, pop-up labels, plate variables and the
// emptied requests. UpdateScorePopups serves the bonuses, while ProcessScore serves plates and
// changes to score records. Tests call these steps themselves, so a request stays in its variable
// until a step runs. Level changes are played by saving the manager and the queue into a
// ProfileScoreState, settling the plates still waiting and restoring into fresh objects. The
// definitions in this string are small on purpose, so that an expected total can be added up by
// hand.
const char* const kScores =
    "<scores><bonus name='ho_item' points='10'/><bonus name='big' points='100' add_score='1'/>"
    "<bonus name='free' points='7' add_score='0'/><bonus name='blank'/>"
    "<plate name='star' points='50' icon_name='icon_star'/><plate name='book' points='4294967295' icon_name='b'/>"
    "<plate name='star' points='60' icon_name='icon_star2'/></scores>";

// Holds one HUD scene, one place scene and the objects a score step works on. Everything a step
// reads or changes lives here, so a test can swap a part, such as the manager or the queue,
// between two steps and keep the rest.
class ScoreTest : public ::testing::Test {
protected:
    ScoreTest() {
        // Both score files must be written before the ScoreManager is made further down, because
        // its constructor reads them.
        hud.world.Write("data/score_system/score.xml", kScores);
        hud.world.Write("data/score_system/score_settings.xml",
                        "<settings><popup_displacement value='0 40'/></settings>");
        // The text pattern behind the labels: #SCORE# is replaced by the points, so a bonus of 10
        // reads "+10".
        hud.Texts("<gameplay><ui><popup_item_text t=\"+#SCORE#\"/></ui></gameplay>");
        hudScene = hud.world.OpenScene("data\\ingame_ui\\ui.xml", &hud.variables);
        hudScene->Start();
        // The lamp is the layer that bonuses are placed by. With position 100 200 and size 40 60,
        // its pop-up point is 120 260: the middle of its width and the far end of its height.
        place = hud.world.MakeScene(
            "<place><layers><lamp size='40 60' position='100 200'/></layers><animations/><maps/></place>",
            "data/scenes/s/s.xml", &hud.variables);
        std::vector<SceneTools::SceneLayer*> layers;
        for (int i = 0; i < TheGame::PopupItemsManager::kLayerCount; ++i)
            layers.push_back(hudScene->GetLayer(TheGame::PopupItemsManager::LayerPath(i)));
        // The pop-up manager is given the layers in slot order, so slot i is the layer at
        // LayerPath(i), which is what Label(i) looks up.
        popups.SetLayers(layers);
        scores = std::make_unique<ScoreManager>();
        // A bonus with neither layer nor position pops up at the cursor plus the displacement from
        // the settings: 500 300 and 0 40 give 500 340.
        hud.world.Cursor(500.0f, 300.0f);
        hud.Frame();
    }

    // The requests are kept from frame to frame, as the level keeps them.
    TheGame::ScoreStepContext Context() {
        // Built anew for each call because it holds plain pointers: a test that replaces the
        // manager would leave an older context pointing at the destroyed one.
        return TheGame::ScoreStepContext{&hud.variables, scores.get(), &queue, &popups, hudScene.get(), place.get(),
                                         &total, &requests};
    }
    // Writes a bonus request into slot n. The slot only says which variables carry the request;
    // whether it scores depends on the id, and an empty id is never remembered.
    void Bonus(int n, const std::string& name, const std::string& id) {
        hud.variables.SetVar("_add_bonus_" + std::to_string(n), name);
        hud.variables.SetVar("_add_bonus_" + std::to_string(n) + "_id", id);
    }
    // The same for a plate, whose ids are kept in the queue and not in the manager.
    void Plate(int n, const std::string& name, const std::string& id) {
        hud.variables.SetVar("_add_plate_bonus_" + std::to_string(n), name);
        hud.variables.SetVar("_add_plate_bonus_" + std::to_string(n) + "_id", id);
    }
    Kestrix::GUITextLabel* Label(int slot) const {
        return dynamic_cast<Kestrix::GUITextLabel*>(
            hudScene->GetLayer(TheGame::PopupItemsManager::LayerPath(slot))->GetWindow());
    }
    // Moves time on without running the score steps. The scene is updated first, so the pop-up
    // manager looks at its layers after this frame's animation.
    void Frame(float seconds) {
        hud.Frame(seconds);
        hudScene->Update(TestSupport::ThisFrame());
        popups.Update();
    }

    // Declared first so that it is destroyed last: the scenes, the pop-ups and the kept requests
    // below use its world or its variables.
    HudTests::HudWorld hud;
    std::unique_ptr<SceneTools::ScenePlayer> hudScene;
    std::unique_ptr<SceneTools::ScenePlayer> place;
    TheGame::PopupItemsManager popups{hud.world.textTool.get()};
    std::unique_ptr<ScoreManager> scores;
    TheGame::ScorePopupQueue queue;
    int32_t total = 0;
    TheGame::ScoreRequests requests;
};

// GetPlate finds bonuses as well as plates, whatever its name suggests. A missing add_score counts
// toward the total and '0' does not. The points of "book", 4294967295, are the largest unsigned
// 32-bit number and come out as -1 in the signed field.
TEST_F(ScoreTest, RecordsFromTheScoreFile) {
    struct Case {
        const char* name;
        bool plate;
        int32_t points;
        const char* icon;
        bool counts;
    };
    // A later element of the same name replaces the earlier; no "points" is -1.
    const Case cases[] = {{"ho_item", false, 10, "", true}, {"free", false, 7, "", false},
                          {"blank", false, -1, "", true},   {"star", true, 60, "icon_star2", true},
                          {"book", true, -1, "b", true}};
    for (const Case& c : cases) {
        const TheGame::ScoreRecord& record = scores->GetPlate(c.name);
        EXPECT_EQ(record.plate, c.plate) << c.name;
        EXPECT_EQ(record.points, c.points) << c.name;
        EXPECT_EQ(record.icon, c.icon) << c.name;
        EXPECT_EQ(record.countsTowardTotal, c.counts) << c.name;
    }
    EXPECT_TRUE(HudTests::Near(scores->GetDisplacement(), Vector2(0.0f, 40.0f)));
    EXPECT_EQ(TestSupport::AbortText([&] { scores->GetPlate("nothing"); }),
              L"ScoreManager:: score.xml does not contain item: nothing");

    // The settings are read by the constructor, so only a manager made after this write meets the
    // missing attribute; the fixture's own keeps its displacement.
    hud.world.Write("data/score_system/score_settings.xml", "<settings><popup_displacement/></settings>");
    EXPECT_EQ(TestSupport::AbortText([&] { ScoreManager broken; }),
              L"ScoreManager:LoadSettings(): score_settings.xml : 'popup_displacement' node has no 'value' attribute");
}

// Kept requests handed other variables read and write those, not the ones
// they were first bound to; without kept requests a step binds its own.
TEST_F(ScoreTest, RequestsFollowTheVariablesOfTheirStep) {
    // Binds the kept requests to the HUD's variables first. Without this step the loop below would
    // bind them to the other set from the start and prove nothing about rebinding.
    TheGame::UpdateScorePopups(Context());
    SceneTools::SceneVariableManager other;
    // Given no id, so the same bonus scores again in the second round.
    other.SetVar("_add_bonus_2", "big");
    other.SetVar("_change_score_name", "star");
    hud.variables.SetVar("_add_bonus_1", "ho_item");
    for (TheGame::ScoreRequests* kept : {&requests, static_cast<TheGame::ScoreRequests*>(nullptr)}) {
        SCOPED_TRACE(kept ? "kept" : "own");
        // The total is reset for each round, so both must reach 100 by themselves.
        total = 0;
        TheGame::ScoreStepContext context = Context();
        context.variables = &other;
        context.requests = kept;
        TheGame::UpdateScorePopups(context);
        TheGame::ProcessScore(context);
        EXPECT_EQ(total, 100);
        EXPECT_EQ(other.GetVar("TOTAL_SCORE"), "100");
        EXPECT_EQ(other.GetVar("_add_bonus_2"), "");
        EXPECT_EQ(other.GetVar("_change_score_name"), "");
        EXPECT_EQ(hud.Var("_add_bonus_1"), "ho_item");
        EXPECT_EQ(hud.Var("TOTAL_SCORE"), "0");
        // The steps have just emptied these, so they are filled again for the round without kept
        // requests.
        other.SetVar("_add_bonus_2", "big");
        other.SetVar("_change_score_name", "star");
    }
}

TEST_F(ScoreTest, ABonusIdScoresOnceEvenInALaterLevel) {
    Bonus(0, "ho_item", "cup");
    TheGame::UpdateScorePopups(Context());
    EXPECT_EQ(total, 10);
    EXPECT_EQ(hud.Var("TOTAL_SCORE"), "10");
    EXPECT_EQ(Label(0)->GetText(), L"+10");
    EXPECT_TRUE(HudTests::Near(Label(0)->GetPosition(), Vector2(500.0f, 340.0f)));
    EXPECT_EQ(hud.Var("_add_bonus_0"), "");

    // A repeated id adds nothing, yet its request is still emptied; otherwise it would be met
    // again in every later step.
    Bonus(0, "ho_item", "cup");
    TheGame::UpdateScorePopups(Context());
    EXPECT_EQ(total, 10);
    EXPECT_EQ(hud.Var("_add_bonus_0"), "");

    // The next level reads the definitions again and the awarded ids from the profile.
    TheGame::ProfileScoreState state;
    TheGame::SaveScoreState(*scores, queue, state);
    scores = std::make_unique<ScoreManager>();
    TheGame::RestoreScoreState(*scores, queue, state);
    // A different slot with the same id: the id alone, carried over by the profile, turns the
    // award down.
    Bonus(3, "ho_item", "cup");
    TheGame::UpdateScorePopups(Context());
    EXPECT_EQ(total, 10);

    // Without an id nothing is recorded: each such award counts.
    for (int i = 0; i < 2; ++i) {
        Bonus(1, "big", "");
        TheGame::UpdateScorePopups(Context());
    }
    // 10 for the cup and twice 100 for the bonus without an id.
    EXPECT_EQ(total, 210);
    EXPECT_EQ(scores->awardedBonusIds.count(""), 0u);
    // The id is new, but add_score is 0 for this bonus, so the total stays at 210.
    Bonus(2, "free", "f");
    TheGame::UpdateScorePopups(Context());
    EXPECT_EQ(total, 210);
}

TEST_F(ScoreTest, PositionTextWinsOverLayerWhichWinsOverTheCursor) {
    struct Case {
        const char* layer;
        const char* position;
        Vector2 at;
    };
    // The displacement is added only to the cursor: the lamp gives 120 260 and the text "300 200"
    // is taken as it stands. A text with one number leaves y at 0.
    const Case cases[] = {{"", "", Vector2(500.0f, 340.0f)},
                          {"lamp", "", Vector2(120.0f, 260.0f)},
                          {"lamp", "300 200", Vector2(300.0f, 200.0f)},
                          {"", "15", Vector2(15.0f, 0.0f)}};
    int id = 0;
    for (const Case& c : cases) {
        hud.variables.SetVar("_add_bonus_layer_0", c.layer);
        hud.variables.SetVar("_add_bonus_pos_0", c.position);
        // A fresh id for each case, since a repeated one would show no pop-up at all.
        Bonus(0, "ho_item", "id" + std::to_string(id++));
        // Frees the slots, so that each case's pop-up lands in slot 0, where the label is read.
        popups.HideAll();
        TheGame::UpdateScorePopups(Context());
        EXPECT_TRUE(HudTests::Near(Label(0)->GetPosition(), c.at)) << c.layer << "|" << c.position;
        EXPECT_EQ(hud.Var("_add_bonus_layer_0"), "");
        EXPECT_EQ(hud.Var("_add_bonus_pos_0"), "");
    }
    hud.variables.SetVar("_add_bonus_layer_0", "ghost");
    Bonus(0, "ho_item", "ghost");
    EXPECT_EQ(TestSupport::AbortText([&] { TheGame::UpdateScorePopups(Context()); }),
              L"Score popup layer not found:ghost");
}

TEST_F(ScoreTest, SixthBonusTakesTheSlotThatFadedMost) {
    // The bonuses start 0.1 seconds apart, so slot 0 has been fading longest when the sixth
    // arrives. They all use request 0: the pop-up manager picks the label's slot, not the
    // request's number.
    for (int i = 0; i < 5; ++i) {
        Bonus(0, "ho_item", "b" + std::to_string(i));
        TheGame::UpdateScorePopups(Context());
        Frame(0.1f);
    }
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(popups.GetSlots()[size_t(i)].inUse) << i;
    // Worth 100 and not 10, so the label's text shows which slot was taken over.
    Bonus(0, "big", "b5");
    TheGame::UpdateScorePopups(Context());
    EXPECT_EQ(Label(0)->GetText(), L"+100");
    EXPECT_EQ(Label(1)->GetText(), L"+10");
    // Faded out, a slot is free again.
    for (int i = 0; i < 12; ++i) Frame(0.1f);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(popups.GetSlots()[size_t(i)].inUse) << i;

    // Never given any layers, so it has no slot to show a pop-up in and aborts.
    TheGame::PopupItemsManager none(hud.world.textTool.get());
    EXPECT_EQ(TestSupport::AbortText([&] { none.ShowPopupLayer(*hudScene, Vector2(0.0f, 0.0f), 1); }),
              L"PopupItemsManager::ShowPopupLayer(). No popup layers in scene ui");
}

TEST_F(ScoreTest, PlatesCountWhenShownAndStayInTheirLevel) {
    Plate(0, "star", "s1");
    Plate(1, "star", "s2");
    // Repeats the id of the first request, so it is dropped: one plate is shown and one waits, not
    // two.
    Plate(2, "star", "s1");
    TheGame::ProcessScore(Context());
    EXPECT_EQ(hud.Var("_bonus_plate_name"), "star");
    EXPECT_EQ(hud.Var("_bonus_plate_icon"), "icon_star2");
    EXPECT_EQ(hud.Var("_bonus_plate_score"), "60");
    // Only the plate on show has counted; the waiting one adds its 60 when it is shown or settled.
    EXPECT_EQ(total, 60);
    EXPECT_EQ(queue.GetWaiting().size(), 1u);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(hud.Var("_add_plate_bonus_" + std::to_string(n)), "");

    // The level ends while the second plate waits: its points count, and
    // neither the next level nor a restart shows it.
    TheGame::ProfileScoreState state;
    TheGame::SaveScoreState(*scores, queue, state);
    // Settling adds the waiting plate's points, 60 + 60 = 120, and empties the list in the state.
    // It has to come before the restore, or the next queue would get the plate back and show it.
    TheGame::SettleWaitingPlates(state, total);
    EXPECT_EQ(total, 120);
    TheGame::ScorePopupQueue next;
    TheGame::RestoreScoreState(*scores, next, state);
    EXPECT_TRUE(next.GetWaiting().empty());
    queue = next;
    // An empty name means that no plate is up. Cleared here so that a plate still waiting would be
    // shown by the next step and fail the test.
    hud.variables.SetVar("_bonus_plate_name", "");
    TheGame::ProcessScore(Context());
    EXPECT_EQ(hud.Var("_bonus_plate_name"), "");
    EXPECT_EQ(total, 120);
    EXPECT_EQ(hud.Var("TOTAL_SCORE"), "120");
    // Its id stays awarded.
    Plate(0, "star", "s2");
    TheGame::ProcessScore(Context());
    EXPECT_EQ(hud.Var("_bonus_plate_name"), "");
    EXPECT_EQ(total, 120);

    // A profile saved by an older build with plates waiting: settled on load.
    TheGame::ProfileScoreState old;
    // The order here is icon, name, points and whether it counts, while Push takes the name first.
    // Of these two only the first counts, so the total goes from 120 to 180.
    old.pendingPopUps.push_back(TheGame::ScorePopUp{"icon_star2", "star", 60, true});
    old.pendingPopUps.push_back(TheGame::ScorePopUp{"icon_star2", "star", 60, false});
    TheGame::SettleWaitingPlates(old, total);
    EXPECT_EQ(total, 180);
    EXPECT_TRUE(old.pendingPopUps.empty());
}

// Requests the place's scripts raised in its last frame, after the score
// steps ran: the level's end counts them as this place's, and the next
// place's first frame finds nothing to show.
TEST_F(ScoreTest, RequestsLeftAtALevelsEndCountThereAndAreNotShownByTheNext) {
    Plate(0, "star", "s1");
    TheGame::ProcessScore(Context());
    EXPECT_EQ(total, 60);
    hud.variables.SetVar("_bonus_plate_name", "");
    Bonus(0, "ho_item", "cup");
    hud.variables.SetVar("_add_bonus_layer_0", "lamp");
    Bonus(1, "big", "");
    Plate(2, "star", "s2");
    Plate(3, "star", "s1");  // its id counted already

    // Taken before the save, so that the ids and plates it adds reach the profile state, and the
    // settling after it can count the plate.
    TheGame::TakeUnservedRequests(hud.variables, *scores, queue, total);
    TheGame::ProfileScoreState state;
    TheGame::SaveScoreState(*scores, queue, state);
    TheGame::SettleWaitingPlates(state, total);
    // The first plate, the cup, the bonus without an id and the plate s2. The second request for
    // s1 adds nothing.
    EXPECT_EQ(total, 60 + 10 + 100 + 60);
    for (const char* name : {"_add_bonus_0", "_add_bonus_1", "_add_bonus_layer_0", "_add_plate_bonus_2",
                             "_add_plate_bonus_3"})
        EXPECT_EQ(hud.Var(name), "") << name;

    TheGame::ScorePopupQueue next;
    TheGame::RestoreScoreState(*scores, next, state);
    queue = next;
    TheGame::UpdateScorePopups(Context());
    TheGame::ProcessScore(Context());
    EXPECT_EQ(hud.Var("_bonus_plate_name"), "");
    EXPECT_EQ(total, 230);
    // The ids stay awarded.
    Bonus(0, "ho_item", "cup");
    Plate(0, "star", "s2");
    TheGame::UpdateScorePopups(Context());
    TheGame::ProcessScore(Context());
    EXPECT_EQ(total, 230);
}

TEST_F(ScoreTest, EverySlotsRequestsAreServedAndEmptied) {
    const int32_t before = total;
    // Fills every slot at once, so a step that stopped one short or skipped a kind of variable
    // would leave a request behind.
    for (int n = 0; n < TheGame::PopupItemsManager::kLayerCount; ++n) {
        const std::string slot = std::to_string(n);
        hud.variables.SetVar("_add_bonus_layer_" + slot, "lamp");
        hud.variables.SetVar("_add_bonus_pos_" + slot, "300 200");
        Bonus(n, "ho_item", "bonus" + slot);
        Plate(n, "star", "plate" + slot);
    }
    TheGame::UpdateScorePopups(Context());
    TheGame::ProcessScore(Context());
    for (int n = 0; n < TheGame::PopupItemsManager::kLayerCount; ++n) {
        const std::string slot = std::to_string(n);
        SCOPED_TRACE(slot);
        for (const char* request : {"_add_bonus_layer_", "_add_bonus_pos_", "_add_bonus_", "_add_plate_bonus_"})
            EXPECT_EQ(hud.Var(request + slot), "") << request;
        EXPECT_EQ(scores->awardedBonusIds.count("bonus" + slot), 1u);
    }
    // Five bonuses of 10 and the first of five plates of 60.
    EXPECT_EQ(total, before + 5 * 10 + 60);
    EXPECT_EQ(queue.GetWaiting().size(), 4u);
}

TEST_F(ScoreTest, ChangeRequestsCreateItemsAndTotalsStaySigned) {
    // A plate request needs an existing record and aborts on an unknown name, whereas the change
    // request below creates one.
    EXPECT_EQ(TestSupport::AbortText([&] {
                  Plate(0, "secret", "x");
                  TheGame::ProcessScore(Context());
              }),
              L"ScoreManager:: score.xml does not contain item: secret");
    // Emptied by hand so that the aborted request is not served once "secret" exists; its 25
    // points would spoil the total checked at the end.
    hud.variables.SetVar("_add_plate_bonus_0", "");
    hud.variables.SetVar("_change_score_name", "secret");
    hud.variables.SetVar("_change_score_points", "25");
    hud.variables.SetVar("_change_score_icon", "icon_secret");
    TheGame::ProcessScore(Context());
    // All five fields are emptied, including those this request never set, so nothing carries over
    // into the next change.
    for (const char* field : {"name", "points", "type", "icon", "flag"})
        EXPECT_EQ(hud.Var(std::string("_change_score_") + field), "") << field;
    const TheGame::ScoreRecord& created = scores->GetPlate("secret");
    // No type was given, and the new record is a plate.
    EXPECT_TRUE(created.plate);
    EXPECT_EQ(created.points, 25);
    EXPECT_EQ(created.icon, "icon_secret");

    // Changes a record that exists: type and flag are replaced, while the points, not named in the
    // request, stay at 10.
    hud.variables.SetVar("_change_score_name", "ho_item");
    hud.variables.SetVar("_change_score_type", "plate");
    hud.variables.SetVar("_change_score_flag", "0");
    TheGame::ProcessScore(Context());
    EXPECT_TRUE(scores->GetPlate("ho_item").plate);
    EXPECT_FALSE(scores->GetPlate("ho_item").countsTowardTotal);
    EXPECT_EQ(scores->GetPlate("ho_item").points, 10);

    Plate(0, "book", "b");
    hud.variables.SetVar("_bonus_plate_name", "");
    TheGame::ProcessScore(Context());
    EXPECT_EQ(hud.Var("_bonus_plate_score"), "-1");
    // Starting from 0, a plate of -1 points takes the total below zero, and it is written with its
    // sign.
    EXPECT_EQ(hud.Var("TOTAL_SCORE"), "-1");
}

TEST_F(ScoreTest, ProfileRecordOfTheScoreRoundTripsThroughItsBytes) {
    // The id p2 is pushed before p1 and the bonus ids are given as cup, bell, to show that ids are
    // written sorted while waiting plates keep the order they were pushed in.
    queue.Push("star", "icon_star", 50, true, "p2");
    queue.Push("book", "b", -1, false, "p1");
    scores->awardedBonusIds = {"cup", "bell"};
    TheGame::ProfileScoreState state;
    TheGame::SaveScoreState(*scores, queue, state);

    // The bytes are laid out by hand: waiting plates, then plate ids, then bonus ids, each list
    // led by its count. A field moved in both saving and loading would still round-trip, but it
    // would fail here and make saved profiles unreadable.
    TestSupport::ByteWriter expected;
    expected.U32(2).Short("icon_star").I32(50).Short("star").Bool(true);
    expected.Short("b").I32(-1).Short("book").Bool(false);
    expected.U32(2).Short("p1").Short("p2");
    expected.U32(2).Short("bell").Short("cup");

    Kestrix::FileBinary out(std::wstring(L"score"), Kestrix::WriteToMemory{});
    Kestrix::FieldArchive saving(out, Kestrix::FieldArchive::Saving);
    state.Sync(saving);
    out.Flush();
    EXPECT_EQ(out.GetWritten(), expected.data);

    TheGame::ProfileScoreState read;
    // Reads the handmade bytes and not the ones just written, so loading is checked on its own.
    Kestrix::FileBinary in("score", 0, uint32_t(expected.data.size()),
                           reinterpret_cast<const uint8_t*>(expected.data.data()));
    Kestrix::FieldArchive loading(in, Kestrix::FieldArchive::Loading);
    read.Sync(loading);
    TheGame::ScorePopupQueue restored;
    ScoreManager other;
    TheGame::RestoreScoreState(other, restored, read);
    // Stops the test here if the count is wrong, because the lines below index the second entry.
    ASSERT_EQ(restored.GetWaiting().size(), 2u);
    // The second plate is the telling one: its points are negative and it does not count toward
    // the total.
    EXPECT_EQ(restored.GetWaiting()[1].name, "book");
    EXPECT_EQ(restored.GetWaiting()[1].icon, "b");
    EXPECT_EQ(restored.GetWaiting()[1].points, -1);
    EXPECT_FALSE(restored.GetWaiting()[1].countsTowardTotal);
    EXPECT_EQ(restored.awardedPlateIds, queue.awardedPlateIds);
    EXPECT_EQ(other.awardedBonusIds, scores->awardedBonusIds);
}

}  // namespace
