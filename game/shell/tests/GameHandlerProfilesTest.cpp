// The profile windows of the main menu: the welcome window's proposed name,
// new and deleted profiles, the profile list over its name slots and the
// published profile variables.

#include "game/shell/tests/GameHandlerProfilesFixture.h"

#include <gtest/gtest.h>

using namespace ProfileWindowTests;

namespace {

// What the player types reaches the box as the window hands it over: each
// frame's keys in one go, however many. "\b" is BackSpace, "\r" Enter.
TEST_F(GameHandlerProfilesTest, TheWelcomeWindowProposesANameAndTypingReplacesIt) {
    // Each string in frames is the typing of one frame. The shown text and the created name differ
    // when the box is left empty: nothing is shown, yet OK still makes "Player".
    struct Case {
        const char* name;
        std::vector<std::wstring> frames;
        std::wstring shown;
        std::wstring created;
    };
    // A proposed name goes as a whole at the first accepted key: "b" replaces "Player", then "o"
    // and "b" are added to it. One BackSpace likewise empties the box, and the nine after it find
    // nothing to delete. The "@" has a glyph and is among the letters given to the box, so its
    // refusal does not come from the font.
    const Case cases[] = {
        {"nothing typed", {}, L"Player", L"Player"},
        {"ten BackSpaces and a name in one frame", {L"\b\b\b\b\b\b\b\b\b\btester"}, L"tester", L"tester"},
        {"ten BackSpaces, then the name in the next frames", {L"\b\b\b\b\b\b\b\b\b\bte", L"st", L"er"}, L"tester",
         L"tester"},
        {"a BackSpace alone", {L"\b"}, L"", L"Player"},
        {"a single letter", {L"T"}, L"T", L"T"},
        {"a short name, one letter a frame", {L"b", L"o", L"b"}, L"bob", L"bob"},
        {"a name shorter than the proposed one", {L"zed"}, L"zed", L"zed"},
        // No font draws a blank, and the name box refuses what it cannot draw.
        {"a name with a space", {L"Mira Quick"}, L"MiraQuick", L"MiraQuick"},
        {"punctuation is refused and leaves the proposed name", {L"@"}, L"Player", L"Player"},
        // The window's OK gives the name; Enter in the box is no OK.
        {"Enter confirms nothing", {L"Ann\r"}, L"Ann", L"Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with nobody: the folder is emptied, then Reload reads it anew, then
        // Make builds a fresh box and handler. Without this the second case would find the first
        // one's profile.
        std::filesystem::remove_all(world.engine.DataPath() + "/save");
        Reload();
        Make();
        Frame();
        EXPECT_EQ(Var("_engine_is_any_profile"), "0");
        Open("_engine_track_welcome");
        EXPECT_EQ(Welcome().GetEditText(), L"Player");
        EXPECT_EQ(Var("_engine_is_profile_name_empty"), "0");
        GiveTheWelcomeBoxLetters();
        // A leftover from an earlier profile; making a new one has to clear it, as checked below.
        variables.SetVar("is_game_completed_for_ui", "1");
        for (const std::wstring& keys : c.frames) {
            // All keys of the string are handed over inside one frame, before the handler runs.
            // Enter is pressed as a key of the world, while the others go to the box directly,
            // with the flag false for BackSpace and true for letters.
            Frame([&] {
                for (wchar_t key : keys) {
                    if (key == L'\r')
                        world.Press("ENTER");
                    else
                        Welcome().HandleKey(uint16_t(key), key != L'\b');
                }
            });
            world.Press("ENTER", false, false);
        }
        // A further frame without keys gives the handler the chance to act on an Enter, had it
        // counted as OK.
        Frame();
        EXPECT_EQ(Welcome().GetEditText(), c.shown);
        // Nobody is made before OK.
        EXPECT_EQ(Var("_engine_track_welcome"), "track");
        EXPECT_EQ(Current(), nullptr);
        // This is the window's OK. The handler takes the request by emptying the variable and
        // closes the window by emptying its track variable.
        variables.SetVar("_engine_add_profile", "1");
        Frame();
        EXPECT_EQ(Var("_engine_add_profile"), "");
        EXPECT_EQ(Var("_engine_track_welcome"), "");
        EXPECT_EQ(Var("is_game_completed_for_ui"), "");
        ASSERT_NE(Current(), nullptr);
        EXPECT_EQ(Current()->GetDisplayName(), c.created);
        EXPECT_EQ(Var("_engine_is_any_profile"), "1");
        EXPECT_EQ(Shown("window_main_menu/controls/button_profile/profile_name_text"),
                  L"Hello, " + c.created + L"!");
    }
}

// OK depends only on whether something was typed; whether the name is free is decided when the
// profile is added. So " anna " enables the button and is refused afterwards: blanks around the
// name and the case of its letters make no difference.
TEST_F(GameHandlerProfilesTest, ANewProfileNeedsAFreeName) {
    Create(L"Anna");
    profiles->currentProfile = profiles->FindProfile(L"Anna");
    Make();
    Open("_engine_track_new_profile");
    EXPECT_EQ(Var("_engine_is_profile_name_empty"), "1");
    Kestrix::GUIButton& ok = ControlAt<Kestrix::GUIButton>("window_create_profile/controls/button_0");
    // With a profile present button_1 can be used; the next test finds it disabled when there is
    // none.
    EXPECT_TRUE(ControlAt<Kestrix::GUIButton>("window_create_profile/controls/button_1").enabled);
    Frame();
    EXPECT_FALSE(ok.enabled);

    // "anna" is taken by "Anna".
    Frame([&] { NewName().SetText(L" anna "); });
    EXPECT_TRUE(ok.enabled);
    EXPECT_EQ(Var("_engine_is_profile_name_empty"), "0");
    variables.SetVar("_engine_add_profile", "1");
    Frame();
    EXPECT_EQ(Var("_engine_is_profile_name_conflict"), "1");
    EXPECT_EQ(profiles->GetProfiles().size(), 1u);
    // After a conflict the window stays open, so the next name is typed without opening it again.
    EXPECT_EQ(Var("_engine_track_new_profile"), "track");

    Frame([&] { NewName().SetText(L"Bob"); });
    variables.SetVar("_engine_add_profile", "1");
    Frame();
    ASSERT_EQ(profiles->GetProfiles().size(), 2u);
    EXPECT_EQ(Current()->GetDisplayName(), L"Bob");
    EXPECT_EQ(Shown("window_main_menu/controls/button_profile/profile_name_text"), L"Hello, Bob!");
    // Nothing here saves by hand: adding the profile must itself have written both it and the
    // choice of it as current.
    Reload();
    EXPECT_EQ(profiles->currentProfile->GetDisplayName(), L"Bob");
}

// With no profile yet, an untouched box counts as the proposed name. That is why the empty flag is
// "0" and button_0 is enabled here, while the test above gets "1" and a disabled button from the
// same untouched box.
TEST_F(GameHandlerProfilesTest, WithoutProfilesAnEmptyNewNameIsTheProposedOne) {
    Make();
    Open("_engine_track_new_profile");
    EXPECT_FALSE(ControlAt<Kestrix::GUIButton>("window_create_profile/controls/button_1").enabled);
    Frame();
    EXPECT_TRUE(ControlAt<Kestrix::GUIButton>("window_create_profile/controls/button_0").enabled);
    EXPECT_EQ(Var("_engine_is_profile_name_empty"), "0");
    variables.SetVar("_engine_add_profile", "1");
    Frame();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->GetDisplayName(), L"Player");
}

// Two deletions in a row: with Bob gone, Anna moves up as the current profile; with Anna gone,
// nobody is left and the menu has to return to its first-start state.
TEST_F(GameHandlerProfilesTest, DeletingTheCurrentProfileAndTheLast) {
    Create(L"Anna");
    Create(L"Bob");
    profiles->currentProfile = profiles->FindProfile(L"Bob");
    Make();
    Open("_engine_track_delete_profile");
    EXPECT_EQ(Var("_engine_is_last_profile"), "0");
    EXPECT_EQ(Shown("window_delete_profile/controls/text"), L"Delete Bob? Bob goes.");
    variables.SetVar("_engine_delete_profile", "1");
    Frame();
    EXPECT_EQ(Var("_engine_delete_profile"), "");
    ASSERT_EQ(profiles->GetProfiles().size(), 1u);
    EXPECT_EQ(Current()->GetDisplayName(), L"Anna");
    EXPECT_EQ(Shown("window_main_menu/controls/button_profile/profile_name_text"), L"Hello, Anna!");

    // The handler runs next inside Open, when the variable already holds "1" again. It is that
    // request which has the last-profile flag worked out anew.
    variables.SetVar("_engine_track_delete_profile", "");
    Open("_engine_track_delete_profile");
    EXPECT_EQ(Var("_engine_is_last_profile"), "1");
    // The name the first visitor typed at the start is still in the box.
    Welcome().SetText(L"Anna");
    const std::wstring file = profiles->currentProfile->GetFilePath(profiles->currentProfile->GetFileName());
    variables.SetVar("_engine_delete_profile", "1");
    Frame();
    EXPECT_TRUE(profiles->GetProfiles().empty());
    EXPECT_EQ(profiles->currentProfile, nullptr);
    // The menu hears that nobody is left, to ask for a name again: the
    // usual one is proposed, and the menu greets nobody.
    EXPECT_EQ(Var("_engine_is_any_profile"), "0");
    EXPECT_EQ(Welcome().GetEditText(), L"Player");
    // The text alone cannot tell a proposal from a typed "Player". The flag can, and it decides
    // whether the next key replaces the name or adds to it.
    EXPECT_TRUE(Welcome().IsProposed());
    EXPECT_EQ(Shown("window_main_menu/controls/button_profile/profile_name_text"), L"");
    // The deletion must have reached the folder too, or Anna would be back here.
    Reload();
    EXPECT_TRUE(profiles->GetProfiles().empty());
}

// The current profile leads the list and the others follow in the order they were created. The
// slots show a stretch of that list, starting at the slider's tick.
TEST_F(GameHandlerProfilesTest, TheListShowsTheCurrentProfileFirstOverItsSlots) {
    struct Case {
        std::vector<const wchar_t*> names;
        const wchar_t* current;
        bool sliderEnabled;
        // One tick for each position of the list over its slots: seven names in five slots give 7
        // - 5 + 1 = 3. Three names leave nothing to scroll, and the disabled slider then has 2.
        uint32_t ticks;
        std::vector<std::wstring> shown;
        // False for the current profile, which cannot be chosen again, and for slots without a
        // name.
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        {{L"Anna", L"Bob", L"Cara"}, L"Bob", false, 2, {L"Bob", L"Anna", L"Cara", L"", L""},
         {false, true, true, false, false}},
        {{L"Anna", L"Bob", L"Cara", L"Dan", L"Eve", L"Finn", L"Gus"}, L"Dan", true, 3,
         {L"Dan", L"Anna", L"Bob", L"Cara", L"Eve"}, {false, true, true, true, true}},
    };
    // The steps after the loop go on with the scene and the seven profiles of the last case, so a
    // new case belongs before it.
    for (const Case& c : cases) {
        std::filesystem::remove_all(world.engine.DataPath() + "/save");
        Reload();
        for (const wchar_t* name : c.names) Create(name);
        profiles->currentProfile = profiles->FindProfile(c.current);
        Make();
        Open("_engine_track_profiles");
        Kestrix::GUISlider& slider = ControlAt<Kestrix::GUISlider>("window_profiles/controls/scroll_names");
        EXPECT_TRUE(slider.inverted);
        EXPECT_EQ(slider.enabled, c.sliderEnabled);
        EXPECT_EQ(slider.tickCount, c.ticks);
        EXPECT_EQ(slider.tick, 0u);
        EXPECT_EQ(SlotTexts(), c.shown);
        EXPECT_EQ(SlotsEnabled(), c.enabled);
    }

    // Scrolled to the end of the seven: the slots show names 2 to 6.
    Kestrix::GUISlider& slider = ControlAt<Kestrix::GUISlider>("window_profiles/controls/scroll_names");
    // The list is Dan, Anna, Bob, Cara, Eve, Finn, Gus, counted from 0; tick 2 is the last of the
    // three and puts Bob in the first slot.
    slider.tick = 2;
    Frame();
    EXPECT_EQ(SlotTexts(), (std::vector<std::wstring>{L"Bob", L"Cara", L"Eve", L"Finn", L"Gus"}));

    // A click on "Finn" makes it current; its slot can no longer be chosen.
    Frame([&] { handler->GetSlotButtons()[3]->clicked = true; });
    // Slot 3 at tick 2 is entry 5, Finn. The list is not put in a new order on the click, so the
    // same slot still belongs to Finn below and is now disabled.
    EXPECT_EQ(Current()->GetDisplayName(), L"Finn");
    EXPECT_FALSE(handler->GetSlotButtons()[3]->enabled);
    EXPECT_EQ(Shown("window_main_menu/controls/button_profile/profile_name_text"), L"Hello, Finn!");
    // The current name is marked by its colour as well; the first slot, Bob, serves as the
    // ordinary one to compare with.
    const Kestrix::Color& current = handler->GetSlotLabels()[3]->GetDefaultStyle()->color;
    const Kestrix::Color& other = handler->GetSlotLabels()[0]->GetDefaultStyle()->color;
    EXPECT_FLOAT_EQ(current.g, 0.79f);
    EXPECT_NE(other.g, current.g);
    EXPECT_FLOAT_EQ(other.a, 1.0f);
    Reload();
    EXPECT_EQ(profiles->currentProfile->GetDisplayName(), L"Finn");
}

// A start that refused the profile list, or read one naming none of the
// profiles (two letters of the current name changed), has profiles but
// nobody current: the list opens by itself, and again when it is closed
// without a choice, until the player picks one.
TEST_F(GameHandlerProfilesTest, WithNobodyCurrentTheListOpensUntilOneIsChosen) {
    profiles->currentProfile = &Create(L"Anna");
    Create(L"Bea");
    // Anna was made current by a plain assignment, so the list is written by hand to have her
    // named in it.
    profiles->SaveList();
    const std::string list = world.engine.DataPath() + "/save/profiles.pmf";
    const std::string named = TestSupport::ReadFile(list);
    std::string changed = named;
    // The two positions fit only the list these two profiles give. The size check below stops the
    // test if the format or the names change.
    changed[16] = 'j';
    changed[18] = 'x';
    ASSERT_EQ(changed.size(), 24u);
    // Cut to 10 of its 24 bytes, the list is refused; at full length with an unknown name it is
    // accepted but matches nobody. Both ways the profiles are still loaded and nobody is current.
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "a cut list" : "a name changed");
        TestSupport::WriteFile(list, refused ? named.substr(0, 10) : changed);
        // Clears the "track" left by the first pass, which would otherwise satisfy the check of
        // the second without the list having opened.
        variables.SetVar("_engine_track_profiles", "");
        Reload();
        ASSERT_EQ(profiles->currentProfile, nullptr);
        EXPECT_EQ(profiles->IsListRefused(), refused);
        Make();
        Frame();
        EXPECT_EQ(Var("_engine_track_profiles"), "track");
        // With nobody current no name is moved to the front, and Anna and Bea keep their order.
        EXPECT_EQ(SlotTexts(), (std::vector<std::wstring>{L"Anna", L"Bea", L"", L"", L""}));
    }
    // Stands for closing the list without a choice: a single frame is enough to open it again.
    variables.SetVar("_engine_track_profiles", "");
    Frame();
    EXPECT_EQ(Var("_engine_track_profiles"), "track");
    Frame([&] { handler->GetSlotButtons()[1]->clicked = true; });
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->GetDisplayName(), L"Bea");
    // The same closing as before, but now somebody is current and the list stays shut.
    variables.SetVar("_engine_track_profiles", "");
    Frame();
    EXPECT_EQ(Var("_engine_track_profiles"), "");
    // The choice has replaced the changed list on disk with one that names Bea.
    Reload();
    EXPECT_EQ(profiles->currentProfile->GetDisplayName(), L"Bea");
}

