// The generated HUD scene under the HUD: it loads without a complaint over
// its resource list, and its script answers the level's variables and turns
// its buttons into the level's requests.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/PopupItemsManager.h"
#include "game/hud/UI.h"
#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/hud/HudWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/SceneState.h"
#include "scenetools/layers/SceneLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Kestrix::Vector2;

class SampleHudTest : public ::testing::Test {
protected:
    SampleHudTest() { NewHud(); }
    ~SampleHudTest() override { ui.reset(); }

    void NewHud() {
        ui = std::make_unique<TheGame::UI>(world.keeper.get(), world.textTool.get(), world.keeper.get(),
                                           world.soundLibrary.get(), nullptr, upper.get(), &variables);
    }
    // The next place's HUD, back with the saved look of this one.
    void NextPlace() {
        std::unique_ptr<SceneTools::SceneState> state(ui->GetScene()->CreateState());
        ui->GetScene()->SaveState(*state);
        NewHud();
        ui->GetScene()->RestoreState(*state);
    }

    std::string Complaints() const {
        std::string out;
        for (int32_t kind : {Kestrix::MessageWarning, Kestrix::MessageError})
            for (const std::wstring& message : world.Messages(kind)) out += Kestrix::ToNarrow(message) + "\n";
        return out;
    }
    void Frames(int count, float seconds = 0.1f) {
        for (int i = 0; i < count; ++i) {
            world.BeginFrame(seconds);
            ui->Update(false, false, false, QuestTests::ThisFrame());
            world.Cursor(0.0f, 0.0f);
        }
    }
    // A click in the middle of a layer of the HUD scene: the button goes
    // down in one frame and up in the next, when the scene sees the click.
    void Click(const std::string& path, bool hudFrames) {
        Kestrix::GUIWindow* window = ui->GetScene()->GetLayer(path)->GetWindow();
        const Vector2 at = window->GetAbsolutePosition() + window->GetSize() * 0.5f;
        for (bool down : {true, false}) {
            world.Cursor(at.x, at.y, down, down);
            world.BeginFrame(0.1f);
            if (hudFrames)
                ui->Update(false, false, false, QuestTests::ThisFrame());
            else
                ui->GetScene()->Update(TestSupport::ThisFrame());
        }
        world.Cursor(0.0f, 0.0f);
    }
    std::string Var(const std::string& name) const { return variables.HasVar(name) ? variables.GetVar(name) : ""; }

    HudTests::HudWorld sample{SceneTests::Device::Recording, KX_SAMPLE_DATA_ROOT};
    SceneTests::SceneTestWorld& world = sample.world;
    SceneTools::SceneVariableManager& variables = sample.variables;
    Kestrix::GUIWindowHandle& upper = sample.upper;
    std::unique_ptr<TheGame::UI> ui;
};

TEST_F(SampleHudTest, LoadsQuietlyAndFollowsTheLevelsVariables) {
    Frames(3);
    EXPECT_EQ(Complaints(), "");

    // Skip mode swaps the buttons; a hint used starts the charge.
    ui->SetHintSkipMode(TheGame::UI::ModeSkip);
    ui->SetHintUsed(30.0f);
    Frames(5);
    EXPECT_EQ(Var("_change_hint_button_mode"), "");
    EXPECT_EQ(Var("_hint_used"), "");
    EXPECT_EQ(Var("_hint_state"), "charging");
    const std::string buttons = "right_part_parent/hint_skip_button_parent/";
    EXPECT_GT(ui->GetScene()->GetLayer(buttons + "skip_button_parent")->GetSprite()->GetColor().a, 0.99f);
    EXPECT_LT(ui->GetScene()->GetLayer(buttons + "hint_button_parent")->GetSprite()->GetColor().a, 0.01f);
    // The charge lasts the hint's time; a skip's lasts the skip's.
    Frames(10, 2.5f);
    EXPECT_EQ(Var("_hint_state"), "charging");
    Frames(3, 2.5f);
    EXPECT_EQ(Var("_hint_state"), "charged");
    variables.SetVar("_SKIP_CHARGE_TIME", "10.000000");
    ui->SetSkipUsed();
    Frames(3, 2.5f);
    EXPECT_EQ(Var("_hint_state"), "charging");
    Frames(3, 2.5f);
    EXPECT_EQ(Var("_hint_state"), "charged");

    // A plate shows for a while, then the script asks for the next one.
    variables.SetVar("_bonus_plate_name", "parlour_cleared");
    Frames(5);
    EXPECT_EQ(Var("_bonus_plate_name"), "parlour_cleared");
    EXPECT_GT(ui->GetScene()->GetLayer("bonus_plate")->GetSprite()->GetColor().a, 0.9f);
    Frames(25);
    EXPECT_EQ(Var("_bonus_plate_name"), "");
    EXPECT_EQ(Complaints(), "");
}


