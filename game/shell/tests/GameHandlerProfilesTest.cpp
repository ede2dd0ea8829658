// The profile windows of the main menu over a small menu scene: the welcome
// window's proposed name, new and deleted profiles, the profile list over
// its name slots, the published profile variables, a chapter's start and
// the developer start.

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUITextLabel.h"
#include "game/shell/LevelManager.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/ProfileScoreState.h"
#include "game/shell/handlers/GameHandlerProfiles.h"
#include "gameframework/GameLogicBase.h"
#include "gameframework/LevelSession.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/gui/FontFiles.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using GameFramework::LevelLocation;
using TheGame::GameHandlerProfiles;
using TheGame::Profile;

const char* const kMenuScene = "data/ui/main_menu_loaded_qk.xml";

std::string ProfilesScene(size_t slots) {
    std::string names;
    for (size_t i = 0; i < slots; ++i) {
        const std::string slot = "name_0" + std::to_string(i);
        names += "<" + slot + " type='button' size='4 4'><title type='text_label' size='4 4'/></" + slot + ">";
    }
    return "<s><layers>"
           "<window_welcome><controls><edit_box><text type='edit_box' size='40 8'/></edit_box></controls>"
           "</window_welcome>"
           "<window_create_profile><controls><edit_box><text type='edit_box' size='40 8'/></edit_box>"
           "<button_0 type='button' size='4 4'/><button_1 type='button' size='4 4'/></controls>"
           "</window_create_profile>"
           "<window_delete_profile><controls><text type='text_label' size='40 8'/></controls></window_delete_profile>"
           "<window_main_menu><controls><button_profile><profile_name_text type='text_label' size='40 8'/>"
           "</button_profile></controls></window_main_menu>"
           "<window_profiles><controls><button_0 type='button' size='4 4'/>"
           "<window_users>" +
           names +
           "</window_users><scroll_names type='slider' size='4 40'/></controls></window_profiles>"
           "</layers><animations/><maps/></s>";
}

class GameHandlerProfilesTest : public ::testing::Test {
protected:
    GameHandlerProfilesTest() {
        for (const char* chapter : {"jx", "qk"}) {
            world.Write(std::string("data/hint_system/quest_") + chapter + ".xml",
                        "<c final_quest='a'><s><a type='dialog'/></s></c>");
            world.Write(std::string("data/hint_system/navigation_") + chapter + ".xml", "<n start_location='s'><s/></n>");
        }
        world.Write("data/levels/levels.xml",
                    "<levels><jx start_place='hall'>" + Level("porch") + Level("hall") + "</jx><qk>" +
                        Level("garden") + Level("pond") + "</qk></levels>");
        world.Write("data/levels/cross_gameplay_vars.xml", "<vars><v name='lantern_lit'/><v name='gate_open'/></vars>");
        world.Write("data/texts/texts.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texts language=\"english\"><main_menu>"
                    "<welcome><player t=\"Player\"/></welcome><profile_name t=\"Hello, %PROFILE_NAME%!\"/>"
                    "<delete_profile><text t=\"Delete %PROFILE_NAME%? %PROFILE_NAME% goes.\"/></delete_profile>"
                    "</main_menu></texts>\n");
        world.textTool->LoadTexts("data\\texts\\texts.xml");
        levels.Load();
        Reload();
    }

