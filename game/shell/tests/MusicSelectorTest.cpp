// The music over a recording music box: the menu's playlist once the logos
// are over, the extras' pause, the final credits at once and the menu after
// them, a level's playlist and its pause; and the difficulty choices read
// from the menu scripts' variables.

#include "game/shell/DifficultyRequest.h"
#include "game/shell/MusicManager.h"
#include "game/shell/MusicSelector.h"
#include "gametools/MusicBox.h"
#include "gametools/SoundLibrary.h"
#include "questengine/progress/DifficultySettings.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "game/shell/tests/ShellWorld.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GameTools::PlaylistPaused;
using GameTools::PlaylistPlaying;

// The fixture hands world.soundLibrary to its music box, so the world is built with sound switched
// on.
SceneTests::WorldOptions WithSound() {
    SceneTests::WorldOptions options;
    options.sound = true;
    return options;
}

// Each test plays the menu scripts by setting variables, and a level by changing `music`, then
// runs single frames of the selector. What the selector asked of the music box comes back from
// Frame as text, while pausing shows in the state of the current playlist. The four playlists here
// are the names that the tests expect in those texts.
class MusicSelectorTest : public ::testing::Test {
protected:
    MusicSelectorTest() : world(WithSound()) {
        // The file is written before box.Load() runs, so that the playlists are there to be
        // loaded.
        world.Write("data/audio/playlists.xml",
                    "<playlists>"
                    "<p name='main_menu_playlist' play_mode='loop'><track music='music/theme'/></p>"
                    "<p name='credits_playlist' play_mode='loop'><track music='music/credits'/></p>"
                    "<p name='jx_calm' play_mode='loop'><track music='music/calm'/></p>"
                    "<p name='qk_garden' play_mode='loop'><track music='music/garden'/></p>"
                    "</playlists>");
        box.Load();
    }

    // Returns only the calls made in this frame, because Take() hands over what was recorded and
    // leaves the record empty. A call reads as the playlist's name and its way of starting, such
    // as "main_menu_playlist soft" or "credits_playlist now".
    std::vector<std::string> Frame(bool justBuilt, bool menuShown) {
        world.BeginFrame(0.1f);
        selector.Process(justBuilt, menuShown);
        return box.Take();
    }
    // Needs a playlist to have started, as GetCurrent() is used here without the null check that
    // Current() makes.
    int32_t State() const { return box.GetCurrent()->state; }
    std::string Current() const { return box.GetCurrent() ? box.GetCurrent()->GetName() : ""; }

    using Calls = std::vector<std::string>;

    // The order of these members matters: they are built from top to bottom, `box` takes the sound
    // library out of `world`, and `selector` keeps company with the three before it through their
    // addresses.
    SceneTests::SceneTestWorld world;
    ShellTests::RecordingMusicBox box{world.soundLibrary.get()};
    SceneTools::SceneVariableManager variables;
    TheGame::MusicManager music;
    TheGame::MusicSelector selector{&box, &variables, &music};
};

TEST_F(MusicSelectorTest, TheMenuPlaylistStartsOnceTheLogosAreOver) {
    // The menu is already shown, but "_activate_main_menu" is unset, so neither frame may ask for
    // music.
    EXPECT_EQ(Frame(false, true), Calls{});
    EXPECT_EQ(Frame(false, true), Calls{});
    variables.SetVar("_activate_main_menu", "1");
    EXPECT_EQ(Frame(false, true), Calls{"main_menu_playlist soft"});
    EXPECT_EQ(Frame(false, true), Calls{});
    EXPECT_TRUE(selector.IsMenuMusicOn());
    // A rebuilt menu with its music on keeps it.
    EXPECT_EQ(Frame(true, true), Calls{});
}