// A charge under way when the HUD goes runs on in the next place's HUD,
// which comes back with the saved look and its timer, and ends there.
TEST_F(SampleHudTest, AChargeUnderWayEndsInTheNextPlace) {
    Frames(2);
    ui->SetHintUsed(5.0f);
    Frames(2);
    ASSERT_EQ(Var("_hint_state"), "charging");
    NextPlace();
    Frames(20);
    EXPECT_EQ(Var("_hint_state"), "charging");
    Frames(40);
    EXPECT_EQ(Var("_hint_state"), "charged");
    EXPECT_EQ(Complaints(), "");
}

// A notice belongs to the place that raised it: the next place's HUD (or
// the one after a restart) comes back with the saved look of the last, a
// notice up included, and takes it down at once.
TEST_F(SampleHudTest, ANoticeUpWhenTheHudGoesIsNotShownByTheNext) {
    Frames(2);
    variables.SetVar("_new_achievements_state", "locked|0/34");
    Frames(1);
    variables.SetVar("_new_achievements_state", "unlocked|0/34");
    Frames(1);
    for (bool plateFirst : {false, true}) {
        SCOPED_TRACE(plateFirst ? "plate" : "toast");
        if (plateFirst) variables.SetVar("_bonus_plate_name", "parlour_cleared");
        Frames(5);
        const char* notice = plateFirst ? "bonus_plate" : "achievement_toast";
        EXPECT_GT(ui->GetScene()->GetLayer(notice)->GetSprite()->GetColor().a, 0.9f);
        NextPlace();
        Frames(2);
        for (const char* shown : {"achievement_toast", "bonus_plate"})
            EXPECT_LT(ui->GetScene()->GetLayer(shown)->GetSprite()->GetColor().a, 0.01f) << shown;
        EXPECT_EQ(Var("_bonus_plate_name"), "");
        Frames(40);
        EXPECT_LT(ui->GetScene()->GetLayer(notice)->GetSprite()->GetColor().a, 0.01f);
    }
    // A plate this place hands over before its HUD's first frame is its own.
    NewHud();
    variables.SetVar("_bonus_plate_name", "star_found");
    Frames(5);
    EXPECT_GT(ui->GetScene()->GetLayer("bonus_plate")->GetSprite()->GetColor().a, 0.9f);
    EXPECT_EQ(Complaints(), "");
}

// The toast comes for an achievement received, not for progress, names it,
// and waits while a plate shows.
TEST_F(SampleHudTest, TheToastNamesEachAchievementReceived) {
    auto text = [&](const char* layer) {
        const auto* label = dynamic_cast<const Kestrix::GUITextLabel*>(ui->GetScene()->GetLayer(layer)->GetWindow());
        return label ? Kestrix::ToNarrow(label->GetText()) : std::string("(no label)");
    };
    auto alpha = [&](const char* layer) { return ui->GetScene()->GetLayer(layer)->GetSprite()->GetColor().a; };
    variables.SetVar("_new_achievements_state", "locked|0/34|locked");
    Frames(2);
    variables.SetVar("_new_achievements_state", "locked|1/34|locked");
    Frames(3);
    EXPECT_LT(alpha("achievement_toast"), 0.01f);

    variables.SetVar("_bonus_plate_name", "star_found");
    variables.SetVar("_bonus_plate_score", "250");
    Frames(1);
    variables.SetVar("_new_achievements_state", "unlocked|1/34|unlocked");
    Frames(5);
    EXPECT_GT(alpha("bonus_plate"), 0.9f);
    EXPECT_LT(alpha("achievement_toast"), 0.01f);
    // The plate done, one toast after the other, each with its title.
    for (const char* title : {"Achievement: First puzzle solved", "Achievement: All five stars"}) {
        for (int frame = 0; frame < 40 && text("achievement_toast/toast_text") != title; ++frame) Frames(1);
        EXPECT_EQ(text("achievement_toast/toast_text"), title);
        Frames(3);
        EXPECT_GT(alpha("achievement_toast"), 0.9f);
        EXPECT_LT(alpha("bonus_plate"), 0.01f);
    }
    Frames(40);
    EXPECT_LT(alpha("achievement_toast"), 0.01f);
    EXPECT_EQ(Complaints(), "");
}

