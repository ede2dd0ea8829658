// The extras window's items, the trailer, MORE GAMES, the credits, the
// loading screen and the delete window, read back as pixels.

#include "MenuWindowSteps.h"

namespace MenuWindowSteps {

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

}  // namespace MenuWindowSteps
