// The menu's windows as a player meets them, in a 1024 x 768 window whose
// screen is checked after every step: the first start's name window holds
// the menu behind it, ESCAPE closes each window and leaves none of its
// texts drawn, the music slider dragged sets the music's volume; a new game
// begun through the difficulty window reaches the porch, whose level loads
// every picture the HUD asks for (the screen check fails on any error line);
// there ESCAPE opens the in-level menu in front of the place and of a
// close-up, the level behind it takes no click, its volumes hold after OK
// and come back after Cancel, and its button leads back to the main menu.

#include "PlaythroughScripts.h"
#include "ScreenCheck.h"

#include "engine/core/StringUtils.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "questengine/progress/ProfileBase.h"
#include "gameframework/ProfileManagerBase.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/Game.h"
#include "game/shell/GameMainMenu.h"
#include "gametools/SoundLibrary.h"
#include "gametools/SoundLibraryGroup.h"
#include "game/hud/UI.h"
#include "game/logic/GameLogic.h"
#include "questengine/locations/TravelMap.h"
#include "platform/window/TestEvents.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/engine/ScreenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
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

// The music slider of the scene's options window dragged from its thumb to
// `fraction` of its track.
std::string DragMusicSlider(Player& player, SceneTools::ScenePlayer* scene, float fraction) {
    Kestrix::GUIWindow* thumb = Window(scene, "window_options/controls/slider_music/thumb");
    Kestrix::GUIWindow* slider = Window(scene, "window_options/controls/slider_music");
    if (!thumb || !slider) return "no music slider";
    if (!player.FramesUntil([&] { return FullyShown(thumb); }, kWait)) return "no thumb shown";
    const Vector2 from = Player::Centre(*thumb);
    const Vector2 to(slider->GetAbsolutePosition().x + slider->GetSize().x * fraction, from.y);
    player.Move(from);
    player.Frame();
    player.Button(from, true);
    // Held on the thumb for a frame before it moves: a press that comes
    // with the first move lands beside a small thumb.
    player.Frame();
    for (int step = 1; step <= 6; ++step) {
        player.Move(from + (to - from) * (float(step) / 6.0f));
        player.Frame();
    }
    player.Button(to, false);
    player.Frames(3);
    return "";
}

Step MusicSliderDragged() {
    return Check("the music slider dragged sets the music's volume", [](Player& player) {
        std::string why = ClickShown(player, Menu(player), kControls + "button_options");
        const float before = MusicVolume(player);
        if (why.empty()) why = DragMusicSlider(player, Menu(player), 0.25f);
        if (!why.empty()) return why;
        const float after = MusicVolume(player);
        why = ClickShown(player, Menu(player), "window_options/controls/button_0");
        if (!why.empty()) return why;
        if (std::fabs(after - before) < 0.2f)
            return "the music's volume went from " + std::to_string(before) + " to " + std::to_string(after);
        return std::string();
    });
}

// The in-level menu: the GUI scene's options window, opened by ESCAPE in a
// level, with the level's options and its ways back to the game and to the
// main menu.
constexpr const char* kLevelMenu = "_engine_track_game_logic_menu";
const std::string kLevelMenuControls = "window_options/controls/";
// Points of its panel where none of its controls lie, and the panel's colour.
const Vector2 kPanelBare[] = {{300, 362}, {512, 362}, {720, 362}, {266, 450}, {754, 450}, {512, 144}};
constexpr TestSupport::Rgb kPanel{30, 28, 62};
constexpr int kPanelTolerance = 16;

TestSupport::Picture Screen() { return TestSupport::ReadScreenImage(*Kestrix::RenderSystem::Get()); }