// What the menu shows comes from the current profile alone: values it holds are published in the
// menu's own words, and values left from before are emptied.
TEST_F(GameHandlerProfilesTest, TheProfilesStateIsPublished) {
    Profile& anna = Create(L"Anna");
    anna.mainChapter.completed = true;
    // Only "lantern_lit" is in the profile. "gate_open" is a variable of the same list that the
    // profile lacks, so its "stale" value below has to go.
    anna.mainChapter.variables->SetVar("lantern_lit", "yes");
    anna.difficulty.mode = "2";
    anna.difficulty.hintMode = 1;
    anna.difficulty.skipMode = 2;
    anna.difficulty.hiddenObjectPenalty = true;
    anna.difficulty.sparklesInScenes = false;
    anna.difficulty.sparklesOnHiddenObjects = true;
    profiles->currentProfile = &anna;
    // Both are set before the first frame, to show that publishing clears old values and does not
    // merely add new ones.
    variables.SetVar("_old_achievements_state", "3");
    variables.SetVar("gate_open", "stale");
    Make();
    Frame();
    EXPECT_EQ(Var("_is_game_completed_jx"), "1");
    EXPECT_EQ(Var("_is_game_completed_qk"), "");
    EXPECT_EQ(Var("_jx_gameplay_was_completed"), "");
    EXPECT_EQ(Var("_old_achievements_state"), "");
    EXPECT_EQ(Var("lantern_lit"), "yes");
    EXPECT_EQ(Var("gate_open"), "");
    EXPECT_EQ(Var("_engine_difficulty_level"), "2");
    EXPECT_EQ(Var("_difficulty_level_mode"), "2");
    // The numbers become words: hint mode 1 is "normal", skip mode 2 is "inactive", and the
    // penalty's true is "on", while the two sparkle switches stay "0" and "1".
    EXPECT_EQ(Var("_difficulty_level_hint"), "normal");
    EXPECT_EQ(Var("_difficulty_level_skip"), "inactive");
    EXPECT_EQ(Var("_difficulty_level_hos_penatly"), "on");
    EXPECT_EQ(Var("_difficulty_level_sparkles_scenes"), "0");
    EXPECT_EQ(Var("_difficulty_level_sparkles_hidden_object"), "1");
    EXPECT_EQ(Var("_too_many_profiles"), "");
    EXPECT_EQ(Var("_engine_is_any_profile"), "1");

    // A difficulty not chosen yet asks the menu for one.
    anna.difficulty.mode = "-1";
    anna.difficulty.hiddenObjectPenalty = false;
    // The profile was changed directly, so this frame is made to look like the first of a rebuilt
    // menu.
    justBuilt = true;
    Frame();
    EXPECT_EQ(Var("_engine_difficulty_level"), "-1");
    // The unchosen "-1" is kept in the engine's variable, while the window's own starts at "1".
    // The penalty reads "on" although the profile says false, so with no difficulty chosen the
    // profile's setting is not what is shown.
    EXPECT_EQ(Var("_difficulty_level_mode"), "1");
    EXPECT_EQ(Var("_difficulty_level_hos_penatly"), "on");
}

}  // namespace