// A reward card's button stands where the toast does: a toast waits while
// a card is up, and one up when a card comes goes at once and comes back
// once the card is closed.
TEST_F(SampleHudTest, TheToastGivesWayToARewardCard) {
    auto alpha = [&](const char* layer) { return ui->GetScene()->GetLayer(layer)->GetSprite()->GetColor().a; };
    variables.SetVar("_new_achievements_state", "locked|0/34|locked");
    Frames(2);
    // First the toast waits for a card; then, up, it gives way to the next.
    for (const char* when : {"received under a card", "up when a card comes"}) {
        SCOPED_TRACE(when);
        variables.SetVar("_is_give_item_popup_window_show", "1");
        variables.SetVar("_new_achievements_state", "unlocked|1/34|locked");
        Frames(10);
        EXPECT_LT(alpha("achievement_toast"), 0.01f);
        variables.SetVar("_is_give_item_popup_window_show", "");
        Frames(10);
        EXPECT_GT(alpha("achievement_toast"), 0.9f);
    }
    EXPECT_EQ(Complaints(), "");
}

// The notices only tell: with the pointer on a shown plate, toast or rising
// points the HUD is not busy, so a click there reaches the place beneath
// (a button of the HUD still is).
TEST_F(SampleHudTest, NoticesLeaveTheClicksToThePlaceBeneath) {
    SceneTools::ScenePlayer& scene = *ui->GetScene();
    Frames(2);
    variables.SetVar("_bonus_plate_name", "star_found");
    variables.SetVar("_bonus_plate_score", "250");
    Frames(5);
    ui->GetPopups()->ShowPopupLayer(scene, Vector2(600.0f, 300.0f), 250);
    variables.SetVar("_new_achievements_state", "locked|0/34|locked");
    Frames(1);
    variables.SetVar("_new_achievements_state", "unlocked|0/34|locked");
    // Over a path's window, right of its middle (clear of the dialog box,
    // which no dialog hides here), in frames as a player's pointer rests.
    auto busyOver = [&](const std::string& path) {
        const Kestrix::GUIWindow* window = scene.GetLayer(path)->GetWindow();
        const Vector2 at = window->GetAbsolutePosition() + Vector2(window->GetSize().x * 0.9f, window->GetSize().y * 0.5f);
        for (int frame = 0; frame < 2; ++frame) {
            world.Cursor(at.x, at.y);
            world.BeginFrame(0.05f);
            ui->Update(false, false, false, QuestTests::ThisFrame());
        }
        return ui->IsBusy();
    };
    const std::string points = TheGame::PopupItemsManager::LayerPath(0);
    ASSERT_GT(scene.GetLayer("bonus_plate")->GetSprite()->GetColor().a, 0.9f);
    ASSERT_GT(scene.GetLayer(points)->GetSprite()->GetColor().a, 0.5f);
    EXPECT_FALSE(busyOver("bonus_plate"));
    EXPECT_FALSE(busyOver(points));
    EXPECT_TRUE(busyOver("left_part_parent/map_button"));
    // The plate goes and the toast comes in its place.
    for (int frame = 0; frame < 60 && scene.GetLayer("achievement_toast")->GetSprite()->GetColor().a < 0.9f; ++frame)
        Frames(1);
    ASSERT_GT(scene.GetLayer("achievement_toast")->GetSprite()->GetColor().a, 0.9f);
    EXPECT_FALSE(busyOver("achievement_toast"));
}

