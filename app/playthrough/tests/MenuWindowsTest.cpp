// The menu's windows as a player meets them, in a 1024 x 768 window whose
// screen is checked after every step (each open window in front of what it
// covers and alone taking the pointer there, every text readable): the
// first start's name window holds the menu behind it, ESCAPE closes each
// window and leaves none of its texts drawn, the sliders' knobs stand at the
// volumes the options file holds, the guide hides every menu button, the
// music slider dragged sets the music's volume, with a sound device and
// without; a new game begun through the difficulty window reaches the
// porch, whose level loads every picture the HUD asks for (the screen check
// fails on any error line).
// The name window takes every key typed before a slow frame, in order.
// Each item of the extras window leaves something new on screen, and both
// extra boards lie whole inside the window, clear of its other controls.
// There ESCAPE opens the in-level menu in front of the place and of a
// close-up, the level behind it takes no click, its volumes hold after OK
// and come back after Cancel, and its button leads back to the main menu.
// Read back as pixels: the trailer covers the whole picture, MORE GAMES
// without a browser leaves its notice on the screen, and the loading screen
// alone is seen while the porch loads.
// The credits from the menu roll on a screen of their own and give the
// menu back.
// On the way every screen of the menu is photographed for the screenshot
// sheet: each window open, each face of the guide, each item of the extras,
// the trailer and the credits.

#include "CreditsScreen.h"
#include "PlaythroughScripts.h"
#include "ScreenCheck.h"

#include "engine/core/StringUtils.h"
#include "engine/core/math/BoundingBox.h"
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
#include "game/shell/handlers/GameHandlerGameStrategy.h"
#include "gametools/SoundLibrary.h"
#include "gametools/SoundLibraryGroup.h"
#include "game/hud/UI.h"
#include "game/logic/GameLogic.h"
#include "questengine/locations/TravelMap.h"
#include "platform/window/TestEvents.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/engine/ScreenImage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>
#include <sys/stat.h>

using namespace PlaythroughTests;
using Kestrix::Vector2;
namespace TE = Platform::TestEvents;