    static std::string Level(const std::string& place) {
        return "<" + place + " place='" + place + "' scene_folder='" + place + "' scene_file='" + place + ".xml'/>";
    }
    std::wstring SaveFolder() const { return Kestrix::FromUtf8(world.engine.DataPath() + "/save"); }
    // The profiles as a new start of the game finds them.
    void Reload() {
        handler.reset();
        profiles = std::make_unique<TheGame::ProfileManager>(SaveFolder());
        profiles->LoadProfiles();
    }
    void Make(size_t slots = 5) {
        scene = world.MakeScene(ProfilesScene(slots), kMenuScene, &variables);
        scene->Start();
        justBuilt = true;
        handler = std::make_unique<GameHandlerProfiles>(
            profiles.get(), &levels, world.textTool.get(),
            TheGame::MainMenuView{[this] { return scene.get(); }, [this] { return justBuilt; }, {}}, &variables,
            L"quillomarsh", &level);
    }
    void Frame(const std::function<void()>& input = {}) {
        world.BeginFrame(0.1f);
        if (input) input();
        handler->Process(QuestTests::ThisFrame());
        justBuilt = false;
    }
    void Open(const char* track) {
        variables.SetVar(track, "1");
        Frame();
        EXPECT_EQ(Var(track), "track");
    }
    Profile& Create(const wchar_t* name) { return *TheGame::GameProfile(profiles->CreateProfile(name)); }
    Profile* Current() const { return TheGame::CurrentGameProfile(profiles.get()); }
    std::string Var(const char* name) const { return variables.GetVar(name); }
    template <class Control>
    Control& ControlAt(const std::string& path) const {
        return *dynamic_cast<Control*>(scene->GetLayer(path)->GetWindow());
    }
    Kestrix::GUIEditBox& Welcome() const {
        return ControlAt<Kestrix::GUIEditBox>("window_welcome/controls/edit_box/text");
    }
    // A font of every printable ASCII letter for the welcome box (the
    // space, which draws nothing, without a glyph), and the letters the
    // game allows in a name, as its texts give them.
    void GiveTheWelcomeBoxLetters() {
        std::wstring letters = L" ";
        std::vector<GuiTests::GlyphSpec> glyphs;
        for (wchar_t letter = 33; letter < 127; ++letter) {
            letters += letter;
            glyphs.push_back({uint16_t(letter), 0.0f, 0.0f, 1.0f / 128.0f, 1.0f, 1.0f});
        }
        const std::string file = world.Write("fonts/letters.fnt", GuiTests::FontFile(203, glyphs));
        if (!world.gui->GetFontManager()->FindFont("letters"))
            world.gui->GetFontManager()->CreateFont(false, "letters", file, nullptr)->size = 1.0f;
        Welcome().SetFont("letters", Welcome().GetDefaultStyle());
        Welcome().inputLetters = letters;
    }
    Kestrix::GUIEditBox& NewName() const {
        return ControlAt<Kestrix::GUIEditBox>("window_create_profile/controls/edit_box/text");
    }
    std::wstring Shown(const std::string& path) const { return ControlAt<Kestrix::GUITextLabel>(path).GetText(); }
    std::vector<std::wstring> SlotTexts() const {
        std::vector<std::wstring> texts;
        for (const Kestrix::GUITextLabel* label : handler->GetSlotLabels()) texts.push_back(label->GetText());
        return texts;
    }
    std::vector<bool> SlotsEnabled() const {
        std::vector<bool> enabled;
        for (const Kestrix::GUIButton* button : handler->GetSlotButtons()) enabled.push_back(button->enabled);
        return enabled;
    }

    SceneTests::SceneTestWorld world;
    TheGame::LevelManager levels;
    std::unique_ptr<TheGame::ProfileManager> profiles;
    SceneTools::SceneVariableManager variables;
    // The game's level session.
    GameFramework::LevelSession level;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    bool justBuilt = false;
    std::unique_ptr<GameHandlerProfiles> handler;
};

