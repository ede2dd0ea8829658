// The main menu's own windows: each closed by ESCAPE, the name window over
// a new game and the keys typed before a slow frame, the sliders and the
// guide.

#include "MenuWindowSteps.h"

namespace MenuWindowSteps {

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

// Five keys typed while the machine is busy come to the game at once, before
// a frame that took long: the name box takes every one, in order, over the
// proposed name. Then Backspace empties it for the name typed next.
Step KeysBeforeASlowFrameReachTheNameBox() {
    return Check("five keys typed before a slow frame reach the name box", [](Player& player) {
        auto* box = Menu(player)->RequireControl<Kestrix::GUIEditBox>("window_welcome/controls/edit_box/text", L"test");
        if (!player.FramesUntil([&] { return FullyShown(Window(Menu(player), "window_welcome")); }, kWait))
            return std::string("the name window is not shown");
        const std::wstring proposed = box->GetEditText();
        const std::pair<char, uint8_t> keys[] = {{'J', 0x24}, {'o', 0x18}, {'n', 0x31}, {'a', 0x1E}, {'s', 0x1F}};
        for (const auto& [letter, scan] : keys) {
            TE::PushKey(scan, true);
            TE::PushText(std::string(1, letter));
            TE::PushKey(scan, false);
        }
        player.Frame(1500);
        if (box->GetEditText() != L"Jonas")
            return "the box reads \"" + Kestrix::ToNarrow(box->GetEditText()) + "\" over \"" +
                   Kestrix::ToNarrow(proposed) + "\"";
        for (int i = 0; i < 5; ++i) {
            TE::PushKey(kBackspaceKey, true);
            TE::PushKey(kBackspaceKey, false);
        }
        player.Frame(1500);
        if (!box->GetEditText().empty()) return "Backspace left \"" + Kestrix::ToNarrow(box->GetEditText()) + "\"";
        return std::string();
    });
}

Step MusicSliderDragged() {
    return Check("the music slider dragged and stepped sets the music's volume", [](Player& player) {
        std::string why = ClickShown(player, Menu(player), kControls + "button_options");
        if (!why.empty()) return why;
        const std::string path = "window_options/controls/slider_music";
        Kestrix::GUIWindow* thumb = Window(Menu(player), path + "/thumb");
        Kestrix::GUIWindow* slider = Window(Menu(player), path);
        Kestrix::GUIWindow* more = Window(Menu(player), path + "/more");
        if (!thumb || !slider || !more) return std::string("no music slider with its step buttons");
        const float before = MusicVolume(player);
        const Vector2 to(slider->GetAbsolutePosition().x + slider->GetSize().x * 0.25f, Player::Centre(*thumb).y);
        why = DragMusicSlider(player, Menu(player), 0.25f);
        if (!why.empty()) return why;
        const float dragged = MusicVolume(player);
        const float knob = Player::Centre(*thumb).x;
        // A click on the step button beside the track moves it by a step.
        player.Click(Player::Centre(*more));
        player.Frames(3);
        const float stepped = MusicVolume(player);
        why = ClickShown(player, Menu(player), "window_options/controls/button_0");
        if (!why.empty()) return why;
        if (std::fabs(dragged - before) < 0.2f || std::fabs(knob - to.x) > 3.0f)
            return "dragged, the music's volume went from " + std::to_string(before) + " to " + std::to_string(dragged) +
                   " and its knob to x " + std::to_string(knob);
        if (stepped < dragged + 0.02f || stepped > dragged + 0.05f)
            return "stepped, the music's volume went from " + std::to_string(dragged) + " to " + std::to_string(stepped);
        return std::string();
    });
}

// The volumes the options file holds at the start, one per slider, and

Step SlidersShowTheStoredVolumes() {
    return Check("each slider's knob stands at its stored volume", [](Player& player) {
        std::string why = ClickShown(player, Menu(player), kControls + "button_options");
        if (!why.empty()) return why;
        std::string faults;
        for (const StoredVolume& stored : kStoredVolumes) {
            const std::string path = std::string("window_options/controls/") + stored.slider;
            Kestrix::GUIWindow* slider = Window(Menu(player), path);
            Kestrix::GUIWindow* thumb = Window(Menu(player), path + "/thumb");
            if (!slider || !thumb) return "no " + path;
            if (!player.FramesUntil([&] { return FullyShown(thumb); }, kWait)) return path + "'s knob is not shown";
            // The knob's centre runs from the track's left end to its right.
            const float travel = slider->GetSize().x - thumb->GetSize().x;
            const float expected = slider->GetAbsolutePosition().x + thumb->GetSize().x * 0.5f + stored.volume * travel;
            const float shown = Player::Centre(*thumb).x;
            if (std::fabs(shown - expected) > 2.0f)
                faults += std::string(stored.slider) + "'s knob at x " + std::to_string(shown) + ", not " +
                          std::to_string(expected) + " for " + std::to_string(stored.volume) + "; ";
        }
        why = ClickShown(player, Menu(player), "window_options/controls/button_1");
        return faults.empty() ? why : faults;
    });
}

// The guide opened from the menu, the layer of it at `path` shown whole.
std::string OpenGuide(Player& player, const std::string& path) {
    std::string why = ClickShown(player, Menu(player), kControls + "button_guide");
    if (!why.empty()) return why;
    Kestrix::GUIWindow* shown = Window(Gui(player), path);
    if (!shown || !player.FramesUntil([&] { return FullyShown(shown); }, kWait)) return path + " is not shown";
    return "";
}

// With the guide open, the menu behind it adds nothing to the picture: at
// the centre of each menu button the screen is what it is with the menu's
// window hidden.
Step GuideHidesTheMenu() {
    // Named for the screen it leaves: the menu, the guide closed again.
    return Check("the guide, drawn over every menu button, closed again", [](Player& player) {
        std::string why = OpenGuide(player, "window_strategy");
        if (!why.empty()) return why;
        player.Frames(20);
        Kestrix::GUIWindow* menu = Menu(player)->GetLayer("window_main_menu")->GetWindow();
        std::vector<const Kestrix::GUIWindow*> buttons;
        for (const char* name : {"button_new_game", "button_continue", "button_bonus", "button_options", "button_extras",
                                 "button_guide", "button_credits", "button_more_games", "button_trailer", "button_quit",
                                 "button_profile"})
            if (Kestrix::GUIWindow* button = Window(Menu(player), kControls + name)) buttons.push_back(button);
        if (buttons.size() < 10) return "only " + std::to_string(buttons.size()) + " menu buttons";
        auto screen = [&player] {
            player.Frame();
            return TestSupport::ReadScreenImage(*Kestrix::RenderSystem::Get());
        };
        const TestSupport::Picture over = screen();
        menu->visible = false;
        menu->UpdateVisibility();
        const TestSupport::Picture alone = screen();
        menu->visible = true;
        menu->UpdateVisibility();
        if (over.width == 0 || alone.width != over.width) return std::string("the screen cannot be read");
        std::string faults;
        for (const Kestrix::GUIWindow* button : buttons) {
            const Vector2 centre = Player::Centre(*button);
            const uint32_t x = uint32_t(centre.x / 1024.0f * float(over.width));
            const uint32_t y = uint32_t(centre.y / 768.0f * float(over.height));
            const TestSupport::Rgb a = over.ColorAt(x, y), b = alone.ColorAt(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6)
                faults += "at (" + std::to_string(x) + ", " + std::to_string(y) + ") the menu shows through; ";
        }
        PressEscape(player);
        if (!player.FramesUntil([&] { return player.GameVar("_is_in_strategy_window").empty(); }, kWait))
            faults += "ESCAPE left the guide open";
        return faults;
    });
}

// The guide left open with the pointer on a chapter's button, for the
// screen check to judge: the guide in front of the menu, the button taking
// the pointer alone, its title (dark while hovered) readable on its face.
Step GuideOpenWithAChapterHovered() {
    return Check("the guide open, the pointer on a chapter", [](Player& player) {
        const std::string path = "window_strategy/chapters_menu/button_0";
        std::string why = OpenGuide(player, path);
        if (!why.empty()) return why;
        Kestrix::GUIWindow* chapter = Window(Gui(player), path);
        player.Move(Player::Centre(*chapter));
        player.Frames(5);
        return chapter->hover ? std::string() : std::string("the chapter's button is not under the pointer");
    });
}

Step EscapeClosesTheGuide() {
    return Check("ESCAPE closes the guide", [](Player& player) {
        PressEscape(player);
        return player.FramesUntil([&] { return player.GameVar("_is_in_strategy_window").empty(); }, kWait)
                   ? std::string()
                   : std::string("ESCAPE left the guide open");
    });
}

}  // namespace MenuWindowSteps
