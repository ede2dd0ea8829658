// The in-level menu in front of a place and of a close-up, and a second
// profile chosen from the list.

#include "MenuWindowSteps.h"

namespace MenuWindowSteps {

// The in-level menu: the GUI scene's options window, opened by ESCAPE in a
// level, with the level's options and its ways back to the game and to the
// main menu.
constexpr const char* kLevelMenu = "_engine_track_game_logic_menu";
const std::string kLevelMenuControls = "window_options/controls/";
// Points of its panel where none of its controls lie, and the panel's colour.
const Vector2 kPanelBare[] = {{300, 298}, {512, 298}, {720, 298}, {266, 450}, {754, 450}, {512, 144}};
constexpr TestSupport::Rgb kPanel{30, 28, 62};
constexpr int kPanelTolerance = 16;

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
        // Past the loading screen's fade, which brings the place in, and its
        // greeting answered.
        if (!player.SettleLevel()) return "the level stayed busy with " + player.BusyWith();
        player.Frames(15);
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
        if (player.Var("_map_state") == "opened" || player.Probe(*player.Logic()).Map().IsOpen())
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

}  // namespace MenuWindowSteps