// What the player types reaches the box as the window hands it over: each
// frame's keys in one go, however many. "\b" is BackSpace, "\r" Enter.
TEST_F(GameHandlerProfilesTest, TheWelcomeWindowProposesANameAndTypingReplacesIt) {
    struct Case {
        const char* name;
        std::vector<std::wstring> frames;
        std::wstring shown;
        std::wstring created;
    };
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
        std::filesystem::remove_all(world.engine.DataPath() + "/save");
        Reload();
        Make();
        Frame();
        EXPECT_EQ(Var("_engine_is_any_profile"), "0");
        Open("_engine_track_welcome");
        EXPECT_EQ(Welcome().GetEditText(), L"Player");
        EXPECT_EQ(Var("_engine_is_profile_name_empty"), "0");
        GiveTheWelcomeBoxLetters();
        variables.SetVar("is_game_completed_for_ui", "1");
        for (const std::wstring& keys : c.frames) {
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
        Frame();
        EXPECT_EQ(Welcome().GetEditText(), c.shown);
        // Nobody is made before OK.
        EXPECT_EQ(Var("_engine_track_welcome"), "track");
        EXPECT_EQ(Current(), nullptr);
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

TEST_F(GameHandlerProfilesTest, ANewProfileNeedsAFreeName) {
    Create(L"Anna");
    profiles->currentProfile = profiles->FindProfile(L"Anna");
    Make();
    Open("_engine_track_new_profile");
    EXPECT_EQ(Var("_engine_is_profile_name_empty"), "1");
    Kestrix::GUIButton& ok = ControlAt<Kestrix::GUIButton>("window_create_profile/controls/button_0");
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
    EXPECT_EQ(Var("_engine_track_new_profile"), "track");

    Frame([&] { NewName().SetText(L"Bob"); });
    variables.SetVar("_engine_add_profile", "1");
    Frame();
    ASSERT_EQ(profiles->GetProfiles().size(), 2u);
    EXPECT_EQ(Current()->GetDisplayName(), L"Bob");
    EXPECT_EQ(Shown("window_main_menu/controls/button_profile/profile_name_text"), L"Hello, Bob!");
    Reload();
    EXPECT_EQ(profiles->currentProfile->GetDisplayName(), L"Bob");
}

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
    EXPECT_TRUE(Welcome().IsProposed());
    EXPECT_EQ(Shown("window_main_menu/controls/button_profile/profile_name_text"), L"");
    Reload();
    EXPECT_TRUE(profiles->GetProfiles().empty());
}

TEST_F(GameHandlerProfilesTest, TheListShowsTheCurrentProfileFirstOverItsSlots) {
    struct Case {
        std::vector<const wchar_t*> names;
        const wchar_t* current;
        bool sliderEnabled;
        uint32_t ticks;
        std::vector<std::wstring> shown;
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        {{L"Anna", L"Bob", L"Cara"}, L"Bob", false, 2, {L"Bob", L"Anna", L"Cara", L"", L""},
         {false, true, true, false, false}},
        {{L"Anna", L"Bob", L"Cara", L"Dan", L"Eve", L"Finn", L"Gus"}, L"Dan", true, 3,
         {L"Dan", L"Anna", L"Bob", L"Cara", L"Eve"}, {false, true, true, true, true}},
    };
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
    slider.tick = 2;
    Frame();
    EXPECT_EQ(SlotTexts(), (std::vector<std::wstring>{L"Bob", L"Cara", L"Eve", L"Finn", L"Gus"}));

    // A click on "Finn" makes it current; its slot can no longer be chosen.
    Frame([&] { handler->GetSlotButtons()[3]->clicked = true; });
    EXPECT_EQ(Current()->GetDisplayName(), L"Finn");
    EXPECT_FALSE(handler->GetSlotButtons()[3]->enabled);
    EXPECT_EQ(Shown("window_main_menu/controls/button_profile/profile_name_text"), L"Hello, Finn!");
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
    profiles->SaveList();
    const std::string list = world.engine.DataPath() + "/save/profiles.pmf";
    const std::string named = TestSupport::ReadFile(list);
    std::string changed = named;
    changed[16] = 'j';
    changed[18] = 'x';
    ASSERT_EQ(changed.size(), 24u);
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "a cut list" : "a name changed");
        TestSupport::WriteFile(list, refused ? named.substr(0, 10) : changed);
        variables.SetVar("_engine_track_profiles", "");
        Reload();
        ASSERT_EQ(profiles->currentProfile, nullptr);
        EXPECT_EQ(profiles->IsListRefused(), refused);
        Make();
        Frame();
        EXPECT_EQ(Var("_engine_track_profiles"), "track");
        EXPECT_EQ(SlotTexts(), (std::vector<std::wstring>{L"Anna", L"Bea", L"", L"", L""}));
    }
    variables.SetVar("_engine_track_profiles", "");
    Frame();
    EXPECT_EQ(Var("_engine_track_profiles"), "track");
    Frame([&] { handler->GetSlotButtons()[1]->clicked = true; });
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->GetDisplayName(), L"Bea");
    variables.SetVar("_engine_track_profiles", "");
    Frame();
    EXPECT_EQ(Var("_engine_track_profiles"), "");
    Reload();
    EXPECT_EQ(profiles->currentProfile->GetDisplayName(), L"Bea");
}

TEST_F(GameHandlerProfilesTest, TheProfilesStateIsPublished) {
    Profile& anna = Create(L"Anna");
    anna.mainChapter.completed = true;
    anna.mainChapter.variables->SetVar("lantern_lit", "yes");
    anna.difficulty.mode = "2";
    anna.difficulty.hintMode = 1;
    anna.difficulty.skipMode = 2;
    anna.difficulty.hiddenObjectPenalty = true;
    anna.difficulty.sparklesInScenes = false;
    anna.difficulty.sparklesOnHiddenObjects = true;
    profiles->currentProfile = &anna;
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
    justBuilt = true;
    Frame();
    EXPECT_EQ(Var("_engine_difficulty_level"), "-1");
    EXPECT_EQ(Var("_difficulty_level_mode"), "1");
    EXPECT_EQ(Var("_difficulty_level_hos_penatly"), "on");
}