std::string OpenLevelMenu(Player& player) {
    if (!player.SettleLevel()) return "the level stayed busy with " + player.BusyWith();
    PressEscape(player);
    Kestrix::GUIWindow* window = Window(Gui(player), "window_options");
    if (!window) return std::string("no in-level menu");
    if (!player.FramesUntil([&] { return player.GameVar(kLevelMenu) == "track" && FullyShown(window); }, kWait))
        return "ESCAPE did not open the in-level menu (\"" + player.GameVar(kLevelMenu) + "\")";
    if (player.GameVar("_engine_game_logic_state") != "pause") return std::string("the level behind it is not paused");
    return std::string();
}

// The panel drawn in front of whatever the level shows: its bare points
// show the panel's colour.
std::string PanelInFront(Player& player) {
    player.Frame();
    const TestSupport::Picture screen = Screen();
    for (const Vector2& at : kPanelBare) {
        const TestSupport::Rgb c = screen.ColorAt(uint32_t(at.x), uint32_t(at.y));
        if (std::abs(c.r - kPanel.r) > kPanelTolerance || std::abs(c.g - kPanel.g) > kPanelTolerance ||
            std::abs(c.b - kPanel.b) > kPanelTolerance)
            return "at (" + std::to_string(int(at.x)) + ", " + std::to_string(int(at.y)) + ") the screen shows " +
                   std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) +
                   ", not the in-level menu's panel";
    }
    return std::string();
}

// Closed, it shows nothing and the level goes on.
std::string LevelMenuClosed(Player& player) {
    if (!player.FramesUntil([&] { return player.GameVar(kLevelMenu).empty(); }, kWait))
        return "the in-level menu stayed open (\"" + player.GameVar(kLevelMenu) + "\")";
    Kestrix::GUIWindow* window = Window(Gui(player), "window_options");
    if (!player.FramesUntil([&] { return window && (!window->effectiveVisible || window->GetEffectiveAlpha() <= 0.0f); },
                            kWait))
        return std::string("the closed in-level menu is still drawn");
    if (!player.FramesUntil([&] { return player.GameVar("_engine_game_logic_state") == "game"; }, kWait))
        return std::string("the level did not go on");
    const std::vector<std::string> left = TextsOf(window);
    return left.empty() ? std::string() : "closed, it still shows \"" + left.front() + "\"";
}

std::string ClickLevelMenu(Player& player, const std::string& control) {
    return ClickShown(player, Gui(player), kLevelMenuControls + control);
}

Step LevelMenuInThePlace() {
    return Check("ESCAPE in the place opens the in-level menu in front, closes it, and nothing behind takes a click",
                 [](Player& player) {
        // The place alone on the screen, the menu it was entered from gone.
        if (!player.FramesUntil([&] { return !Menu(player) && !player.IsLevelBusy(); }, kWait))
            return std::string("the main menu stayed over the place");
        player.Frames(3);
        const TestSupport::Picture before = Screen();
        std::string why = OpenLevelMenu(player);
        if (why.empty()) why = PanelInFront(player);
        if (!why.empty()) return why;
        // The map's button lies under the dimmed level, outside the panel.
        TheGame::UI* hud = player.Hud();
        Kestrix::GUIWindow* mapButton = hud ? Window(hud->GetScene(), "left_part_parent/map_button") : nullptr;
        if (!mapButton) return std::string("no map button");
        player.Click(Player::Centre(*mapButton));
        player.Frames(10);
        if (player.Var("_map_state") == "opened" || player.Logic()->GetContext().travelMap->IsOpen())
            return std::string("a click behind the in-level menu opened the map");
        PressEscape(player);
        why = LevelMenuClosed(player);
        if (!why.empty()) return why;
        // Its panel gone from the picture.
        player.Frames(3);
        const TestSupport::Picture after = Screen();
        for (const Vector2& at : kPanelBare) {
            const TestSupport::Rgb a = before.ColorAt(uint32_t(at.x), uint32_t(at.y));
            const TestSupport::Rgb b = after.ColorAt(uint32_t(at.x), uint32_t(at.y));
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24)
                return "closed, the screen at (" + std::to_string(int(at.x)) + ", " + std::to_string(int(at.y)) +
                       ") is not the place's again";
        }
        return std::string();
    });
}

