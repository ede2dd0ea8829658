// Double clicks on buttons that close or open a window, and every page of
// the guide.

#include "MenuWindowSteps.h"

namespace MenuWindowSteps {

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

}  // namespace MenuWindowSteps