TEST_F(GameHandlerProfilesTest, TheDevelopersNameUnlocksTheBonusChapterAtOnce) {
    Create(L"Anna");
    profiles->currentProfile = profiles->FindProfile(L"Anna");
    Make();
    Open("_engine_track_new_profile");
    Frame([&] { NewName().SetText(L"quillomarsh"); });
    variables.SetVar("_engine_add_profile", "1");
    Frame();
    ASSERT_EQ(Current()->GetDisplayName(), L"quillomarsh");
    EXPECT_TRUE(Current()->bonusUnlocked);
    EXPECT_EQ(Var("_jx_gameplay_was_completed"), "1");
    // Only the exact name.
    Frame([&] { NewName().SetText(L"Quillomarsh2"); });
    variables.SetVar("_engine_add_profile", "1");
    Frame();
    EXPECT_FALSE(Current()->bonusUnlocked);
    EXPECT_EQ(Var("_jx_gameplay_was_completed"), "");
}

TEST_F(GameHandlerProfilesTest, AChapterStartsAtItsStartPlaceWhenRestarted) {
    Profile& anna = Create(L"Anna");
    profiles->currentProfile = &anna;
    anna.SetCurrentLocation(LevelLocation{0, 0});
    anna.bonusChapter.variables->SetVar("old", "1");
    Make();
    variables.SetVar("_engine_set_start_location_qk", "1");
    variables.SetVar("_gameplay_type", "qk");
    Frame();
    EXPECT_EQ(Var("_gameplay_type"), "");
    EXPECT_EQ(Var("_engine_set_start_location_qk"), "");
    EXPECT_EQ(anna.currentChapter, 1);
    EXPECT_EQ(anna.bonusChapter.location, (LevelLocation{1, 0}));
    EXPECT_FALSE(anna.bonusChapter.variables->HasVar("old"));

    // Continuing the main chapter keeps its place; a new game restarts it
    // at the stage's start place.
    variables.SetVar("_gameplay_type", "jx");
    Frame();
    EXPECT_EQ(anna.currentChapter, 0);
    EXPECT_EQ(anna.mainChapter.location, (LevelLocation{0, 0}));
    variables.SetVar("_engine_set_start_location_jx", "1");
    variables.SetVar("_gameplay_type", "jx");
    Frame();
    EXPECT_EQ(anna.mainChapter.location, (LevelLocation{0, 1}));

    Reload();
    auto& saved = *TheGame::CurrentGameProfile(profiles.get());
    EXPECT_EQ(saved.currentChapter, 0);
    EXPECT_EQ(saved.mainChapter.location, (LevelLocation{0, 1}));
    EXPECT_EQ(saved.bonusChapter.location, (LevelLocation{1, 0}));
}

// A chapter started over, the main one by a new game, keeps the profile's
// score: its total, the plates still to show and the ids already awarded,
// so the same awards score nothing the second time.
TEST_F(GameHandlerProfilesTest, AChapterStartedOverKeepsTheProfilesScore) {
    struct Case {
        const char* request;
        const char* chapter;
    };
    const Case cases[] = {{"_engine_set_start_location_jx", "jx"}, {"_engine_set_start_location_qk", "qk"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        std::filesystem::remove_all(world.engine.DataPath() + "/save");
        Reload();
        Profile& anna = Create(L"Anna");
        profiles->currentProfile = &anna;
        anna.totalScore = 4321;
        anna.scoreState->pendingPopUps = {{"gameplay/ui/score/icon_puzzle", "puzzle_solved", 500, true}};
        anna.scoreState->awardedIds = {"jx_porch_mosaic"};
        anna.scoreState->bookkeepingNames = {"jx_porch_quick_eye"};
        Make();
        variables.SetVar(c.request, "1");
        variables.SetVar("_gameplay_type", c.chapter);
        Frame();
        ASSERT_EQ(anna.currentChapter, c.chapter == std::string("jx") ? 0 : 1);
        // As the game plays on, and as the next start reads the profile.
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start == 0 ? "played on" : "read again");
            if (start == 1) Reload();
            const Profile& profile = *Current();
            EXPECT_EQ(profile.totalScore, 4321);
            ASSERT_EQ(profile.scoreState->pendingPopUps.size(), 1u);
            EXPECT_EQ(profile.scoreState->pendingPopUps[0].points, 500);
            EXPECT_EQ(profile.scoreState->awardedIds, std::set<std::string>{"jx_porch_mosaic"});
            EXPECT_EQ(profile.scoreState->bookkeepingNames, std::set<std::string>{"jx_porch_quick_eye"});
        }
    }
}