// A volume set in the in-level menu stays after OK, the defaults come back
// with Default, and Cancel takes the window's changes back; the slider
// shows the volume the window opens with.
Step LevelMenuVolumes() {
    return Check("the in-level menu's music volume kept by OK, restored by Cancel", [](Player& player) {
        std::string why = OpenLevelMenu(player);
        if (why.empty()) why = DragMusicSlider(player, Gui(player), 0.6f);
        const float set = MusicVolume(player);
        if (why.empty()) why = ClickLevelMenu(player, "button_0");
        if (why.empty()) why = LevelMenuClosed(player);
        if (!why.empty()) return why;
        if (std::fabs(set - 0.6f) > 0.1f) return "the drag set the music's volume to " + std::to_string(set);
        if (std::fabs(MusicVolume(player) - set) > 0.002f)
            return "after OK the music's volume is " + std::to_string(MusicVolume(player)) + ", not " +
                   std::to_string(set);

        why = OpenLevelMenu(player);
        if (!why.empty()) return why;
        auto* slider = dynamic_cast<Kestrix::GUISlider*>(Window(Gui(player), kLevelMenuControls + "slider_music"));
        if (!slider || std::abs(int(slider->tick) - int(set * 1000.0f)) > 2)
            return "the slider opens at tick " + (slider ? std::to_string(slider->tick) : std::string("-")) +
                   " for the volume " + std::to_string(set);
        why = ClickLevelMenu(player, "button_2");
        if (!why.empty()) return why;
        player.Frames(3);
        if (std::fabs(MusicVolume(player) - 0.7f) > 0.002f)
            return "Default set the music's volume to " + std::to_string(MusicVolume(player));
        why = DragMusicSlider(player, Gui(player), 0.1f);
        if (why.empty()) why = ClickLevelMenu(player, "button_1");
        if (why.empty()) why = LevelMenuClosed(player);
        if (!why.empty()) return why;
        if (std::fabs(MusicVolume(player) - set) > 0.002f)
            return "after Cancel the music's volume is " + std::to_string(MusicVolume(player)) + ", not " +
                   std::to_string(set);
        return std::string();
    });
}

// In a close-up the menu stands in front of the close-up too, and ESCAPE
// closes it, leaving the close-up open.
Step LevelMenuInACloseUp(const std::string& closeUp) {
    return Check("ESCAPE in " + closeUp + " opens the in-level menu in front of it", [closeUp](Player& player) {
        std::string why = OpenLevelMenu(player);
        if (why.empty()) why = PanelInFront(player);
        if (!why.empty()) return why;
        PressEscape(player);
        why = LevelMenuClosed(player);
        if (!why.empty()) return why;
        if (player.CurrentSceneName() != closeUp) return "the menu closed into " + player.CurrentSceneName();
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

class MenuWindows : public PlaythroughFixture {
protected:
    MenuWindows() : PlaythroughFixture(KX_SAMPLE_DATA_ROOT, 1024, 768) { afterStep = std::ref(watch); }
    ScreenWatch watch;
};

}  // namespace

TEST_F(MenuWindows, OpenAndCloseAsAPlayerExpects) {
    Script script = {PlayLogos(), NewGameBehindTheNameWindow(), Welcome("Tester")};
    for (const MenuWindowCase& c : kWindows) script.push_back(EscapeCloses(c));
    script = Append(script, {MusicSliderDragged(), SecondProfileChosenFromTheList("Tester", "Second"),
                             ChooseDifficulty("casual"),
                             StartChapter("", "jx_porch"), LevelMenuInThePlace(), LevelMenuVolumes(),
                             OpenCloseUp("open_mailbox", "jx_porch_sub_mailbox"),
                             LevelMenuInACloseUp("jx_porch_sub_mailbox"), CloseCloseUp(), LeaveToMenu(),
                             QuitProgram()});
    EXPECT_EQ(Run(script, "menu windows"), "");
    EXPECT_EQ(complaints, "");
}
