// The main menu over the game-wide variables: what it publishes of the
// current profile (progress, play time, score), its builds and deletions
// with the flags the scripts and handlers watch, and the missing score label.

#include "engine/core/MessageManager.h"
#include "engine/gui/GUITextLabel.h"
#include "game/shell/tests/ShellWorld.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ShellTests::ShellWorld;

// Drives the main menu over the game-wide variables: a test sets the profile access or a variable,
// calls Update, and reads what the menu wrote back. ShellWorld hands over a menu that is already
// built, and its first Update starts the scene. The score does not go into a variable but into a
// text label of the scene, so ScoreText fetches it from the control of the score layer's sprite.
// It needs a built scene that has this layer, and returns "(no label)" for a control that is not a
// text label.
std::wstring ScoreText(const TheGame::GameMainMenu& menu) {
    SceneTools::SceneLayer* layer = menu.GetScene()->GetLayer(TheGame::GameMainMenu::kScoreLayer);
    auto* label = dynamic_cast<Kestrix::GUITextLabel*>(layer->GetSprite()->GetControl());
    return label ? label->GetText() : L"(no label)";
}

TEST(GameMainMenuTest, ProgressAndPlayTimeOfBothChapters) {
    struct Case {
        bool finalDone;
        uint32_t progress;
        float seconds;
        const char* shownProgress;
        const char* hours;
        const char* minutes;
    };
    const Case cases[] = {
        {false, 37, 3725.9f, "37", "1", "2"},
        // The final quest done is the whole chapter, whatever the counts say.
        {true, 64, 59.9f, "100", "0", "0"},
        {false, 0, 0.0f, "0", "0", "0"},
        {false, 100, 36000.0f, "100", "10", "0"},
        // A time that is no time shows as none.
        {false, 5, -3.0f, "5", "0", "0"},
    };
    // One shell serves all the rows, so each update also has to replace the numbers of the row
    // before.
    ShellWorld shell;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownProgress + std::string(" ") + std::to_string(c.seconds));
        shell.access.chapters[0] = {c.finalDone, c.progress, c.seconds};
        // The bonus chapter has the same values in every row, 125 seconds being 0 hours and 2
        // minutes, so a mix-up of the two chapters would show.
        shell.access.chapters[1] = {false, 12, 125.0f};
        shell.world.BeginFrame(0.1f);
        shell.menu->Update(QuestTests::ThisFrame());
        EXPECT_EQ(shell.Var("MAIN_GAMEPLAY_PROGRESS"), c.shownProgress);
        EXPECT_EQ(shell.Var("MAIN_GAMEPLAY_TIME_HOURS"), c.hours);
        EXPECT_EQ(shell.Var("MAIN_GAMEPLAY_TIME_MINUTES"), c.minutes);
        EXPECT_EQ(shell.Var("BONUS_GAMEPLAY_PROGRESS"), "12");
        EXPECT_EQ(shell.Var("BONUS_GAMEPLAY_TIME_HOURS"), "0");
        EXPECT_EQ(shell.Var("BONUS_GAMEPLAY_TIME_MINUTES"), "2");
    }
}

TEST(GameMainMenuTest, WithoutACurrentProfileNothingIsPublished) {
    ShellWorld shell;
    shell.profiles.currentProfile = nullptr;
    // A finished chapter would be published as 100, so there is something to leave out.
    shell.access.chapters[0] = {true, 0, 0.0f};
    shell.variables.SetVar("_difficulty_level_save_state_pls", "1");
    shell.menu->Update(QuestTests::ThisFrame());
    EXPECT_FALSE(shell.variables.HasVar("MAIN_GAMEPLAY_PROGRESS"));
    // The request to store the difficulty is not used up either; it stays "1" while there is no
    // current profile.
    EXPECT_EQ(shell.Var("_difficulty_level_save_state_pls"), "1");
}

TEST(GameMainMenuTest, ADifficultyChoiceIsStoredOnceForTheCurrentProfile) {
    ShellWorld shell;
    shell.menu->Update(QuestTests::ThisFrame());
    EXPECT_EQ(shell.access.stores, 0);
    shell.variables.SetVar("_difficulty_level_mode", "1");
    shell.variables.SetVar("_difficulty_level_save_state_pls", "1");
    shell.menu->Update(QuestTests::ThisFrame());
    // The first update has to use up the request, or this second one would store again and the
    // count would be 2.
    shell.menu->Update(QuestTests::ThisFrame());
    EXPECT_EQ(shell.access.difficulty.mode, "1");
    EXPECT_EQ(shell.access.stores, 1);
}