// A level's controller as far as the profile sees it: it borrows the
// chapter's variables while it lives and, as it ends, writes into them and
// saves the profile.
class BorrowingLevel : public GameFramework::GameLogicBase {
public:
    BorrowingLevel(Profile& profile, std::vector<std::string>& ended)
        : GameFramework::GameLogicBase(nullptr, nullptr),
          profile_(profile),
          variables_(profile.GetCurrentVariables()),
          ended_(ended) {}
    ~BorrowingLevel() override {
        variables_.SetVar("played", "yes");
        ended_.push_back(&profile_.GetCurrentVariables() == &variables_ ? "into its chapter" : "elsewhere");
        profile_.Save();
    }

private:
    Profile& profile_;
    SceneTools::SceneVariableManager& variables_;
    std::vector<std::string>& ended_;
};

// A new game while a level is still loaded: the level ends first, into the
// chapter it played, and the chapter then starts over with nothing of it;
// deleting the profile a level plays ends the level first too.
TEST_F(GameHandlerProfilesTest, ALevelStillLoadedEndsBeforeItsChapterRestartsOrItsProfileGoes) {
    Profile& anna = Create(L"Anna");
    profiles->currentProfile = &anna;
    Make();
    std::vector<std::string> ended;
    level.StartLevel(std::make_unique<BorrowingLevel>(anna, ended));
    variables.SetVar("_engine_set_start_location_jx", "1");
    variables.SetVar("_gameplay_type", "jx");
    Frame();
    EXPECT_FALSE(level.HasLevel());
    EXPECT_EQ(ended, std::vector<std::string>{"into its chapter"});
    EXPECT_FALSE(anna.mainChapter.variables->HasVar("played"));
    Reload();
    auto& saved = *TheGame::CurrentGameProfile(profiles.get());
    EXPECT_FALSE(saved.mainChapter.variables->HasVar("played"));

    Make();
    level.StartLevel(std::make_unique<BorrowingLevel>(saved, ended));
    Open("_engine_track_delete_profile");
    variables.SetVar("_engine_delete_profile", "1");
    Frame();
    EXPECT_FALSE(level.HasLevel());
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_TRUE(profiles->GetProfiles().empty());
}

TEST_F(GameHandlerProfilesTest, AChapterStartNeedsAProfile) {
    Make();
    variables.SetVar("_gameplay_type", "jx");
    try {
        Frame();
        FAIL() << "the start was accepted";
    } catch (const Kestrix::FatalError& error) {
        EXPECT_EQ(error.GetMessage(), L"GameHandlerProfiles: Cannot get active profile");
    }
}

TEST_F(GameHandlerProfilesTest, TheDeveloperStartMakesAProfileAtBothStartPlaces) {
    variables.SetVar("_engine_skip_menus", "1");
    Make();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->GetDisplayName(), L"Player");
    EXPECT_EQ(Current()->currentChapter, 0);
    EXPECT_EQ(Current()->mainChapter.location, (LevelLocation{0, 1}));
    EXPECT_EQ(Current()->bonusChapter.location, (LevelLocation{1, 0}));
    EXPECT_EQ(Current()->difficulty.mode, "");
    EXPECT_TRUE(Current()->difficulty.sparklesInScenes);
    EXPECT_FALSE(Current()->difficulty.hiddenObjectPenalty);
    Reload();
    EXPECT_EQ(profiles->currentProfile->GetDisplayName(), L"Player");

    // With profiles the difficulty alone is set.
    auto& kept = *TheGame::CurrentGameProfile(profiles.get());
    kept.difficulty.mode = "1";
    kept.difficulty.hiddenObjectPenalty = true;
    Make();
    EXPECT_EQ(profiles->GetProfiles().size(), 1u);
    EXPECT_EQ(kept.difficulty.mode, "");
    EXPECT_FALSE(kept.difficulty.hiddenObjectPenalty);
}

}  // namespace
