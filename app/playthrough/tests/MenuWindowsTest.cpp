// The menu's windows as a player meets them, in a 1024 x 768 window whose
// screen is checked after every step: the first start's name window holds
// the menu behind it, ESCAPE closes each window and leaves none of its
// texts drawn, the music slider dragged sets the music's volume; a new game
// begun through the difficulty window reaches the porch, whose level loads
// every picture the HUD asks for (the screen check fails on any error line).
// On the way every screen of the menu is photographed for the screenshot
// sheet: each window open, each face of the guide, each item of the extras,
// the trailer and the credits.

#include "PlaythroughScripts.h"
#include "ScreenCheck.h"

#include "engine/core/StringUtils.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "questengine/progress/ProfileBase.h"
#include "gameframework/ProfileManagerBase.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/Game.h"
#include "game/shell/GameMainMenu.h"
#include "gametools/SoundLibrary.h"
#include "gametools/SoundLibraryGroup.h"
#include "platform/window/TestEvents.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <functional>

using namespace PlaythroughTests;
using Kestrix::Vector2;
namespace TE = Platform::TestEvents;

namespace {

constexpr int kWait = 300;
constexpr uint8_t kEscapeKey = 0x01;
const std::string kControls = "window_main_menu/controls/";

SceneTools::ScenePlayer* Menu(Player& player) { return player.GetTheGame()->GetMainMenu()->GetScene(); }
SceneTools::ScenePlayer* Gui(Player& player) { return player.GetTheGame()->GetGUI()->GetScene(); }

Kestrix::GUIWindow* Window(SceneTools::ScenePlayer* scene, const std::string& path) {
    SceneTools::SceneLayer* layer = scene ? scene->GetLayer(path) : nullptr;
    if (!layer) return nullptr;
    return layer->GetHoverWindow() ? layer->GetHoverWindow() : layer->GetWindow();
}

bool FullyShown(const Kestrix::GUIWindow* window) {
    return window && window->effectiveVisible && window->GetEffectiveAlpha() > 0.99f;
}

// Waits for the layer to be shown whole, then clicks its middle.
std::string ClickShown(Player& player, SceneTools::ScenePlayer* scene, const std::string& path) {
    Kestrix::GUIWindow* window = Window(scene, path);
    if (!window) return "no layer " + path;
    if (!player.FramesUntil([&] { return FullyShown(window); }, kWait)) return path + " is not shown";
    player.Click(Player::Centre(*window));
    return "";
}

void PressEscape(Player& player) {
    TE::PushKey(kEscapeKey, true);
    player.Frame();
    TE::PushKey(kEscapeKey, false);
    player.Frame();
}

// Texts drawn now inside the window.
std::vector<std::string> TextsOf(const Kestrix::GUIWindow* window) {
    std::vector<std::string> out;
    for (const ScreenText& text : VisibleTexts())
        if (std::find(text.windows.begin(), text.windows.end(), window) != text.windows.end())
            out.push_back(text.text);
    return out;
}

// A menu window: the button that opens it, its layer (of the menu or the
// GUI scene) and the variable that is set while it is open.
struct MenuWindowCase {
    const char* opener;
    const char* layer;
    bool inMenu;
    const char* variable;
};
const MenuWindowCase kWindows[] = {
    {"button_options", "window_options", true, "_engine_track_main_menu_options"},
    {"button_profile", "window_profiles", true, "_engine_track_profiles"},
    {"button_extras", "window_extras", true, "_is_in_extras_window"},
    {"button_new_game", "window_difficulty", true, "_menu_difficulty_window"},
    {"button_guide", "window_strategy", false, "_is_in_strategy_window"},
};

Step EscapeCloses(const MenuWindowCase& c) {
    return Check(std::string("ESCAPE closes ") + c.layer, [c](Player& player) {
        std::string why = ClickShown(player, Menu(player), kControls + c.opener);
        if (!why.empty()) return why;
        Kestrix::GUIWindow* window = Window(c.inMenu ? Menu(player) : Gui(player), c.layer);
        if (!window) return std::string("no layer ") + c.layer;
        if (!player.FramesUntil([&] { return !player.GameVar(c.variable).empty() && FullyShown(window); }, kWait))
            return std::string("the window did not open");
        if (TextsOf(window).empty()) return std::string("the open window shows no text");
        player.Photograph(std::string("menu-") + c.layer);
        PressEscape(player);
        if (!player.FramesUntil([&] { return player.GameVar(c.variable).empty(); }, kWait))
            return std::string("ESCAPE left it open");
        player.Frames(8);
        const std::vector<std::string> left = TextsOf(window);
        return left.empty() ? std::string() : "closed, it still shows \"" + left.front() + "\"";
    });
}

Step NewGameBehindTheNameWindow() {
    return Check("NEW GAME behind the name window does nothing", [](Player& player) {
        if (!player.FramesUntil([&] { return FullyShown(Window(Menu(player), "window_welcome")); }, kWait))
            return std::string("the name window is not shown");
        player.Photograph("menu-window_welcome");
        std::string why = ClickShown(player, Menu(player), kControls + "button_new_game");
        if (!why.empty()) return why;
        PressEscape(player);
        player.Frames(15);
        if (player.GameVar("_engine_track_welcome") != "track") return std::string("the name window closed");
        if (!player.GameVar("_menu_difficulty_window").empty() || !player.GameVar("_start_new_game").empty())
            return std::string("the click reached NEW GAME");
        return std::string();
    });
}

// The music group's volume, -1 without the group.
float MusicVolume(Player& player) {
    GameTools::SoundLibrary* sounds = player.GetTheGame()->GetSoundLibrary();
    const int32_t group = sounds->FindGroup("music");
    return group < 0 ? -1.0f : sounds->GetGroups()[size_t(group)]->volume;
}

Step MusicSliderDragged() {
    return Check("the music slider dragged sets the music's volume", [](Player& player) {
        std::string why = ClickShown(player, Menu(player), kControls + "button_options");
        if (!why.empty()) return why;
        Kestrix::GUIWindow* thumb = Window(Menu(player), "window_options/controls/slider_music/thumb");
        Kestrix::GUIWindow* slider = Window(Menu(player), "window_options/controls/slider_music");
        if (!thumb || !slider) return std::string("no music slider");
        if (!player.FramesUntil([&] { return FullyShown(thumb); }, kWait)) return std::string("no thumb shown");
        const float before = MusicVolume(player);
        const Vector2 from = Player::Centre(*thumb);
        const Vector2 to(slider->GetAbsolutePosition().x + slider->GetSize().x * 0.25f, from.y);
        player.Move(from);
        player.Frame();
        player.Button(from, true);
        for (int step = 1; step <= 6; ++step) {
            player.Move(from + (to - from) * (float(step) / 6.0f));
            player.Frame();
        }
        player.Button(to, false);
        player.Frames(3);
        const float after = MusicVolume(player);
        why = ClickShown(player, Menu(player), "window_options/controls/button_0");
        if (!why.empty()) return why;
        if (std::fabs(after - before) < 0.2f)
            return "the music's volume went from " + std::to_string(before) + " to " + std::to_string(after);
        return std::string();
    });
}

// The menu's profile-name label as drawn now.
std::wstring ProfileNameOnTheMenu(Player& player) {
    auto* label = Menu(player)->RequireControl<Kestrix::GUITextLabel>(kControls + "button_profile/profile_name_text",
                                                                        L"test");
    return label->GetText();
}

std::string OpenProfileList(Player& player) {
    if (player.GameVar("_engine_track_profiles") == "track") return "";
    std::string why = ClickShown(player, Menu(player), kControls + "button_profile");
    if (!why.empty()) return why;
    if (!player.FramesUntil([&] { return player.GameVar("_engine_track_profiles") == "track"; }, kWait))
        return "the profile list did not open";
    return "";
}

// ESCAPE pressed, and frames until the variable that says `what` is open
// empties.
std::string EscapeLeaves(Player& player, const std::string& variable, const std::string& what) {
    PressEscape(player);
    if (!player.FramesUntil([&] { return player.GameVar(variable).empty(); }, kWait))
        return "ESCAPE left " + what + " open";
    return "";
}

// A button of the menu clicked, and frames until the variable reads `value`.
std::string OpenFromMenu(Player& player, const std::string& button, const std::string& variable,
                         const std::string& value) {
    std::string why = ClickShown(player, Menu(player), kControls + button);
    if (!why.empty()) return why;
    if (!player.FramesUntil([&] { return player.GameVar(variable) == value; }, kWait))
        return button + " did not set " + variable + " to " + value + ": it reads \"" + player.GameVar(variable) + "\"";
    return "";
}

// A second visitor added through the list's new-profile window, then the
// first one chosen again by a click on its name slot: the menu names whoever
// is current.
Step SecondProfileChosenFromTheList(const std::string& first, const std::string& second) {
    return Check("a second visitor, then " + first + " chosen from the list", [first, second](Player& player) {
        std::string why = OpenProfileList(player);
        if (!why.empty()) return why;
        why = ClickShown(player, Menu(player), "window_profiles/controls/button_1");
        if (!why.empty()) return why;
        if (!player.FramesUntil([&] { return player.GameVar("_engine_track_new_profile") == "track"; }, kWait))
            return std::string("the new-profile window did not open");
        auto* box = Menu(player)->RequireControl<Kestrix::GUIEditBox>(
            "window_create_profile/controls/edit_box/text", L"test");
        for (char letter : second) {
            TE::PushText(std::string(1, letter));
            player.Frame();
        }
        if (box->GetEditText() != Kestrix::FromUtf8(second)) return "the box reads " + Kestrix::ToNarrow(box->GetEditText());
        player.Photograph("menu-window_create_profile");
        why = ClickShown(player, Menu(player), "window_create_profile/controls/button_0");
        if (!why.empty()) return why;
        auto current = [&player] {
            GameFramework::ProfileBase* profile = player.GetTheGame()->GetProfileManager()->currentProfile;
            return profile ? Kestrix::ToNarrow(profile->GetDisplayName()) : std::string();
        };
        if (!player.FramesUntil([&] { return current() == second; }, kWait))
            return "the new visitor is not current: " + current();
        if (!player.FramesUntil([&] { return player.GameVar("_engine_track_new_profile").empty(); }, kWait))
            return std::string("the new-profile window stayed open");
        why = OpenProfileList(player);
        if (!why.empty()) return why;
        // The slot that shows the first visitor's name.
        Kestrix::GUIWindow* slot = nullptr;
        for (int i = 0; i < 100 && !slot; ++i) {
            char number[12];
            std::snprintf(number, sizeof number, "%02d", i);
            const std::string path = std::string("window_profiles/controls/window_users/name_") + number;
            SceneTools::SceneLayer* title = Menu(player)->GetLayer(path + "/title");
            if (!title) break;
            auto* label = dynamic_cast<Kestrix::GUITextLabel*>(title->GetWindow());
            if (label && label->GetText() == Kestrix::FromUtf8(first)) slot = Window(Menu(player), path);
        }
        if (!slot) return "no name slot shows " + first;
        if (!player.FramesUntil([&] { return FullyShown(slot); }, kWait)) return first + "'s slot is not shown";
        player.Click(Player::Centre(*slot));
        if (!player.FramesUntil([&] { return current() == first; }, kWait))
            return "a click on " + first + "'s slot left " + current() + " current";
        const std::wstring shown = ProfileNameOnTheMenu(player);
        if (shown.find(Kestrix::FromUtf8(first)) == std::wstring::npos)
            return "the menu shows \"" + Kestrix::ToNarrow(shown) + "\"";
        PressEscape(player);
        if (!player.FramesUntil([&] { return player.GameVar("_engine_track_profiles").empty(); }, kWait))
            return std::string("ESCAPE left the profile list open");
        return std::string();
    });
}

// The delete window opened from the visitors' list and cancelled.
Step DeleteWindowCancelled() {
    return Check("the delete window opened and cancelled", [](Player& player) {
        std::string why = OpenProfileList(player);
        if (!why.empty()) return why;
        why = ClickShown(player, Menu(player), "window_profiles/controls/button_2");
        if (!why.empty()) return why;
        Kestrix::GUIWindow* window = Window(Menu(player), "window_delete_profile");
        if (!player.FramesUntil([&] { return !player.GameVar("_engine_track_delete_profile").empty() && FullyShown(window); },
                                kWait))
            return std::string("the delete window did not open");
        player.Photograph("menu-window_delete_profile");
        why = ClickShown(player, Menu(player), "window_delete_profile/controls/button_1");
        if (!why.empty()) return why;
        if (!player.FramesUntil([&] { return player.GameVar("_engine_track_delete_profile").empty(); }, kWait))
            return std::string("cancel left the delete window open");
        player.Frames(8);
        return EscapeLeaves(player, "_engine_track_profiles", "the profile list");
    });
}

// Frames for a face of a window to fade in.
constexpr int kFade = 15;

// Each chapter of the guide and each of its pages, turned by its buttons.
Step EveryPageOfTheGuide() {
    return Check("every page of the guide", [](Player& player) {
        std::string why = OpenFromMenu(player, "button_guide", "_is_in_strategy_window", "1");
        if (!why.empty()) return why;
        const std::string guide = "window_strategy/";
        for (int chapter = 1; chapter <= 2; ++chapter) {
            Kestrix::GUIWindow* button = Window(Gui(player), guide + "chapters_menu/button_" + std::to_string(chapter - 1));
            if (!player.FramesUntil([&] { return FullyShown(button); }, kWait))
                return "chapter " + std::to_string(chapter) + "'s button is not shown";
            player.Frames(kFade);
            if (chapter == 1) player.Photograph("guide-chapters");
            player.Click(Player::Centre(*button));
            for (int page = 1; page <= 2; ++page) {
                if (page > 1) {
                    why = ClickShown(player, Gui(player), guide + "inner_menu/arrow_right");
                    if (!why.empty()) return why;
                }
                player.Frames(kFade);
                player.Photograph("guide-chapter-" + std::to_string(chapter) + "-page-" + std::to_string(page));
            }
            why = ClickShown(player, Gui(player), guide + "button_back");
            if (!why.empty()) return why;
        }
        return EscapeLeaves(player, "_is_in_strategy_window", "the guide");
    });
}

// Each item of the extras clicked, and what it leaves on the screen
// photographed; the boards ended by their button.
Step EveryExtra() {
    return Check("every item of the extras", [](Player& player) {
        std::string why = OpenFromMenu(player, "button_extras", "_is_in_extras_window", "1");
        if (!why.empty()) return why;
        struct Item {
            const char* button;
            const char* name;
        };
        const Item items[] = {{"concepts/save_1", "concept-1"},
                              {"concepts/save_2", "concept-2"},
                              {"wallpapers/set_1", "wallpaper"},
                              {"screensaver/set_1", "screensaver"},
                              {"window_music/tracks/button_track_0", "track-1"},
                              {"window_music/tracks/button_track_1", "track-2"},
                              {"window_music/tracks/button_track_2", "track-3"},
                              {"window_music/save", "save-music"},
                              {"window_game_mahjong/board_1", "board-1"},
                              {"window_game_mahjong/close_board", ""},
                              {"window_game_mahjong/board_2", "board-2"},
                              {"window_game_mahjong/close_board", ""}};
        for (const Item& item : items) {
            why = ClickShown(player, Menu(player), std::string("window_extras/") + item.button);
            if (!why.empty()) return why;
            player.Frames(kFade);
            if (*item.name) player.Photograph(std::string("extras-") + item.name);
        }
        return EscapeLeaves(player, "_is_in_extras_window", "the extras");
    });
}

// The trailer started from the menu, photographed while it plays, and
// stopped by ESCAPE.
Step TrailerStopped() {
    return Check("the trailer played and stopped", [](Player& player) {
        std::string why = OpenFromMenu(player, "button_trailer", "_fullscreen_video_state", "playing");
        if (!why.empty()) return why;
        player.Frames(30);
        player.Photograph("menu-trailer");
        return EscapeLeaves(player, "_menu_trailer", "the trailer");
    });
}

// The menu's credits rolled to their end, which closes them.
Step CreditsFromTheMenu() {
    return Check("the credits from the menu", [](Player& player) {
        std::string why = OpenFromMenu(player, "button_credits", "_is_in_credits_wnd", "1");
        if (!why.empty()) return why;
        PhotographCredits(player, "credits-from-the-menu");
        for (int frame = 0; frame < 600 && !player.GameVar("_is_in_credits_wnd").empty(); ++frame) player.Frame(200);
        if (!player.GameVar("_is_in_credits_wnd").empty()) return std::string("the credits never ended");
        return std::string();
    });
}

class MenuWindows : public PlaythroughFixture {
protected:
    MenuWindows() : PlaythroughFixture(KX_SAMPLE_DATA_ROOT, 1024, 768) {
        afterStep = std::ref(watch);
        photograph = [this](Player&, const std::string& name) { watch.Photograph(name); };
        // The extras open the folders they save into: a stand-in opener
        // keeps the desktop's file manager out of the run.
        home.Write("bin/xdg-open", "#!/bin/sh\nexit 0\n");
        chmod(home.File("bin/xdg-open").c_str(), 0755);
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        setenv("PATH", (home.File("bin") + ":" + savedPath).c_str(), 1);
    }
    ~MenuWindows() override { setenv("PATH", savedPath.c_str(), 1); }
    ScreenWatch watch;
    std::string savedPath;
};

}  // namespace

TEST_F(MenuWindows, OpenAndCloseAsAPlayerExpects) {
    Script script = {PlayLogos(), NewGameBehindTheNameWindow(), Welcome("Tester")};
    for (const MenuWindowCase& c : kWindows) script.push_back(EscapeCloses(c));
    script = Append(script, {MusicSliderDragged(), SecondProfileChosenFromTheList("Tester", "Second"),
                             DeleteWindowCancelled(), EveryPageOfTheGuide(), EveryExtra(), TrailerStopped(),
                             CreditsFromTheMenu(), ChooseDifficulty("casual"),
                             StartChapter("", "jx_porch"), LeaveToMenu(), QuitProgram()});
    EXPECT_EQ(Run(script, "menu windows"), "");
    EXPECT_EQ(complaints, "");
    // The screenshot sheet's screens of the menu, each photographed.
    EXPECT_EQ(Unphotographed(watch.photographs, MenuSheet()), "");
}