TEST_F(MusicSelectorTest, TheExtrasPauseTheMenuMusicAndClosingThemResumesIt) {
    variables.SetVar("_activate_main_menu", "1");
    Frame(false, true);
    ASSERT_EQ(State(), PlaylistPlaying);
    variables.SetVar("_is_in_extras_window", "1");
    // A pause is no new request to the box: the list of calls stays empty and only the playlist's
    // state changes.
    EXPECT_EQ(Frame(false, true), Calls{});
    EXPECT_EQ(State(), PlaylistPaused);
    // A second frame with the flag still set shows that the pause follows the flag's value and is
    // not toggled each frame.
    Frame(false, true);
    EXPECT_EQ(State(), PlaylistPaused);
    variables.SetVar("_is_in_extras_window", "");
    EXPECT_EQ(Frame(false, true), Calls{});
    EXPECT_EQ(State(), PlaylistPlaying);
    EXPECT_EQ(Current(), "main_menu_playlist");
}

TEST_F(MusicSelectorTest, TheFinalCreditsSwitchAtOnceAndTheMenuComesBackSoftly) {
    variables.SetVar("_activate_main_menu", "1");
    Frame(false, true);
    variables.SetVar("_is_in_credits_wnd", "1");
    // Any credits window sets this variable, but with "1" the menu music goes on; the value
    // "final" is what brings the credits playlist.
    EXPECT_EQ(Frame(false, true), Calls{});
    variables.SetVar("_is_in_credits_wnd", "final");
    EXPECT_EQ(Frame(false, true), Calls{"credits_playlist now"});
    EXPECT_EQ(Frame(false, true), Calls{});
    EXPECT_TRUE(selector.IsCreditsMusicOn());
    variables.SetVar("_is_in_credits_wnd", "");
    // Going back takes two frames. The first one after the variable is cleared makes no request
    // and leaves the menu music off, and the next one asks for the menu's playlist.
    EXPECT_EQ(Frame(false, true), Calls{});
    EXPECT_FALSE(selector.IsMenuMusicOn());
    EXPECT_EQ(Frame(false, true), Calls{"main_menu_playlist soft"});
    EXPECT_EQ(Current(), "main_menu_playlist");
}

TEST_F(MusicSelectorTest, ALevelsPlaylistTakesOverAndItsPauseFlagIsFollowed) {
    variables.SetVar("_activate_main_menu", "1");
    Frame(false, true);
    // The menu is gone while the level loads; its playlist comes a frame later.
    EXPECT_EQ(Frame(false, false), Calls{});
    EXPECT_FALSE(selector.IsMenuMusicOn());
    music.playlistName = "jx_calm";
    // The name set in `music` since the last frame is picked up here, and the frame after it stays
    // silent because the name has not changed.
    EXPECT_EQ(Frame(false, false), Calls{"jx_calm soft"});
    EXPECT_EQ(Frame(false, false), Calls{});
    EXPECT_EQ(Current(), "jx_calm");

    music.paused = true;
    Frame(false, false);
    EXPECT_EQ(State(), PlaylistPaused);
    music.paused = false;
    Frame(false, false);
    EXPECT_EQ(State(), PlaylistPlaying);

    // The next level with the same playlist does not restart it; another one switches.
    EXPECT_EQ(Frame(false, false), Calls{});
    music.playlistName = "qk_garden";
    EXPECT_EQ(Frame(false, false), Calls{"qk_garden soft"});

    // Back to the menu, then into a level with the playlist heard last: it is asked for again.
    EXPECT_EQ(Frame(true, true), Calls{"main_menu_playlist soft"});
    // music.playlistName has been "qk_garden" all along. It is requested again because the menu's
    // playlist came between, so comparing the name with the last level's alone would leave the
    // menu music playing.
    EXPECT_EQ(Frame(false, false), Calls{"qk_garden soft"});
    EXPECT_EQ(Current(), "qk_garden");
}

