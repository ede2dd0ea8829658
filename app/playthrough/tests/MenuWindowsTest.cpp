// The menu's windows as a player meets them, in a 1024 x 768 window whose
// screen is checked after every step: the first start's name window holds
// the menu behind it, ESCAPE closes each window and leaves none of its
// texts drawn, the music slider dragged sets the music's volume; a new game
// begun through the difficulty window reaches the porch, whose level loads
// every picture the HUD asks for (the screen check fails on any error line).
// Read back as pixels: the trailer covers the whole picture, MORE GAMES
// without a browser leaves its notice on the screen, and the loading screen
// alone is seen while the porch loads.

#include "PlaythroughScripts.h"
#include "ScreenCheck.h"

#include "engine/core/StringUtils.h"
#include "engine/graphics/RenderSystem.h"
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
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/engine/ScreenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <sys/stat.h>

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

// The screen as the player sees it now.
TestSupport::Picture Screen() {
    Kestrix::RenderSystem* render = Kestrix::RenderSystem::Get();
    return render ? TestSupport::ReadScreenImage(*render) : TestSupport::Picture();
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
        if (menu.width != 1024 || trailer.width != 1024) return std::string("no screen to read");
        // Above and below the middle of the screen, where a film of another
        // shape would leave the menu seen.
        for (const auto& band : {std::pair<uint32_t, uint32_t>{0, 128}, {640, 768}}) {
            const auto points = Grid(band.first, band.second, [](uint32_t, uint32_t) { return true; });
            const size_t same = Unchanged(menu, trailer, points);
            if (same * 10 > points.size())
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
// on a machine without one: the opener starts and ends with its status 3.
Step MoreGamesWithoutABrowser() {
    return Check("MORE GAMES without a browser tells the player", [](Player& player) {
        TestSupport::TempDir bin;
        bin.Write("xdg-open", "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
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
        return std::string();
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
                withLevel += player.Logic() ? 1 : 0;
                for (const auto& p : points) {
                    const TestSupport::Rgb seen = screen.ColorAt(p.first, p.second);
                    if (!Near(seen, cover, 3)) {
                        fault = "at (" + std::to_string(p.first) + ", " + std::to_string(p.second) +
                                ") the loading screen lets through " + std::to_string(seen.r) + " " +
                                std::to_string(seen.g) + " " + std::to_string(seen.b) +
                                (player.Logic() ? " while the porch is made" : " before the porch is made");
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

class MenuWindows : public PlaythroughFixture {
protected:
    MenuWindows() : PlaythroughFixture(KX_SAMPLE_DATA_ROOT, 1024, 768) {
        afterStep = std::ref(watch);
        expectedComplaints.push_back("GameHandlerMoreGames: could not open");
    }
    ScreenWatch watch;
};

}  // namespace

TEST_F(MenuWindows, OpenAndCloseAsAPlayerExpects) {
    Script script = {PlayLogos(), NewGameBehindTheNameWindow(), Welcome("Tester")};
    for (const MenuWindowCase& c : kWindows) script.push_back(EscapeCloses(c));
    script = Append(script, {MusicSliderDragged(), SecondProfileChosenFromTheList("Tester", "Second"),
                             TrailerCoversThePicture(), MoreGamesWithoutABrowser(), ChooseDifficulty("casual"),
                             LoadingScreenCoversTheMenu(), StartChapter("", "jx_porch"), LeaveToMenu(),
                             QuitProgram()});
    EXPECT_EQ(Run(script, "menu windows"), "");
    EXPECT_EQ(complaints, "");
}