namespace {

constexpr int kWait = 300;
constexpr uint8_t kEscapeKey = 0x01;
constexpr uint8_t kBackspaceKey = 0x0E;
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

// The screen as the player sees it now.
TestSupport::Picture Screen() {
    Kestrix::RenderSystem* render = Kestrix::RenderSystem::Get();
    return render ? TestSupport::ReadScreenImage(*render) : TestSupport::Picture();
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
// where each slider's knob must stand for it.
struct StoredVolume {
    const char* variable;
    const char* slider;
    float volume;
};
const StoredVolume kStoredVolumes[] = {
    {"g_music_volume", "slider_music", 0.7f},
    {"g_environment_volume", "slider_environment", 0.35f},
    {"g_sound_volume", "slider_sound", 1.0f},
    {"g_voice_volume", "slider_voice", 0.0f},
};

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

// The extras window's items, by their buttons under "window_extras/", and
// their names on the screenshot sheet.
struct ExtrasItem {
    const char* button;
    const char* name;
};
const ExtrasItem kExtrasItems[] = {{"concepts/save_1", "concept-1"},
                                   {"concepts/save_2", "concept-2"},
                                   {"wallpapers/set_1", "wallpaper"},
                                   {"screensaver/set_1", "screensaver"},
                                   {"window_music/save", "save-music"},
                                   {"window_game_mahjong/board_1", "board-1"},
                                   {"window_game_mahjong/board_2", "board-2"}};
// The music player's tracks: a click plays one, which only its row shows.
constexpr int kExtrasTracks = 3;
const std::string kExtras = "window_extras/";

bool Overlap(const ScreenBox& a, const ScreenBox& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// Pixels of two pictures of the screen that differ, outside the `skip` boxes.
size_t ChangedPixels(const TestSupport::Picture& before, const TestSupport::Picture& after,
                     const std::vector<ScreenBox>& skip) {
    size_t changed = 0;
    for (uint32_t y = 0; y < before.height && y < after.height; ++y)
        for (uint32_t x = 0; x < before.width && x < after.width; ++x) {
            if (std::any_of(skip.begin(), skip.end(), [x, y](const ScreenBox& box) {
                    return float(x) >= box.left && float(x) < box.right && float(y) >= box.bottom && float(y) < box.top;
                }))
                continue;
            const TestSupport::Rgb a = before.ColorAt(x, y), b = after.ColorAt(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) ++changed;
        }
    return changed;
}

// Drawn pictures under `window`, its own included.
void DrawnUnder(const Kestrix::GUIWindow* window, std::vector<const Kestrix::GUIWindow*>& out) {
    if (!window->effectiveVisible || window->GetEffectiveAlpha() <= 0.01f) return;
    if (window->GetModel()) out.push_back(window);
    for (const Kestrix::GUIWindow* child : window->GetChildren()) DrawnUnder(child, out);
}

// The open board's pictures lie inside the window and over none of its
// other controls; empty when they do.
std::string BoardInsideTheWindow(Player& player) {
    SceneTools::ScenePlayer* menu = Menu(player);
    const Kestrix::GUIWindow* board = Window(menu, kExtras + "window_game_mahjong/mahjong_layer");
    if (!board) return "no board layer";
    std::vector<const Kestrix::GUIWindow*> tiles;
    DrawnUnder(board, tiles);
    if (tiles.size() < 8) return "the board shows " + std::to_string(tiles.size()) + " pictures";
    const Kestrix::GUIWindow* panel = Window(menu, kExtras + "background");
    if (!panel) return "no panel";
    const ScreenBox frame = BoxOf(*panel);
    std::vector<std::pair<std::string, ScreenBox>> controls;
    for (const auto& layer : menu->GetLayerContainer()->GetLayers()) {
        const std::string& path = layer->GetPath();
        // The concept picture's place is the board's too: one shows at a time.
        if (path.rfind(kExtras, 0) != 0 || path == kExtras + "background" || path == kExtras + "concept_view" ||
            path.find("mahjong_layer") != std::string::npos)
            continue;
        const Kestrix::GUIWindow* window = layer->GetWindow();
        if (window && window->effectiveVisible && window->GetSize().x > 0.0f && window->GetSize().y > 0.0f)
            controls.emplace_back(path, BoxOf(*window));
    }
    for (const Kestrix::GUIWindow* tile : tiles) {
        const ScreenBox box = BoxOf(*tile);
        if (box.left < frame.left || box.bottom < frame.bottom || box.right > frame.right || box.top > frame.top)
            return "a board picture at (" + std::to_string(int(box.left)) + ", " + std::to_string(int(box.bottom)) +
                   ") reaches out of the window";
        for (const auto& [path, control] : controls)
            if (Overlap(box, control))
                return "a board picture at (" + std::to_string(int(box.left)) + ", " +
                       std::to_string(int(box.bottom)) + ") lies over " + path;
    }
    return "";
}

Step ExtrasItemsShowSomething() {
    return Check("each extras item leaves something new on screen, photographed", [](Player& player) {
        std::string why = ClickShown(player, Menu(player), kControls + "button_extras");
        if (!why.empty()) return why;
        Kestrix::GUIWindow* window = Window(Menu(player), "window_extras");
        if (!player.FramesUntil([&] { return player.GameVar("_is_in_extras_window") == "1" && FullyShown(window); },
                                kWait))
            return std::string("the extras window did not open");
        // The pointer rests where no control of the window lies, so that no
        // hovered face is taken for a result.
        const Vector2 rest(1010.0f, 10.0f);
        for (const ExtrasItem& extra : kExtrasItems) {
            const std::string item = extra.button;
            Kestrix::GUIWindow* button = Window(Menu(player), kExtras + item);
            if (!button) return kExtras + item + " is missing";
            player.Move(rest);
            player.Frames(5);
            const TestSupport::Picture before = TestSupport::ReadScreenImage(*Kestrix::RenderSystem::Get());
            why = ClickShown(player, Menu(player), kExtras + item);
            if (!why.empty()) return why;
            player.Move(rest);
            player.Frames(30);
            const TestSupport::Picture after = TestSupport::ReadScreenImage(*Kestrix::RenderSystem::Get());
            // Not the clicked button's face, nor the music player's rows,
            // whose colours follow the track that plays.
            std::vector<ScreenBox> skip = {BoxOf(*button)};
            for (int n = 0; Window(Menu(player), kExtras + "window_music/tracks/button_track_" + std::to_string(n)); ++n)
                skip.push_back(BoxOf(*Window(Menu(player), kExtras + "window_music/tracks/button_track_" + std::to_string(n))));
            player.Photograph(std::string("extras-") + extra.name);
            const size_t changed = ChangedPixels(before, after, skip);
            if (changed < 400) return item + " changed " + std::to_string(changed) + " pixels";
            if (item.find("board_") != std::string::npos) {
                why = BoardInsideTheWindow(player);
                if (!why.empty()) return item + ": " + why;
            }
        }
        for (int track = 0; track < kExtrasTracks; ++track) {
            why = ClickShown(player, Menu(player), kExtras + "window_music/tracks/button_track_" + std::to_string(track));
            if (!why.empty()) return why;
            player.Frames(15);
            player.Photograph("extras-track-" + std::to_string(track + 1));
        }
        PressEscape(player);
        if (!player.FramesUntil([&] { return player.GameVar("_is_in_extras_window").empty(); }, kWait))
            return std::string("ESCAPE left the extras open");
        return std::string();
    });
}

bool Near(const TestSupport::Rgb& a, const TestSupport::Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Every 16th pixel of the rows [bottom, top) (GUI units, y up, of a
// 1024 x 768 screen) that `keep` accepts, as (x, y).
std::vector<std::pair<uint32_t, uint32_t>> Grid(uint32_t bottom, uint32_t top,
                                                const std::function<bool(uint32_t, uint32_t)>& keep) {
    std::vector<std::pair<uint32_t, uint32_t>> points;
    for (uint32_t y = bottom + 8; y < top; y += 16)
        for (uint32_t x = 8; x < 1024; x += 16)
            if (keep(x, y)) points.push_back({x, y});
    return points;
}

// The points of the grid where `after` shows what `before` showed.
size_t Unchanged(const TestSupport::Picture& before, const TestSupport::Picture& after,
                 const std::vector<std::pair<uint32_t, uint32_t>>& points) {
    size_t same = 0;
    for (const auto& p : points)
        same += Near(before.ColorAt(p.first, p.second), after.ColorAt(p.first, p.second), 12) ? 1 : 0;
    return same;
}

Step TrailerCoversThePicture() {
    return Check("the trailer covers the whole picture", [](Player& player) {
        Kestrix::GUIWindow* button = Window(Menu(player), kControls + "button_trailer");
        if (!button || !player.FramesUntil([&] { return FullyShown(button); }, kWait))
            return std::string("no trailer button shown");
        const TestSupport::Picture menu = Screen();
        player.Click(Player::Centre(*button));
        if (!player.FramesUntil([&] { return player.GameVar("_fullscreen_video_state") == "playing"; }, kWait))
            return std::string("the trailer did not play");
        player.Frames(20);  // its fade-in, half a second
        const TestSupport::Picture trailer = Screen();
        player.Photograph("menu-trailer");
        if (menu.width != 1024 || trailer.width != 1024) return std::string("no screen to read");
        // Above and below the middle of the screen, where a film of another
        // shape would leave the menu seen: all of it, where the film's dark
        // sky meets the menu's dark picture only here and there.
        for (const auto& band : {std::pair<uint32_t, uint32_t>{0, 128}, {640, 768}}) {
            const auto points = Grid(band.first, band.second, [](uint32_t, uint32_t) { return true; });
            const size_t same = Unchanged(menu, trailer, points);
            if (same * 2 > points.size())
                return "the menu is still seen at " + std::to_string(same) + " of " + std::to_string(points.size()) +
                       " points of the rows " + std::to_string(band.first) + " to " + std::to_string(band.second);
        }
        PressEscape(player);
        if (!player.FramesUntil([&] { return player.GameVar("_menu_trailer").empty(); }, kWait))
            return std::string("ESCAPE did not end the trailer");
        return std::string();
    });
}

// MORE GAMES where the desktop's opener finds no browser, as xdg-open does
// on a machine without one: the opener starts, looks for four seconds, as
// on a busy desktop, and ends with its status 3.
Step MoreGamesWithoutABrowser() {
    return Check("MORE GAMES without a browser tells the player", [](Player& player) {
        TestSupport::TempDir bin;
        bin.Write("xdg-open",
                  "#!/bin/sh\nsleep 4\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
        if (::chmod(bin.File("xdg-open").c_str(), 0755) != 0) return std::string("no opener written");
        const char* was = std::getenv("PATH");
        const std::string path = was ? was : "";
        ::setenv("PATH", (bin.Path() + ":" + path).c_str(), 1);
        struct Restore {
            std::string path;
            ~Restore() { ::setenv("PATH", path.c_str(), 1); }
        } restore{path};
        Kestrix::GUIWindow* button = Window(Menu(player), kControls + "button_more_games");
        Kestrix::GUIWindow* notice = Window(Menu(player), "more_games_notice");
        if (!button || !notice) return std::string("no MORE GAMES button or notice");
        if (!player.FramesUntil([&] { return FullyShown(button); }, kWait)) return std::string("no button shown");
        const TestSupport::Picture before = Screen();
        player.Click(Player::Centre(*button));
        // The opener takes its time on the wall clock, not the game's: the
        // wait ends when it has failed, long before the deadline, which
        // is there for a machine busy with other work.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (player.GameVar("_open_game_site_failed").empty() && std::chrono::steady_clock::now() < deadline) {
            player.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!player.FramesUntil([&] { return FullyShown(notice); }, kWait))
            return std::string("no notice shown after MORE GAMES found no browser");
        const TestSupport::Picture after = Screen();
        const Kestrix::Vector2 at = notice->GetAbsolutePosition();
        const Kestrix::Vector2 size = notice->GetSize();
        size_t changed = 0;
        for (uint32_t y = uint32_t(at.y); y < uint32_t(at.y + size.y) && y < after.height; y += 2)
            for (uint32_t x = uint32_t(at.x); x < uint32_t(at.x + size.x) && x < after.width; x += 2)
                changed += Near(before.ColorAt(x, y), after.ColorAt(x, y), 24) ? 0 : 1;
        if (changed < 50) return "the notice changed " + std::to_string(changed) + " pixels of its box";
        // Long enough to be read by a player who waited for the browser.
        for (int i = 0; i < 16; ++i) player.Frame(500);
        if (!FullyShown(notice)) return std::string("the notice was gone within eight seconds");
        return std::string();
    });
}

// A notice read before a level is not shown again when the menu comes back.
Step NoticeGoneAfterALevel() {
    return Check("the MORE GAMES notice gone after a level", [](Player& player) {
        Kestrix::GUIWindow* button = Window(Menu(player), kControls + "button_more_games");
        Kestrix::GUIWindow* notice = Window(Menu(player), "more_games_notice");
        if (!button || !notice) return std::string("no MORE GAMES button or notice");
        if (!player.FramesUntil([&] { return FullyShown(button); }, kWait)) return std::string("no button shown");
        player.Frames(5);
        if (notice->effectiveVisible && notice->GetEffectiveAlpha() > 0.0f)
            return std::string("the notice from before the level is shown again");
        return std::string();
    });
}

// Back from a level, the menu's title comes in whole: its letters in their
// own pale gold, not greyed by a fade left half-way.
Step TitleWholeAfterALevel() {
    return Check("the menu's title whole after a level", [](Player& player) {
        Kestrix::GUIWindow* title = Window(Menu(player), "title");
        if (!title) return std::string("no title");
        if (!player.FramesUntil([&] { return FullyShown(title); }, kWait)) return std::string("the title is not shown whole");
        player.Frames(5);
        const TestSupport::Picture screen = Screen();
        if (screen.width != 1024) return std::string("no screen to read");
        TestSupport::Rgb brightest{0, 0, 0};
        for (uint32_t y = 560; y < 688; y += 2)
            for (uint32_t x = 432; x < 944; x += 2) {
                const TestSupport::Rgb c = screen.ColorAt(x, y);
                if (c.r + c.g + c.b > brightest.r + brightest.g + brightest.b) brightest = c;
            }
        if (brightest.r + brightest.g + brightest.b < 3 * 200 || brightest.r <= brightest.b + 30)
            return "the title's brightest letter pixel is " + std::to_string(brightest.r) + " " +
                   std::to_string(brightest.g) + " " + std::to_string(brightest.b);
        return std::string();
    });
}

// ESCAPE ends the credits from the menu, as the end of their roll does.
Step EscapeEndsTheCredits() {
    return Check("ESCAPE ends the menu's credits", [](Player& player) {
        std::string why = ClickShown(player, Menu(player), kControls + "button_credits");
        if (!why.empty()) return why;
        Kestrix::GUIWindow* cover = Window(Gui(player), "credits_cover");
        if (!cover) return std::string("no credits cover");
        if (!player.FramesUntil([&] { return FullyShown(cover); }, kWait)) return std::string("the credits did not open");
        player.Frames(30);
        PressEscape(player);
        if (!player.FramesUntil([&] { return player.GameVar("_is_in_credits_wnd").empty(); }, 10))
            return std::string("ESCAPE left the credits rolling");
        if (!player.FramesUntil([&] { return !cover->effectiveVisible || cover->GetEffectiveAlpha() < 0.01f; }, 60))
            return std::string("the credits' cover stayed");
        return std::string();
    });
}

// Without a sound device the extras' music window lists no track (its
// buttons disabled, no title drawn), and "Save music", with nothing
// playing, saves nothing and says nothing.
Step ExtrasMusicWithoutASoundDevice() {
    return Check("the extras' music without a sound device", [](Player& player) {
        std::string why = OpenFromMenu(player, "button_extras", "_is_in_extras_window", "1");
        if (!why.empty()) return why;
        player.Frames(15);
        const std::string track = "window_extras/window_music/tracks/button_track_0";
        Kestrix::GUIWindow* button = Window(Menu(player), track);
        Kestrix::GUIWindow* title = Window(Menu(player), track + "/text");
        if (!button || !title) return std::string("no first track");
        if (button->effectiveEnabled) return std::string("the first track's button is enabled");
        if (!TextsOf(title).empty()) return std::string("the first track's title is drawn");
        why = ClickShown(player, Menu(player), "window_extras/window_music/save");
        if (!why.empty()) return why;
        player.Frames(5);
        Kestrix::GUIWindow* notice = Window(Menu(player), "window_extras/notice");
        if (notice && !TextsOf(notice).empty()) return std::string("\"Save music\" told of a save");
        return EscapeLeaves(player, "_is_in_extras_window", "the extras");
    });
}

// From the difficulty chosen until the porch runs: once the loading screen
// is shown whole, it alone is seen, but for its label and the pointer,
// while the menu is still up and the porch's level is made behind it.
Step LoadingScreenCoversTheMenu() {
    return Check("the loading screen alone is seen while the porch loads", [](Player& player) {
        const TestSupport::Rgb cover{8, 10, 26};
        const Kestrix::Vector2 pointer(1000.0f, 20.0f);
        player.Move(pointer);
        const auto points = Grid(0, 768, [](uint32_t x, uint32_t y) {
            const bool label = x >= 376 && x < 648 && y >= 352 && y < 416;
            const bool cursor = x >= 960 && y < 90;
            return !label && !cursor;
        });
        Kestrix::GUIWindow* loading = Window(Gui(player), "window_loading");
        if (!loading) return std::string("no loading screen");
        int checked = 0;
        int withLevel = 0;
        std::string fault;
        const bool started = player.FramesUntil(
            [&] {
                if (player.GameVar("_engine_game_logic_state") == "game") return true;
                if (!fault.empty() || !FullyShown(loading)) return false;
                const TestSupport::Picture screen = Screen();
                ++checked;
                withLevel += player.MadeLogic() ? 1 : 0;
                for (const auto& p : points) {
                    const TestSupport::Rgb seen = screen.ColorAt(p.first, p.second);
                    if (!Near(seen, cover, 3)) {
                        fault = "at (" + std::to_string(p.first) + ", " + std::to_string(p.second) +
                                ") the loading screen lets through " + std::to_string(seen.r) + " " +
                                std::to_string(seen.g) + " " + std::to_string(seen.b) +
                                (player.MadeLogic() ? " while the porch is made" : " before the porch is made");
                        break;
                    }
                }
                return false;
            },
            3000);
        if (!fault.empty()) return fault;
        if (!started) return std::string("the porch did not start");
        if (checked == 0 || withLevel == 0)
            return "the loading screen was shown whole in " + std::to_string(checked) + " frames, " +
                   std::to_string(withLevel) + " of them with the porch's level made";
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

// What the menu's buttons ask for: none of it may follow the second press
// of a double click whose first closed a window or opened one.
const char* const kMenuRequests[] = {"_engine_game_exit", "_is_in_credits_wnd", "_open_game_site",
                                     "_is_in_extras_window", "_is_in_strategy_window", "_menu_difficulty_window",
                                     "_menu_trailer", "_continue_game", "_continue_bonus_game",
                                     "_engine_track_main_menu_options", "_engine_track_profiles"};

// The menu gives its buttons back to the pointer.
bool MenuTakesThePointer(Player& player) {
    const Kestrix::GUIWindow* button = Window(Menu(player), kControls + "button_quit");
    return button && button->effectiveVisible && button->effectiveEnabled;
}

// A double click in the middle of a shown button: its second press comes as
// soon as `ready` holds (what the first click opened or gave back takes the
// pointer), within a double click's time. The menu's requests other than
// `expected` that changed, named; empty when none did.
std::string DoubleClick(Player& player, const std::string& path, const std::function<bool()>& ready,
                        const std::vector<std::string>& expected) {
    Kestrix::GUIWindow* button = Window(Menu(player), path);
    if (!button) return "no layer " + path;
    if (!player.FramesUntil([&] { return FullyShown(button) && button->effectiveEnabled; }, kWait))
        return path + " is not shown";
    std::vector<std::pair<std::string, std::string>> before;
    for (const char* name : kMenuRequests) before.emplace_back(name, player.GameVar(name));
    const Vector2 at = Player::Centre(*button);
    player.Click(at);
    for (int frame = 0; frame < 8 && !ready(); ++frame) player.Frame();
    player.Button(at, true);
    player.Frame();
    player.Button(at, false);
    player.Frames(10);
    if (player.GetGame()->GetEngine()->IsExitRequested()) return "the second press ended the game";
    std::string changed;
    for (const auto& [name, value] : before)
        if (player.GameVar(name) != value && std::find(expected.begin(), expected.end(), name) == expected.end())
            changed += (changed.empty() ? "" : ", ") + name;
    return changed.empty() ? "" : "the second press reached the menu: " + changed + " changed";
}

Step DoubleClickOnTheOptionsCancel() {
    return Check("a double click on the options' Cancel closes them and reaches nothing else", [](Player& player) {
        std::string why = OpenFromMenu(player, "button_options", "_engine_track_main_menu_options", "track");
        if (why.empty())
            why = DoubleClick(player, "window_options/controls/button_1", [&player] { return MenuTakesThePointer(player); },
                              {"_engine_track_main_menu_options"});
        if (!why.empty()) return why;
        return player.GameVar("_engine_track_main_menu_options").empty() ? std::string()
                                                                          : std::string("the options stayed open");
    });
}

// NEW GAME's second press lands on the difficulty window it opened, on none
// of its choices; that window's Cancel, double clicked, gives the menu back
// untouched.
Step DoubleClickOnNewGameThenOnCancel() {
    return Check("a double click on NEW GAME chooses no difficulty, one on its Cancel reaches no menu button",
                 [](Player& player) {
        Kestrix::GUIWindow* window = Window(Menu(player), "window_difficulty");
        std::string why = DoubleClick(player, kControls + "button_new_game", [&] { return FullyShown(window); },
                                      {"_menu_difficulty_window"});
        if (!why.empty()) return why;
        if (player.GameVar("_menu_difficulty_window") != "1") return std::string("the difficulty window closed");
        if (!player.GameVar("_difficulty_level_save_state_pls").empty() || !player.GameVar("_start_new_game").empty())
            return std::string("the second press chose a difficulty");
        why = DoubleClick(player, "window_difficulty/controls/button_cancel",
                          [&player] { return MenuTakesThePointer(player); }, {"_menu_difficulty_window"});
        if (!why.empty()) return why;
        return player.GameVar("_menu_difficulty_window").empty() ? std::string()
                                                                 : std::string("Cancel left the window open");
    });
}

// The credits from the menu end at a click; not at the second press of the
// double click that opened them.
Step DoubleClickOnCredits() {
    return Check("a double click on CREDITS leaves the credits rolling", [](Player& player) {
        std::string why = DoubleClick(player, kControls + "button_credits",
                                      [&player] { return player.GameVar("_is_in_credits_wnd") == "1"; },
                                      {"_is_in_credits_wnd"});
        if (!why.empty()) return why;
        if (player.GameVar("_is_in_credits_wnd") != "1") return std::string("the second press ended the credits");
        PressEscape(player);
        if (!player.FramesUntil([&] { return MenuTakesThePointer(player); }, kWait))
            return std::string("ESCAPE did not give the menu back");
        return std::string();
    });
}

// The trailer ends at a click; not at the second press of the double click
// that started it.
Step DoubleClickOnTrailer() {
    return Check("a double click on TRAILER leaves the trailer playing", [](Player& player) {
        std::string why = DoubleClick(player, kControls + "button_trailer",
                                      [&player] { return player.GameVar("_menu_trailer") == "1"; }, {"_menu_trailer"});
        if (!why.empty()) return why;
        if (player.GameVar("_menu_trailer") != "1" || player.GameVar("_fullscreen_video_state") != "playing")
            return std::string("the second press ended the trailer");
        PressEscape(player);
        if (!player.FramesUntil([&] { return player.GameVar("_menu_trailer").empty(); }, kWait))
            return std::string("ESCAPE did not end the trailer");
        if (!player.FramesUntil([&] { return MenuTakesThePointer(player); }, kWait))
            return std::string("the menu did not come back after the trailer");
        return std::string();
    });
}

// A quick double click on OPTIONS opens the options; ESCAPE closes them with
// the pointer still resting on OPTIONS, and they stay closed: the second
// press left no push on OPTIONS for the menu's return to complete.
Step DoubleClickOnOptionsThenEscape() {
    return Check("a double click on OPTIONS, then ESCAPE, leaves the options closed", [](Player& player) {
        std::string why = DoubleClick(player, kControls + "button_options", [] { return true; },
                                      {"_engine_track_main_menu_options"});
        if (!why.empty()) return why;
        Kestrix::GUIWindow* window = Window(Menu(player), "window_options");
        if (!player.FramesUntil([&] { return FullyShown(window); }, kWait)) return std::string("the options did not open");
        PressEscape(player);
        player.Frames(20);
        if (!player.GameVar("_engine_track_main_menu_options").empty())
            return std::string("the options opened again");
        return std::string();
    });
}

Step DoubleClickOnTheDeleteWindowsDelete() {
    return Check("a double click on the delete window's Delete deletes and reaches nothing else", [](Player& player) {
        std::string why = OpenProfileList(player);
        if (why.empty()) why = ClickShown(player, Menu(player), "window_profiles/controls/button_2");
        if (!why.empty()) return why;
        if (!player.FramesUntil([&] { return player.GameVar("_engine_track_delete_profile") == "track"; }, kWait))
            return std::string("the delete window did not open");
        const size_t before = player.GetTheGame()->GetProfileManager()->GetProfiles().size();
        why = DoubleClick(player, "window_delete_profile/controls/button_0",
                          [&player] { return MenuTakesThePointer(player); }, {});
        if (!why.empty()) return why;
        if (!player.GameVar("_engine_track_delete_profile").empty()) return std::string("the delete window stayed open");
        if (player.GetTheGame()->GetProfileManager()->GetProfiles().size() + 1 != before)
            return std::string("Delete did not delete the visitor");
        return std::string();
    });
}

// Frames for a face of a window to fade in.
constexpr int kFade = 15;

// A page of the guide as shown: numbered through the whole guide, its text
// filling at least half its label's width or height.
std::string GuidePageFaults(Player& player, size_t page) {
    const std::string inner = "window_strategy/inner_menu/";
    auto* number = dynamic_cast<Kestrix::GUITextLabel*>(Window(Gui(player), inner + "pages/text"));
    if (!number) return "no page number";
    if (Kestrix::ToNarrow(number->GetText()) != std::to_string(page))
        return "the page is numbered " + Kestrix::ToNarrow(number->GetText());
    for (const char* name : {"common_text", "common_text_full"}) {
        auto* text = dynamic_cast<Kestrix::GUITextLabel*>(Window(Gui(player), inner + name));
        if (!text || !text->effectiveVisible) continue;
        const Kestrix::BoundingBox& letters = text->GetBounds();
        const float width = letters.localMax.x - letters.localMin.x, height = letters.localMax.y - letters.localMin.y;
        if (width < text->GetSize().x * 0.5f && height < text->GetSize().y * 0.5f)
            return std::string("its text covers ") + std::to_string(int(width)) + " x " + std::to_string(int(height)) +
                   " of " + name + "'s " + std::to_string(int(text->GetSize().x)) + " x " +
                   std::to_string(int(text->GetSize().y));
        return "";
    }
    return "no text shown";
}

// Each chapter of the guide and each of its pages, turned by its buttons.
Step EveryPageOfTheGuide() {
    return Check("every page of the guide", [](Player& player) {
        std::string why = OpenFromMenu(player, "button_guide", "_is_in_strategy_window", "1");
        if (!why.empty()) return why;
        const std::string guide = "window_strategy/";
        const auto* book = dynamic_cast<const TheGame::GameHandlerGameStrategy*>(
            player.GetTheGame()->GetHandlers()[GameFramework::HandlerGameStrategy].get());
        if (!book || book->GetChapters().size() < 2) return std::string("the guide has not two chapters");
        // The book's pages before each chapter's first.
        const size_t before[] = {0, book->GetChapters()[0]->pages.size()};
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
                why = GuidePageFaults(player, before[chapter - 1] + static_cast<size_t>(page));
                if (!why.empty()) return "chapter " + std::to_string(chapter) + ", page " + std::to_string(page) + ": " + why;
            }
            why = ClickShown(player, Gui(player), guide + "button_back");
            if (!why.empty()) return why;
        }
        return EscapeLeaves(player, "_is_in_strategy_window", "the guide");
    });
}

class MenuWindows : public PlaythroughFixture {
protected:
    MenuWindows() : PlaythroughFixture(KX_SAMPLE_DATA_ROOT, 1024, 768) {
        afterStep = std::ref(watch);
        watch.contrast = true;
        const std::string options = "data/Tovrin/Quorvane/Quorvane.ini";
        std::string text = TestSupport::ReadFile(home.File(options));
        for (const StoredVolume& stored : kStoredVolumes)
            text += std::string(stored.variable) + " " + std::to_string(stored.volume) + "\n";
        home.Write(options, text);
        expectedComplaints.push_back("GameHandlerMoreGames: could not open");
        photograph = [this](Player&, const std::string& name) { watch.Photograph(name); };
    }
    ScreenWatch watch;
};

}  // namespace

TEST_F(MenuWindows, OpenAndCloseAsAPlayerExpects) {
    Script script = {PlayLogos(), NewGameBehindTheNameWindow(), KeysBeforeASlowFrameReachTheNameBox(),
                     Welcome("Tester"), RollMenuCredits(), EscapeEndsTheCredits()};
    for (const MenuWindowCase& c : kWindows) script.push_back(EscapeCloses(c));
    script = Append(script, {ExtrasItemsShowSomething(), SlidersShowTheStoredVolumes(), GuideHidesTheMenu(),
                             GuideOpenWithAChapterHovered(), EscapeClosesTheGuide(), MusicSliderDragged(),
                             SecondProfileChosenFromTheList("Tester", "Second"), DeleteWindowCancelled(),
                             EveryPageOfTheGuide(), TrailerCoversThePicture(),
                             MoreGamesWithoutABrowser(), ChooseDifficulty("casual"), LoadingScreenCoversTheMenu(),
                             StartChapter("", "jx_porch"), LevelMenuInThePlace(), LevelMenuVolumes(),
                             OpenCloseUp("open_mailbox", "jx_porch_sub_mailbox"),
                             LevelMenuInACloseUp("jx_porch_sub_mailbox"), CloseCloseUp(), LeaveToMenu(),
                             NoticeGoneAfterALevel(), TitleWholeAfterALevel(), QuitProgram()});
    EXPECT_EQ(Run(script, "menu windows"), "");
    EXPECT_EQ(complaints, "");
    // The screenshot sheet's screens of the menu, each photographed.
    EXPECT_EQ(Unphotographed(watch.photographs, MenuSheet()), "");
}

// A double click on a button that closes its window, or on one of the
// menu that opens a window, does its work there: its second press, which the
// GUI takes as a press of its own, finds no button of the menu under a
// window's button, nor one of a window under a menu's.
TEST_F(MenuWindows, ADoubleClickThatClosesOrOpensAWindowEndsThere) {
    const Script script = {PlayLogos(), Welcome("Tester"), DoubleClickOnTheOptionsCancel(),
                           DoubleClickOnNewGameThenOnCancel(), DoubleClickOnOptionsThenEscape(), DoubleClickOnCredits(),
                           DoubleClickOnTrailer(),
                           SecondProfileChosenFromTheList("Tester", "Second"),
                           DoubleClickOnTheDeleteWindowsDelete(), QuitProgram()};
    EXPECT_EQ(Run(script, "double clicks"), "");
    EXPECT_EQ(complaints, "");
}

// The options without a sound device: the game runs silent, and the
// sliders still show the stored volumes and keep what a drag sets.
TEST_F(MenuWindows, SlidersWorkWithoutASoundDevice) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string was = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "kx-no-sound-device", 1);
    const std::string silent = "Failed to create a device";
    watch.expectedLog = {silent};
    expectedComplaints.push_back(silent);
    const Script script = {PlayLogos(), Welcome("Tester"), SlidersShowTheStoredVolumes(), MusicSliderDragged(),
                           ExtrasMusicWithoutASoundDevice(), QuitProgram()};
    const std::string failure = Run(script, "menu windows without sound");
    if (driver) setenv("SDL_AUDIODRIVER", was.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(failure, "");
    EXPECT_EQ(complaints, "");
}