TEST(DifficultySettingsTest, ModeTextsAndFlagValues) {
    struct Mode {
        const char* text;
        int32_t mode;
    };
    // The match is exact, capitals included: "Quick" and the empty text both end as 3, the same
    // value as "fast".
    const Mode modes[] = {{"quick", 0}, {"normal", 1}, {"inactive", 2}, {"fast", 3}, {"", 3}, {"Quick", 3}};
    for (const Mode& m : modes) EXPECT_EQ(QuestEngine::DifficultyModeFromText(m.text), m.mode) << m.text;

    // -1: the flag keeps what it had.
    struct Flags {
        const char* penalty;
        const char* sparkles;
        int penaltyAfter;
        int sparklesAfter;
    };
    // The two kinds of flag use different words: the penalty takes "on" and "off", the sparkles
    // "1" and "0". The last row swaps them, and both flags must then stay as they were.
    const Flags flags[] = {{"on", "1", 1, 1}, {"off", "0", 0, 0}, {"yes", "true", -1, -1}, {"", "", -1, -1},
                           {"1", "on", -1, -1}};
    for (const Flags& f : flags) {
        // Both starting values are needed, since from one alone a kept flag could not be told from
        // a flag set to that same value.
        for (bool before : {false, true}) {
            SCOPED_TRACE(std::string(f.penalty) + "/" + f.sparkles + (before ? " from on" : " from off"));
            SceneTools::SceneVariableManager variables;
            variables.SetVar("_difficulty_level_hint", "normal");
            variables.SetVar("_difficulty_level_skip", "inactive");
            variables.SetVar("_difficulty_level_hos_penatly", f.penalty);
            variables.SetVar("_difficulty_level_sparkles_scenes", f.sparkles);
            variables.SetVar("_difficulty_level_sparkles_hidden_object", f.sparkles);
            QuestEngine::DifficultySettings settings;
            settings.hiddenObjectPenalty = settings.sparklesInScenes = settings.sparklesOnHiddenObjects = before;
            QuestEngine::DifficultySettings::ReadVariables(variables, settings);
            EXPECT_EQ(settings.hintMode, 1);
            EXPECT_EQ(settings.skipMode, 2);
            // With -1 the expected value is the one from before; otherwise it is whether the
            // number is 1. For "off" starting from on, 0 == 1 gives false.
            EXPECT_EQ(settings.hiddenObjectPenalty, f.penaltyAfter < 0 ? before : f.penaltyAfter == 1);
            EXPECT_EQ(settings.sparklesInScenes, f.sparklesAfter < 0 ? before : f.sparklesAfter == 1);
            EXPECT_EQ(settings.sparklesOnHiddenObjects, f.sparklesAfter < 0 ? before : f.sparklesAfter == 1);
        }
    }
}

TEST(DifficultySettingsTest, TheSaveRequestIsServedOnceWithTheModeText) {
    SceneTools::SceneVariableManager variables;
    QuestEngine::DifficultySettings settings;
    EXPECT_EQ(settings.mode, "-1");
    variables.SetVar("_difficulty_level_mode", "2");
    variables.SetVar("_difficulty_level_hint", "inactive");
    // Until the save request is set the other variables are left unread, so
    // "_difficulty_level_mode" has no effect on the settings yet.
    EXPECT_FALSE(TheGame::ProcessDifficultyRequest(variables, settings));
    EXPECT_EQ(settings.mode, "-1");
    variables.SetVar("_difficulty_level_save_state_pls", "1");
    EXPECT_TRUE(TheGame::ProcessDifficultyRequest(variables, settings));
    EXPECT_EQ(settings.mode, "2");
    EXPECT_EQ(settings.hintMode, 2);
    // The skip variable was never set, and its empty text reads as mode 3.
    EXPECT_EQ(settings.skipMode, 3);
    // Serving the request clears it, so that the next frame does not serve it a second time.
    EXPECT_EQ(variables.GetVar("_difficulty_level_save_state_pls"), "");
}

}  // namespace