TEST(GameMainMenuTest, TheScoreFillsEveryMarkOfItsText) {
    struct Case {
        const char* text;
        uint32_t score;
        const wchar_t* shown;
    };
    // Text around the mark is kept, and a text without a mark is shown as it is. The last score is
    // the largest 32-bit unsigned number; taken as signed it would show as -1.
    const Case cases[] = {
        {"Score: #TOTAL_SCORE#", 4250, L"Score: 4250"},
        {"#TOTAL_SCORE# / #TOTAL_SCORE#", 7, L"7 / 7"},
        {"No score yet", 99, L"No score yet"},
        {"#TOTAL_SCORE#", 4294967295u, L"4294967295"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ShellWorld shell(true, "", c.text);
        shell.access.score = c.score;
        shell.menu->Update(QuestTests::ThisFrame());
        EXPECT_EQ(ScoreText(*shell.menu), c.shown);
    }
}

TEST(GameMainMenuTest, AMissingScoreLabelIsLoggedOncePerBuild) {
    ShellWorld shell(false);
    const std::wstring message =
        L"GameMainMenu::ProcessScore - layer window_main_menu/controls/button_profile/scores_text not found";
    for (int frame = 0; frame < 3; ++frame) shell.menu->Update(QuestTests::ThisFrame());
    EXPECT_EQ(shell.world.Count(Kestrix::MessageError), 1u);
    EXPECT_TRUE(shell.world.Logged(Kestrix::MessageError, message));
    shell.menu->Destroy();
    shell.menu->Create();
    // The new build looks for the label afresh and logs once more over these three updates, which
    // makes 2 in all.
    for (int frame = 0; frame < 3; ++frame) shell.menu->Update(QuestTests::ThisFrame());
    EXPECT_EQ(shell.world.Count(Kestrix::MessageError), 2u);
}

TEST(GameMainMenuTest, ABuildStartsItsSceneInTheNextUpdateAndADeletionLeavesTheObject) {
    // Each run of the script's init adds one "i" to menu_inits, so its length counts the starts of
    // the scene.
    ShellWorld shell(true, "function init(scene) scene:set_var('menu_inits', (scene:get_var('menu_inits') or '') .. 'i') end");
    TheGame::GameMainMenu& menu = *shell.menu;
    EXPECT_EQ(shell.Var("_engine_skip_menus"), "0");
    // The world has a sound device.
    EXPECT_FALSE(shell.variables.HasVar("_engine_no_sound_card"));
    ASSERT_NE(menu.GetScene(), nullptr);
    EXPECT_TRUE(menu.IsJustBuilt());
    EXPECT_EQ(shell.Var("_engine_reload_main_menu"), "1");
    EXPECT_EQ(menu.GetScene()->GetPlayState(), SceneTools::ScenePlayer::NotStarted);
    EXPECT_TRUE(menu.GetKeeper()->IsLoaded());

    menu.Update(QuestTests::ThisFrame());
    EXPECT_EQ(menu.GetScene()->GetPlayState(), SceneTools::ScenePlayer::Playing);
    EXPECT_FALSE(menu.IsJustBuilt());
    EXPECT_EQ(shell.Var("_engine_reload_main_menu"), "0");
    menu.Update(QuestTests::ThisFrame());
    EXPECT_EQ(shell.Var("menu_inits"), "i");

    shell.variables.SetVar("_is_in_extras_window", "1");
    EXPECT_TRUE(menu.IsInExtrasWindow());
    menu.Destroy();
    EXPECT_EQ(menu.GetScene(), nullptr);
    EXPECT_EQ(menu.GetKeeper(), nullptr);
    EXPECT_EQ(menu.GetVideoManager(), nullptr);
    // The variable was set to "1" above, but without a built menu the answer is no.
    EXPECT_FALSE(menu.IsInExtrasWindow());
    // An update between Destroy and Create is allowed and must not raise the reload flag.
    menu.Update(QuestTests::ThisFrame());
    EXPECT_EQ(shell.Var("_engine_reload_main_menu"), "0");

    menu.Create();
    menu.Update(QuestTests::ThisFrame());
    menu.Update(QuestTests::ThisFrame());
    EXPECT_EQ(shell.Var("menu_inits"), "ii");
}

TEST(GameMainMenuTest, TheFullScreenVideoStateTexts) {
    ShellWorld shell;
    // Of these texts just the empty one and "stopped" mean no video; "stop" still counts as
    // playing.
    const std::pair<const char*, bool> cases[] = {{"", false}, {"stopped", false}, {"playing", true}, {"stop", true}};
    for (const auto& c : cases) {
        shell.variables.SetVar("_fullscreen_video_state", c.first);
        EXPECT_EQ(shell.menu->IsFullScreenVideoPlaying(), c.second) << c.first;
    }
    EXPECT_EQ(shell.menu->GetVariable("never_set"), "");
    EXPECT_FALSE(shell.variables.HasVar("never_set"));
}

}  // namespace