// The dialog box heads each phrase with who speaks it.
TEST_F(SampleHudTest, TheDialogNamesItsSpeaker) {
    Frames(2);
    SceneTools::SceneLayer* speaker = ui->GetScene()->GetLayer("dialog_parent/dialog_text_parent/dialog_speaker");
    const auto* label = speaker ? dynamic_cast<const Kestrix::GUITextLabel*>(speaker->GetWindow()) : nullptr;
    ASSERT_NE(label, nullptr);
    EXPECT_NE(Kestrix::ToNarrow(label->GetText()).find("Orrin"), std::string::npos);
    // Above the phrase, inside the box.
    const Kestrix::GUIWindow* area = ui->GetScene()->GetLayer("dialog_parent/dialog_text_parent/dialog_text_area")->GetWindow();
    EXPECT_GE(label->GetPosition().y, area->GetPosition().y + area->GetSize().y);
    EXPECT_EQ(label->GetParent(), area->GetParent());
}

TEST_F(SampleHudTest, ButtonsBecomeTheLevelsRequests) {
    HudTests::ScopedDesktop scoped;
    Frames(2);
    // The map's request is cleared by the HUD at the start of the next
    // frame and the dialog's at the dialog's, after the level has read them.
    Click("left_part_parent/map_button", false);
    EXPECT_EQ(Var("_click_on_map"), "1");
    Click("dialog_parent/dialog_text_parent/dialog_next", false);
    EXPECT_EQ(Var("_show_next_dialog_phrase"), "1");

    // The note button writes the note to the desktop.
    Click("right_part_parent/note_button", true);
    EXPECT_EQ(scoped.desktop.Read("stargazers_note.txt"), "\xEF\xBB\xBFThe comet returns tonight. Open the dome.");
    EXPECT_EQ(Var("_save_borsh_on_desktop"), "");
}

TEST_F(SampleHudTest, HintButtonCountsOnlyWhileTheButtonsAreActive) {
    Frames(2);
    for (bool active : {true, false}) {
        ui->SetButtonsActive(active);
        Click(TheGame::UI::kHintButton, true);
        EXPECT_EQ(ui->IsHintButtonPushed(), active);
        // Hidden behind the hint button in hint mode, the skip button takes no click.
        EXPECT_FALSE(ui->IsSkipButtonPushed());
    }
}

}  // namespace

// Nothing the level changes waits for a quieter frame: after many frames in
// which nothing changed, each change, alone in its frame, shows in that
// frame.
TEST_F(SampleHudTest, EachChangeShowsInTheFrameItComes) {
    auto text = [&](const std::string& layer) {
        const auto* label = dynamic_cast<const Kestrix::GUITextLabel*>(ui->GetScene()->GetLayer(layer)->GetWindow());
        return label ? Kestrix::ToNarrow(label->GetText()) : std::string("(no label)");
    };
    const std::string mahjong = "right_part_parent/mahjong_button";
    variables.SetVar("_current_place", "jx_parlour");
    variables.SetVar("_ui_is_item_list_showed", "1");
    auto alpha = [&](const std::string& layer) { return ui->GetScene()->GetLayer(layer)->GetSprite()->GetColor().a; };
    Frames(40);
    ASSERT_GT(alpha(mahjong), 0.99f);
    const struct {
        const char* variable;
        const char* value;
        std::string label;
    } cases[] = {
        {"TOTAL_SCORE", "1250", "right_part_parent/score_text"},
        {"_diary_record_count", "7", "left_part_parent/diary_ui_parent/book_selection/records"},
        {"TOTAL_SCORE", "1300", "right_part_parent/score_text"},
    };
    for (const auto& change : cases) {
        SCOPED_TRACE(change.variable);
        Frames(30);
        variables.SetVar(change.variable, change.value);
        Frames(1);
        EXPECT_EQ(text(change.label), change.value);
    }
    // The search's end takes the mahjong button down in its frame.
    Frames(30);
    variables.SetVar("_hidden_completed-jx_parlour", "1");
    Frames(1);
    EXPECT_LT(alpha(mahjong), 0.01f);
    EXPECT_EQ(Complaints(), "");
}
