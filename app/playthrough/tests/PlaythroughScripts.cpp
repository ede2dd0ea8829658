#include "PlaythroughScripts.h"

#include "ScreenCheck.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Model.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/CommentBox.h"
#include "game/hud/HintRunes.h"
#include "game/hud/MiniGameDescription.h"
#include "game/hud/UI.h"
#include "game/inventory/GiveItemPopUpWindow.h"
#include "game/inventory/Inventory.h"
#include "game/logic/GameLogic.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/Game.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/Profile.h"
#include "game/shell/VideoManager.h"
#include "gametools/VideoPlayer.h"
#include "platform/system/System.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/engine/ScreenImage.h"
#include "engine/graphics/RenderSystem.h"
#include "questengine/hints/HintResult.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/progress/Achievement.h"
#include "questengine/progress/AchievementManager.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/animation/SceneCameraAnimation.h"
#include "scenetools/animation/SceneAnimation.h"
#include "scenetools/animation/SceneSubAnimationType.h"
#include "scenetools/kinds/SceneFrameSubAnimation.h"
#include "scenetools/layers/SceneLayer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <utility>

#include <sys/stat.h>
#include <sys/resource.h>

namespace PlaythroughTests {

namespace {

constexpr const char* kCameraPan = "jx_dome/camera_pan";
// The profile's score when each chapter is done along the walk-through:
// the main chapter's fourteen puzzles, the parlour searched, four stars and
// the dome mended; then the bonus chapter's seven puzzles, the glasshouse
// searched, the fifth star and the night flower.
constexpr int32_t kPuzzlePoints = 500;
constexpr int32_t kMainChapterScore = 14 * kPuzzlePoints + 300 + 4 * 250 + 1000;
constexpr int32_t kBothChaptersScore = kMainChapterScore + 7 * kPuzzlePoints + 300 + 250 + 1500;
// The pan's frame when the main chapter's run left the dome; the next
// start's pan goes on from there.
float panFrameAtLeaving = 0.0f;

// Why the level's camera is not part way through the dome's pan ("" when it is).
std::string PanningWhy(Player& player, float& frame) {
    TheGame::GameLogic* logic = player.Logic();
    if (!logic) return "no level";
    const SceneTools::SceneCameraAnimation& pan = LevelSupport::LevelProbe(*logic).CameraAnimation();
    const Kestrix::AnimationControl* control = pan.GetAnimationControl();
    if (pan.GetModelName() != kCameraPan || !control || !pan.GetModel() || !pan.GetModel()->skeleton)
        return "the camera's model is \"" + pan.GetModelName() + "\"";
    frame = control->position;
    if (!control->playing) return "the pan is not playing, at frame " + std::to_string(frame);
    if (!pan.GetCamera() || !pan.GetCamera()->hasViewTransform)
        return "the camera is not moved, at frame " + std::to_string(frame);
    return std::string();
}

// The warning and error lines of the log file a run wrote, from its start
// to its teardown (the log's history in memory lasts a frame only). The
// file sets each message in its kind's colour: warnings grey, errors and
// aborts red.
std::vector<std::string> LoggedComplaints(const std::string& html) {
    static const char* const kColours[] = {"<FONT color=\"#7F7F7F\">", "<FONT color=\"#FF0000\">"};
    std::vector<std::string> lines;
    size_t at = 0;
    while (true) {
        size_t start = std::string::npos, tag = 0;
        for (const char* colour : kColours) {
            const size_t found = html.find(colour, at);
            if (found < start) {
                start = found;
                tag = std::strlen(colour);
            }
        }
        if (start == std::string::npos) break;
        const size_t end = std::min(html.find("</FONT>", start), html.size());
        std::string text = html.substr(start + tag, end - start - tag);
        at = end;
        for (const auto& [escaped, plain] : {std::pair<const char*, const char*>{"<BR>", "\n"}, {"&lt;", "<"},
                                             {"&gt;", ">"}, {"&amp;", "&"}})
            for (size_t found = text.find(escaped); found != std::string::npos;
                 found = text.find(escaped, found + std::strlen(plain)))
                text.replace(found, std::strlen(escaped), plain);
        std::istringstream split(text);
        for (std::string line; std::getline(split, line);)
            if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The log's warnings and errors, but for the lines a run is known to write.
std::string UnexpectedComplaints(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    std::string out;
    for (const std::string& text : lines) {
        bool known = false;
        for (const std::string& line : expected) known = known || text.find(line) != std::string::npos;
        if (!known) out += text + "\n";
    }
    return out;
}

// The menus' windows and when each is open, by the variable that says so
// ("1" or any value).
struct MenuWindow {
    bool inMenu;
    const char* layer;
    const char* variable;
    bool anyValue;
};
const MenuWindow kMenuWindows[] = {
    {true, "window_welcome", "_engine_track_welcome", true},
    {true, "window_create_profile", "_engine_track_new_profile", true},
    {true, "window_delete_profile", "_engine_track_delete_profile", true},
    {true, "window_profiles", "_engine_track_profiles", true},
    {true, "window_options", "_engine_track_main_menu_options", true},
    {true, "window_difficulty", "_menu_difficulty_window", true},
    {true, "window_extras", "_is_in_extras_window", false},
    {false, "window_strategy", "_is_in_strategy_window", false},
    {false, "window_options", "_engine_track_game_logic_menu", true},
    {false, "credits_cover", "_is_in_credits_wnd", true},
    // The roll and its way back to the menu stand on the cover.
    {false, "window_credits", "_is_in_credits_wnd", true},
    {false, "window_credits_close", "_is_in_credits_wnd", true},
};

// Each menu window's layer window and whether it is open now.
struct MenuWindowState {
    const Kestrix::GUIWindow* window;
    const char* layer;
    bool open;
};

std::vector<MenuWindowState> MenuWindowStates(Player& player) {
    std::vector<MenuWindowState> states;
    TheGame::Game* game = player.GetTheGame();
    SceneTools::ScenePlayer* menu = game->GetMainMenu() ? game->GetMainMenu()->GetScene() : nullptr;
    SceneTools::ScenePlayer* gui = game->GetGUI() ? game->GetGUI()->GetScene() : nullptr;
    for (const MenuWindow& window : kMenuWindows) {
        SceneTools::ScenePlayer* scene = window.inMenu ? menu : gui;
        const std::string value = player.GameVar(window.variable);
        const bool open = window.anyValue ? !value.empty() : value == "1";
        SceneTools::SceneLayer* layer = scene ? scene->GetLayer(window.layer) : nullptr;
        if (layer && layer->GetWindow()) states.push_back({layer->GetWindow(), window.layer, open});
    }
    return states;
}

std::vector<OpenWindow> OpenWindows(Player& player) {
    std::vector<OpenWindow> open;
    for (const MenuWindowState& state : MenuWindowStates(player))
        if (state.open) open.push_back({state.window, state.layer});
    return open;
}

std::vector<const Kestrix::GUIWindow*> ClosedWindows(Player& player) {
    std::vector<const Kestrix::GUIWindow*> closed;
    for (const MenuWindowState& state : MenuWindowStates(player))
        if (!state.open) closed.push_back(state.window);
    return closed;
}

// The texts drawn now that a player can see: the inventory bar's go with it
// while it slides below the screen's edge or stays put away there (under a
// puzzle's description); an open close-up's frame, an opaque panel over the
// place and the HUD, hides what lies under it (a plate the HUD still shows,
// say).
std::vector<ScreenText> SeenTexts(Player& player) {
    std::vector<ScreenText> texts = VisibleTexts();
    TheGame::Inventory* bar = player.Bar();
    if (bar && bar->GetShowAmount() < 1.0f && bar->GetScene()) {
        const Kestrix::GUIWindow* root = bar->GetScene()->GetRootWindow();
        texts.erase(std::remove_if(texts.begin(), texts.end(),
                                   [root](const ScreenText& text) {
                                       return std::find(text.windows.begin(), text.windows.end(), root) !=
                                              text.windows.end();
                                   }),
                    texts.end());
    }
    TheGame::GameLogic* logic = player.Logic();
    const QuestEngine::Subscreen* open = logic ? player.Probe(*logic).CloseUps().GetCurrent() : nullptr;
    SceneTools::SceneLayer* frame = open && open->IsOpen() && open->GetScene() ? open->GetScene()->GetLayer("frame")
                                                                               : nullptr;
    const Kestrix::GUIWindow* window = frame ? frame->GetWindow() : nullptr;
    if (!window || !window->effectiveVisible || window->GetEffectiveAlpha() < 0.99f) return texts;
    const Kestrix::Vector2 at = window->GetAbsolutePosition();
    return Uncovered(texts, {at.x, at.y, at.x + window->GetSize().x, at.y + window->GetSize().y}, window->GetZ());
}

// The HUD's mahjong button stands for a search: in a place without one, or
// once its search is over, it is not shown.
std::string MahjongButtonFault(Player& player) {
    TheGame::GameLogic* logic = player.Logic();
    TheGame::UI* hud = player.Hud();
    if (!logic || !hud) return "";
    const QuestEngine::GroupManager* groups = LevelSupport::LevelProbe(*logic).Groups();
    if (groups && groups->CountOpenGroups() > 0) return "";
    SceneTools::SceneLayer* button = hud->GetScene()->GetLayer("right_part_parent/mahjong_button");
    const Kestrix::GUIWindow* window = button ? button->GetWindow() : nullptr;
    if (!window || !window->effectiveVisible || window->GetEffectiveAlpha() < 0.01f) return "";
    return "the HUD's mahjong button shows in " + LevelSupport::LevelProbe(*logic).PlaceName() +
           (groups ? ", whose search is over\n" : ", which has no search\n");
}

// What a level stacks: its cards (the give-item pop-up) in front of the
// close-ups, boards, place and the HUD; the HUD in front of the place's own layers,
// moved by the camera or not; every open window and card in front of hint
// runes that do not stand in it (runes turn on over a close-up or board
// opened after them); and nothing a player cannot see among the controls
// of a card or a puzzle's rules.
std::string LevelOrderFaults(Player& player, const std::vector<ScreenPart>& parts) {
    TheGame::GameLogic* logic = player.Logic();
    TheGame::UI* hud = player.Hud();
    TheGame::Inventory* bar = player.Bar();
    if (!logic || !hud || !bar) return "";
    LevelSupport::LevelProbe probe = player.Probe(*logic);
    std::vector<OpenWindow> cards, covers, huds, runes;
    SceneTools::SceneLayer* popUp = bar->GetScene() ? bar->GetScene()->GetLayer("give_item_pop_up") : nullptr;
    if (popUp && popUp->GetWindow()) cards.push_back({popUp->GetWindow(), "the give-item pop-up"});
    std::vector<const Kestrix::GUIWindow*> closeUps;
    for (const auto& closeUp : probe.CloseUps().GetSubscreens())
        if (closeUp->IsOpen() && closeUp->GetScene()) {
            covers.push_back({closeUp->GetScene()->GetRootWindow(), closeUp->GetName()});
            closeUps.push_back(closeUp->GetScene()->GetRootWindow());
        }
    std::vector<OpenWindow> boards;
    if (QuestEngine::MiniGameBase* game = probe.MiniGames().GetOpenMiniGame())
        if (game->GetWindow()) boards.push_back({game->GetWindow(), "the board of " + game->GetName()});
    covers.insert(covers.end(), boards.begin(), boards.end());
    covers.push_back({probe.LayerWindow(TheGame::GameLogic::AlternativeWindow), "the mahjong board"});
    const std::vector<OpenWindow> place = {{probe.Place()->GetRootWindow(), probe.PlaceName()}};
    std::string faults;
    std::vector<OpenWindow> behind = covers;
    behind.insert(behind.end(), place.begin(), place.end());
    faults += OrderFaults(parts, cards, behind);
    // The HUD's notices (the points rising, the plate, the toast, a dialog)
    // in front of every close-up and board.
    std::vector<OpenWindow> notices;
    for (const char* name : {"bonus_container", "bonus_plate", "achievement_toast", "dialog_parent"})
        if (SceneTools::SceneLayer* notice = hud->GetScene()->GetLayer(name))
            if (notice->GetWindow()) notices.push_back({notice->GetWindow(), std::string("the HUD's ") + name});
    faults += OrderFaults(parts, notices, covers);
    // The HUD's plates and toasts leave a card's controls in sight.
    faults += OrderFaults(parts, cards, {{hud->GetScene()->GetRootWindow(), "the HUD"}});
    huds.push_back({hud->GetScene()->GetRootWindow(), "the HUD"});
    if (bar->GetScene()) huds.push_back({bar->GetScene()->GetRootWindow(), "the bar"});
    // Runes may circle a spot beside the HUD's panels, over their edge.
    std::vector<const Kestrix::GUIWindow*> notPlace = closeUps;
    for (const auto& ring : hud->GetHintRunes()) {
        runes.push_back({ring->GetContainer(), "the hint runes"});
        notPlace.push_back(ring->GetContainer());
    }
    faults += OrderFaults(parts, huds, place, notPlace);
    std::vector<OpenWindow> windows = OpenWindows(player);
    windows.insert(windows.end(), cards.begin(), cards.end());
    faults += OrderFaults(parts, windows, runes);
    for (const OpenWindow& card : cards) faults += BlankControls(parts, card);
    if (TheGame::MiniGameDescription* rules = hud->GetDescription())
        if (rules->IsShown()) {
            faults += BlankControls(parts, {rules->GetPanel(), "the rules"});
            for (const OpenWindow& board : boards) faults += BlankControls(parts, board);
        }
    return faults;
}

std::string FileSafe(const std::string& text) {
    std::string out;
    for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return out.substr(0, 60);
}

// The processor seconds the whole program has used, its drawing threads'
// included: what a run costs whatever else shares the machine.
double ProcessSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The folder where a part of a walk-through keeps its user folder for the
// next part, by the test's name.
std::string PartFolder(const std::string& test) { return std::string(KX_PLAYTHROUGH_PARTS) + "/" + test; }

std::string CurrentTest() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("no-test");
}

}  // namespace

bool TextSeen(Player& player, const std::string& text) {
    const std::vector<ScreenText> texts = SeenTexts(player);
    return std::any_of(texts.begin(), texts.end(), [&text](const ScreenText& seen) { return seen.text == text; });
}

std::string ScreenWatch::Kept() const {
    std::string kept = std::to_string(shots) + "\n";
    for (const std::string& name : photographs) kept += name + "\n";
    return kept;
}

void ScreenWatch::Resume(const std::string& kept) {
    std::istringstream lines(kept);
    std::string line;
    if (std::getline(lines, line)) shots = std::atoi(line.c_str());
    while (std::getline(lines, line))
        if (!line.empty()) photographs.push_back(line);
}

ScreenWatch::ScreenWatch() {
    const char* shots = std::getenv("KX_PLAYTHROUGH_SCREENS");
    if (shots && *shots) folder = shots;
    // The test's name keeps the runs of several tests apart in one folder.
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
        prefix = std::string(test->test_suite_name()) + "-";
}

std::string ScreenWatch::operator()(Player& player, const std::string& step) {
    // Long enough for a window's fade to end, and for a puzzle's rules strip
    // to come to rest.
    player.Frames(8);
    player.FramesUntil(
        [&player] {
            TheGame::GameLogic* logic = player.Logic();
            const TheGame::UI* hud = logic && player.Probe(*logic).IsLoaded() ? player.Hud() : nullptr;
            const TheGame::MiniGameDescription* rules = hud ? hud->GetDescription() : nullptr;
            return !rules || rules->GetPosition() <= 0.0f || rules->GetPosition() >= 1.0f;
        },
        60);
    ++shots;
    char number[16];
    std::snprintf(number, sizeof number, "%03d-", shots);
    // The screen as the step left it: a step that opens and closes a window
    // shows what came after, so the name says "after"; the windows
    // themselves are photographed under their own names as they open.
    const std::string name = prefix + number + "after-" + FileSafe(step) + ".png";
    if (!folder.empty()) {
        Platform::CreateFolders(folder);
        WriteScreen(folder + "/" + name);
    }
    std::string faults, known;
    std::istringstream lines(ScreenFaults(SeenTexts(player), 1024.0f, 768.0f, ClosedWindows(player)));
    for (std::string line; std::getline(lines, line);) {
        bool isKnown = false;
        for (const std::string& text : knownNames) isKnown = isKnown || line.find("\"" + text + "\"") != std::string::npos;
        (isKnown ? known : faults) += line + "\n";
    }
    if (!known.empty()) knownFaults += step + ":\n" + known;
    // What covers what: the cursor alone may stand in front of an open window.
    const std::vector<ScreenPart> parts = ScreenParts();
    std::vector<const Kestrix::GUIWindow*> exempt;
    if (TheGame::GUIGameUI* ui = player.GetTheGame()->GetGUI()) exempt.push_back(ui->GetMountWindow(TheGame::MountCursor));
    faults += CoverFaults(parts, OpenWindows(player), exempt, GuiPointerAt);
    faults += MahjongButtonFault(player);
    faults += LevelOrderFaults(player, parts) + photographFaults;
    photographFaults.clear();
    if (contrast) {
        Kestrix::RenderSystem* render = Kestrix::RenderSystem::Get();
        if (render) faults += ContrastFaults(SeenTexts(player), parts, TestSupport::ReadScreenImage(*render), 1024.0f, 768.0f);
    }
    const auto& history = Kestrix::MessageManager::Get()->GetHistory();
    if (logSeen > history.size()) logSeen = 0;
    for (; logSeen < history.size(); ++logSeen) {
        if (history[logSeen]->kind < Kestrix::MessageWarning) continue;
        const std::string line = Kestrix::ToNarrow(history[logSeen]->text);
        if (std::none_of(expectedLog.begin(), expectedLog.end(),
                         [&line](const std::string& part) { return line.find(part) != std::string::npos; }))
            faults += "the log: " + line + "\n";
    }
    if (faults.empty()) return "";
    const std::string failed = TestSupport::PixelFailureFolder();
    Platform::CreateFolders(failed);
    WriteScreen(failed + "/playthrough-" + name);
    return "the screen shows faults (" + failed + "/playthrough-" + name + "):\n" + faults;
}

void ScreenWatch::Photograph(const std::string& name, Player* player) {
    if (std::find(photographs.begin(), photographs.end(), name) != photographs.end()) return;
    photographs.push_back(name);
    if (player) {
        const std::string faults = LevelOrderFaults(*player, ScreenParts());
        if (!faults.empty()) photographFaults += "the photograph " + name + ":\n" + faults;
    }
    ++shots;
    if (folder.empty()) return;
    char number[16];
    std::snprintf(number, sizeof number, "%03d-", shots);
    Platform::CreateFolders(folder);
    WriteScreen(folder + "/" + prefix + number + FileSafe(name) + ".png");
}

const std::vector<std::string>& MenuSheet() {
    static const std::vector<std::string> names = {
        "logo-1", "logo-2",
        // Each window of the menu open.
        "menu-window_welcome", "menu-window_options", "menu-window_profiles", "menu-window_create_profile",
        "menu-window_delete_profile", "menu-window_extras", "menu-window_difficulty", "menu-window_strategy",
        // Each face of the guide.
        "guide-chapters", "guide-chapter-1-page-1", "guide-chapter-1-page-2", "guide-chapter-2-page-1",
        "guide-chapter-2-page-2",
        // Each item of the extras.
        "extras-concept-1", "extras-concept-2", "extras-wallpaper", "extras-screensaver", "extras-track-1",
        "extras-track-2", "extras-track-3", "extras-save-music", "extras-board-1", "extras-board-2",
        "menu-trailer", "credits-from-the-menu-1-entering", "credits-from-the-menu-2-midway", "credits-from-the-menu-3-end",
        "loading"};
    return names;
}

const std::vector<std::string>& GameSheet() {
    static const std::vector<std::string> names = {
        "loading", "in-level-menu-in-a-place", "in-level-menu-in-a-close-up",
        // Each dialog, give-item pop-up and comment.
        "dialog-orrin_greeting", "dialog-orrin_letter", "give-item-You got: Oil can", "give-item-You got: Sealed letter",
        // The tokens come one at a time, each named by the item's name.
        "give-item-You got: Weather token", "give-item-You got: Comet lens", "give-item-You got: Lock bolt",
        "give-item-You got: Chart pieces", "give-item-You got: Lock cylinder", "give-item-You got: Star chart",
        "give-item-You got: Sluice wheel",
        // A comment: each is picked at random from its family.
        "comment-*",
        // A hint pointing in each place.
        "hint-jx_porch", "hint-jx_parlour", "hint-jx_loft", "hint-jx_dome", "hint-qk_glasshouse", "hint-qk_pond",
        "diary", "artefact", "map", "mahjong-board", "congratulations-jx", "congratulations-qk", "camera-pan-jx_dome",
        // A puzzle's rules where the bar gives way to them.
        "rules-ring_drawer", "rules-weather_seal", "rules-beetle_maze",
        // What the walk-through's actions change, and what each chapter's end shows.
        "look-door-open", "look-loft-lit", "look-lens-on-the-tube", "look-pond-ready", "ending-comet",
        // The films, over the whole screen.
        "film-intro", "film-comet",
        "ending-night-flower",
        "final-credits-jx-1-entering", "final-credits-jx-2-midway", "final-credits-jx-3-end",
        "final-credits-qk-1-entering", "final-credits-qk-2-midway", "final-credits-qk-3-end"};
    return names;
}

std::string Unphotographed(const std::vector<std::string>& taken, const std::vector<std::string>& required) {
    std::string missing;
    for (const std::string& name : required) {
        // A name ending in "*" asks for any photograph that begins so.
        const bool any = !name.empty() && name.back() == '*';
        const std::string stem = any ? name.substr(0, name.size() - 1) : name;
        if (std::none_of(taken.begin(), taken.end(), [&](const std::string& photograph) {
                return any ? photograph.rfind(stem, 0) == 0 : photograph == name;
            }))
            missing += name + "\n";
    }
    return missing;
}

Step ExpectInBar(const std::string& item, bool held) {
    return Check(std::string(held ? "the bar holds " : "the bar lacks ") + item, [item, held](Player& player) {
        const bool there = Holds(player, item);
        return there == held ? std::string() : std::string(there ? "it holds it" : "it lacks it");
    });
}

Step ExpectVariable(const std::string& name, const std::string& value) {
    return Check(name + " reads " + value, [name, value](Player& player) {
        const std::string read = player.Var(name);
        return read == value ? std::string() : name + " reads \"" + read + "\"";
    });
}

Step ExpectCloseUp(const std::string& place, const std::string& closeUp) {
    return Check("in " + place + ", close-up " + closeUp, [place, closeUp](Player& player) {
        TheGame::GameLogic* logic = player.Logic();
        if (!logic) return std::string("no level");
        if (LevelSupport::LevelProbe(*logic).PlaceName() != place) return "the level plays " + LevelSupport::LevelProbe(*logic).PlaceName();
        player.Frames(30);
        const QuestEngine::Subscreen* open = player.Probe(*logic).CloseUps().GetCurrent();
        const std::string name = open && open->IsOpen() ? open->GetName() : "";
        return name == closeUp ? std::string() : "the open close-up is \"" + name + "\"";
    });
}

Step ExpectAchievement(const std::string& name, const std::vector<std::string>& steps) {
    std::string listed;
    for (const std::string& step : steps) listed += (listed.empty() ? "" : ", ") + step;
    return Check(name + " has steps " + (listed.empty() ? "none" : listed), [name, steps](Player& player) {
        // The current profile's, in a level or (after a chapter's end) in the menu.
        TheGame::Profile* profile = TheGame::CurrentGameProfile(player.GetTheGame()->GetProfileManager());
        if (!profile) return std::string("no profile");
        const QuestEngine::Achievement* achievement = profile->GetAchievements().Find(name);
        if (!achievement) return "no achievement " + name;
        if (achievement->steps == steps) return std::string();
        std::string read;
        for (const std::string& step : achievement->steps) read += (read.empty() ? "" : ", ") + step;
        return "its steps are " + read;
    });
}

Step ExpectHint(const std::string& layer) {
    // Asked of the hint system alone: the screen shows no hint.
    return Check("the hint, not pressed, would point at " + layer, [layer](Player& player) {
        TheGame::GameLogic* logic = player.Logic();
        QuestEngine::HintSystem* hints = logic ? player.Probe(*logic).Hints() : nullptr;
        if (!hints) return std::string("no hint system");
        // What the last step gave has arrived.
        if (!player.SettleLevel()) return "the level stayed busy with " + player.BusyWith();
        QuestEngine::HintResult result;
        hints->FindHint(LevelSupport::LevelProbe(*logic).Frame().currentSceneName, result);
        return result.highlight_layer == layer ? std::string() : "it points at \"" + result.highlight_layer + "\"";
    });
}

Step ExpectScore(int32_t score) {
    return Check("the score reads " + std::to_string(score), [score](Player& player) {
        TheGame::Profile* profile = TheGame::CurrentGameProfile(player.GetTheGame()->GetProfileManager());
        if (!profile) return std::string("no profile");
        return profile->totalScore == score ? std::string() : "it reads " + std::to_string(profile->totalScore);
    });
}

Step CollectStar(int number) {
    const std::string layer = "star_" + std::to_string(number);
    const Step click = ClickLayer(layer);
    return {"collect " + layer, [click, layer](Player& player) {
                // The count is kept across both chapters, and across a
                // chapter played again in the same start: the star adds one.
                const std::string before = player.Var("stars_found");
                const int had = before.empty() ? 0 : std::atoi(before.c_str());
                std::string why = click.play(player);
                if (!why.empty()) return why;
                if (player.Var(layer + "_found") != "1") return std::string("the click did not collect it");
                const std::string count = player.Var("stars_found");
                return count == std::to_string(had + 1) ? std::string()
                                                        : "stars_found went from \"" + before + "\" to \"" + count + "\"";
            }};
}

Step ExpectCameraPanning(bool resumed) {
    return Check(resumed ? "the dome's camera pan goes on" : "the dome's camera pans", [resumed](Player& player) {
        // The place's script asks for the pan in its first frames.
        float frame = 0.0f;
        std::string why;
        player.FramesUntil([&] { return (why = PanningWhy(player, frame)).empty(); }, 30);
        if (!why.empty()) return why;
        if (resumed && frame < panFrameAtLeaving)
            return "the pan is at frame " + std::to_string(frame) + ", left at " + std::to_string(panFrameAtLeaving);
        // The view moves from frame to frame.
        const Kestrix::Matrix4 before = LevelSupport::LevelProbe(*player.Logic()).CameraAnimation().GetCamera()->viewTransform;
        player.Frames(3);
        const Kestrix::Matrix4 after = LevelSupport::LevelProbe(*player.Logic()).CameraAnimation().GetCamera()->viewTransform;
        bool moved = false;
        for (int i = 0; i < 16; ++i) moved = moved || before.m[i] != after.m[i];
        if (!moved) return std::string("the view stays where it was");
        panFrameAtLeaving = LevelSupport::LevelProbe(*player.Logic()).CameraAnimation().GetAnimationControl()->position;
        return std::string();
    });
}

Step ClickDuringPan(const std::string& layer) {
    return Check("a click on " + layer + " during the pan reaches nothing", [layer](Player& player) {
        float frame = 0.0f;
        std::string why = PanningWhy(player, frame);
        if (!why.empty()) return why;
        SceneTools::ScenePlayer* scene = player.CurrentScene();
        SceneTools::SceneLayer* found = scene ? scene->GetLayer(layer) : nullptr;
        const Kestrix::GUIWindow* window = found ? found->GetWindow() : nullptr;
        if (!window) return "no layer " + layer;
        player.Click(Player::Centre(*window));
        player.Frames(10);
        why = PanningWhy(player, frame);
        if (!why.empty()) return "after the click, " + why;
        const QuestEngine::Subscreen* open = player.Probe(*player.Logic()).CloseUps().GetCurrent();
        if (open && open->IsOpen()) return "the close-up " + open->GetName() + " opened";
        if (!player.Var("_show_comment").empty()) return "the comment " + player.Var("_show_comment") + " was asked";
        TheGame::UI* hud = player.Hud();
        if (hud && hud->GetCommentBox() && hud->GetCommentBox()->GetAlpha() > 0.0f) return std::string("a comment shows");
        return std::string();
    });
}

Step ShutsWithCardFollowing(const std::string& closeUp, const std::string& item) {
    return Check(closeUp + " shuts and the card of " + item + " follows", [closeUp, item](Player& player) {
        TheGame::GameLogic* logic = player.Logic();
        if (!logic) return std::string("no level");
        auto openName = [&] {
            const QuestEngine::Subscreen* open = player.Probe(*logic).CloseUps().GetCurrent();
            return open && open->IsOpen() ? open->GetName() : std::string();
        };
        if (!player.FramesUntil([&] { return openName().empty(); }, 30))
            return "the close-up " + openName() + " stays open";
        TheGame::Inventory* bar = player.Bar();
        if (!bar || !bar->GetPopUp()) return std::string("no give-item pop-up");
        if (!Holds(player, item) &&
            !player.FramesUntil([&] { return bar->GetPopUp()->IsOpen(); }, 1000 / Player::kFrameMs))
            return std::string("no card came within a second");
        return std::string();
    });
}

Step WaitForCameraPanEnd() {
    return Check("the dome's camera pan ends", [](Player& player) {
        float frame = 0.0f;
        // The HUD stays in front of the place as the view moves under it.
        std::string faults;
        int frames = 0;
        auto ended = [&] {
            if (++frames % 15 == 0 && faults.empty()) faults = LevelOrderFaults(player, ScreenParts());
            if (frames == 5) player.Photograph("camera-pan-jx_dome");
            return !PanningWhy(player, frame).empty();
        };
        if (!player.FramesUntil(ended, 600)) return "the pan still plays at frame " + std::to_string(frame);
        if (!faults.empty()) return "while the camera pans:\n" + faults;
        const SceneTools::SceneCameraAnimation& pan = LevelSupport::LevelProbe(*player.Logic()).CameraAnimation();
        if (pan.GetCamera() && pan.GetCamera()->hasViewTransform) return std::string("the camera stays moved");
        return std::string();
    });
}

Step ExpectMorphing(const std::string& layer) {
    return Check(layer + " morphs", [layer](Player& player) {
        SceneTools::ScenePlayer* scene = player.CurrentScene();
        SceneTools::SceneLayer* found = scene ? scene->GetLayer(layer) : nullptr;
        Kestrix::GUIWindow* window = found ? found->GetWindow() : nullptr;
        if (!window) return "no layer " + layer;
        if (!window->customTransform) return std::string("its window is not placed by its model");
        const Kestrix::Matrix4 before = window->customMatrix;
        player.Frames(5);
        bool moved = false;
        for (int i = 0; i < 16; ++i) moved = moved || before.m[i] != window->customMatrix.m[i];
        return moved ? std::string() : std::string("its shape stays as it was");
    });
}

// The place's own layer (not the open close-up's) and its window.
Kestrix::GUIWindow* PlaceWindow(Player& player, const std::string& layer, SceneTools::SceneLayer** found = nullptr) {
    TheGame::GameLogic* logic = player.Logic();
    SceneTools::ScenePlayer* place = logic ? player.Probe(*logic).Place() : nullptr;
    SceneTools::SceneLayer* named = place ? place->GetLayer(layer) : nullptr;
    if (found) *found = named;
    return named ? named->GetWindow() : nullptr;
}

// Why the layer does not show the look ("" when it does).
std::string LookWhy(Player& player, const std::string& layer, const std::string& picture) {
    SceneTools::SceneLayer* found = nullptr;
    Kestrix::GUIWindow* window = PlaceWindow(player, layer, &found);
    if (!window) return "no layer " + layer + " in the place";
    const float alpha = window->GetEffectiveAlpha();
    if (picture.empty())
        return alpha < 0.01f ? std::string() : "it is still shown, at alpha " + std::to_string(alpha);
    const auto* shader = found->GetAnimation()
                             ? dynamic_cast<const SceneTools::SceneFrameSubAnimation*>(
                                   found->GetAnimation()->GetSubAnimation(SceneTools::SubAnimationShader))
                             : nullptr;
    const std::string wanted = LevelSupport::LevelProbe(*player.Logic()).PlaceName() + "/" + picture;
    const std::string shown = shader ? shader->GetResourceName() : "";
    if (shown != wanted) return "its material is \"" + shown + "\", not \"" + wanted + "\"";
    return alpha > 0.99f ? std::string() : "it is shown at alpha " + std::to_string(alpha);
}

Step ExpectLook(const std::string& layer, const std::string& picture, const std::string& photograph) {
    return Check(layer + (picture.empty() ? " is gone" : " shows " + picture), [=](Player& player) {
        // The place's script plays the look in the frames after the action.
        std::string why;
        player.FramesUntil([&] { return (why = LookWhy(player, layer, picture)).empty(); }, 60);
        if (why.empty() && !photograph.empty()) player.Photograph(photograph);
        return why;
    });
}

Step ExpectAppearing(const std::string& layer, bool moving, const std::string& photograph) {
    return Check(layer + " appears" + (moving ? " and moves" : ""), [=](Player& player) {
        Kestrix::GUIWindow* window = PlaceWindow(player, layer);
        if (!window) return "no layer " + layer + " in the place";
        if (!player.FramesUntil([&] { return window->GetEffectiveAlpha() > 0.99f; }, 60))
            return "it stays at alpha " + std::to_string(window->GetEffectiveAlpha());
        const Kestrix::Vector2 start = window->GetAbsolutePosition();
        player.Frames(3);
        const Kestrix::Vector2 at = window->GetAbsolutePosition();
        if (moving && at.x == start.x && at.y == start.y) return std::string("it stays where it was");
        player.Photograph(photograph);
        return std::string();
    });
}

Script Append(Script script, const Script& more) {
    script.insert(script.end(), more.begin(), more.end());
    return script;
}

Script Puzzle(const std::string& opener, const std::string& closeUp, const std::string& name) {
    return {OpenCloseUp(opener, closeUp), SolvePuzzle(name)};
}

// A film of the place over the whole screen once it has faded in, with
// nothing of the HUD in front of it; `click` names the layer that starts
// it, if any.
Step FilmCoversTheScreen(const std::string& click, const std::string& photograph) {
    return Check("the film " + photograph + " covers the whole screen", [click, photograph](Player& player) {
        TheGame::GameLogic* logic = player.Logic();
        SceneTools::ScenePlayer* scene = player.CurrentScene();
        if (!logic || !scene) return std::string("no level running");
        if (!click.empty()) {
            SceneTools::SceneLayer* layer = scene->GetLayer(click);
            if (!layer || !layer->GetWindow()) return "no layer " + click;
            player.Click(Player::Centre(*layer->GetWindow()));
        }
        TheGame::VideoManager& videos = player.Probe(*logic).Videos();
        auto shown = [&] {
            TheGame::UI* hud = player.Hud();
            const bool hudResting = !hud || hud->GetSlide() <= 0.0f || hud->GetSlide() >= 1.0f;
            return player.Var("_fullscreen_video_state") == "playing" && videos.CoversScreen() && hudResting;
        };
        constexpr int kFadeInFrames = 120;
        if (!player.FramesUntil(shown, kFadeInFrames)) return std::string("no film faded in");
        player.Photograph(photograph);
        const Kestrix::GUIWindow* film = videos.GetPlayer() ? videos.GetPlayer()->GetWindow() : nullptr;
        if (!film) return std::string("the film has no window");
        const ScreenBox box = BoxOf(*film);
        if (box.left > 0.5f || box.bottom > 0.5f || box.right < 1023.5f || box.top < 767.5f)
            return "the film lies at (" + std::to_string(box.left) + ", " + std::to_string(box.bottom) + ")-(" +
                   std::to_string(box.right) + ", " + std::to_string(box.top) + "), not over the whole screen";
        std::vector<const Kestrix::GUIWindow*> exempt;
        if (TheGame::GUIGameUI* ui = player.GetTheGame()->GetGUI()) exempt.push_back(ui->GetMountWindow(TheGame::MountCursor));
        return CoverFaults(ScreenParts(), {OpenWindow{film, "the film"}}, exempt, GuiPointerAt);
    });
}

Script FirstStart() {
    return {PlayLogos(), Welcome("Tester"), ChooseDifficulty("normal"), StartChapter("", "jx_porch")};
}

Script PorchOpening() {
    return Append(
        {FilmCoversTheScreen("", "film-intro"), Settle(), ExpectVariable("orrin_greeting_started", "1"), PressHint(), TakeItem("oil_can", "oil_can"),
         ClickLayer("bell"), ExpectHint("open_mailbox"), CollectStar(1)},
        Append(Puzzle("open_mailbox", "jx_porch_sub_mailbox", "mailbox_latch"),
               {ExpectInBar("letter"), ExpectLook("open_mailbox", "open_mailbox_empty", ""), UseItem("letter", "orrin"), ExpectInBar("letter", false),
                OpenCloseUp("open_door", "jx_porch_sub_door")}));
}

Script PorchEnd(bool skipMosaic) {
    Script script = {UseItem("oil_can", "hinge"), SolvePuzzle("moon_dial"), ExpectVariable("door_open", "1"),
                     ExpectLook("door_to_parlour", "door_to_parlour_open", "look-door-open")};
    script = Append(script, Puzzle("open_lamp", "jx_porch_sub_lamp", "lamp_case"));
    script.push_back(OpenCloseUp("open_mosaic", "jx_porch_sub_mosaic"));
    script.push_back(skipMosaic ? SkipPuzzle("porch_mosaic") : SolvePuzzle("porch_mosaic"));
    script.push_back(ExpectLook("open_mosaic", "open_mosaic_laid", skipMosaic ? "" : "look-porch-mosaic-laid"));
    script.push_back(WalkTo("door_to_parlour", "jx_parlour"));
    return script;
}

Script Parlour(bool byMahjong) {
    // The star first: the search done, the parlour sends the player on up
    // the stairs, where its reward comes.
    Script script = {Settle(), ExpectMorphing("candle"), PressHint(), CollectStar(2),
                     byMahjong ? SearchByMahjong() : FindHiddenObjects(),
                     ExpectAchievement("achievment_04", {"jx_parlour_candle"})};
    if (byMahjong) script.push_back(ExpectAchievement("achievment_09", {"jx_parlour"}));
    script.push_back(SentOnTo("jx_loft"));
    return script;
}

Script Loft() {
    Script script = {Settle(), ExpectInBar("lens"), ExpectInBar("weather_tokens"), PressHint(), ReadDiary(), ReadStars(),
                     TakeItem("lock_part_a", "lock_part_a")};
    script = Append(script, Puzzle("open_drawer", "jx_loft_sub_drawer", "ring_drawer"));
    script.push_back(ExpectLook("open_drawer", "open_drawer_open", "look-ring-drawer-open"));
    script = Append(script, Puzzle("open_fusebox", "jx_loft_sub_fusebox", "fuse_lamps"));
    script.push_back(ExpectLook("background", "background_lit", "look-loft-lit"));
    script = Append(script, Puzzle("open_chart", "jx_loft_sub_chart", "sky_regions"));
    script.push_back(ExpectLook("open_chart", "open_chart_coloured", "look-sky-chart-coloured"));
    script = Append(script, Puzzle("open_floor", "jx_loft_sub_floor", "chalk_stars"));
    script = Append(script, {OpenCloseUp("open_desk", "jx_loft_sub_desk"),
                             UseItem("chart_pieces", "open_desk_chart"), SolvePuzzle("torn_chart"),
                             ShutsWithCardFollowing("jx_loft_sub_desk", "star_chart"), Settle(), ExpectInBar("star_chart"),
                             OpenCloseUp("open_cabinet", "jx_loft_sub_cabinet"),
                             UseItem("lock_part_a", "cabinet_lock_a"), UseItem("lock_part_b", "cabinet_lock_b"),
                             SolvePuzzle("tool_cabinet"), ExpectInBar("eyepiece"),
                             ExpectLook("open_cabinet", "open_cabinet_open", "look-cabinet-open"), CollectStar(3)});
    return script;
}

Script Dome() {
    Script script = {WaitForCameraPanEnd(), Settle(), PressHint(), OpenCloseUp("open_seal", "jx_dome_sub_seal"), UseItem("weather_tokens", "seal_socket"),
                     SolvePuzzle("weather_seal"), ExpectLook("open_seal", "open_seal_opened"),
                     UseItem("oil_can", "winch"), ExpectLook("winch", "winch_oiled")};
    script = Append(script, Puzzle("open_cables", "jx_dome_sub_cables", "cable_knots"));
    script.push_back(ExpectLook("open_cables", "open_cables_taut", "look-cables-taut"));
    script = Append(script, Puzzle("open_weights", "jx_dome_sub_weights", "counterweights"));
    script.push_back(ExpectLook("open_weights", "open_weights_level", "look-scales-level"));
    script = Append(script, {UseItem("lens", "telescope_mount"),
                             ExpectLook("telescope_mount", "telescope_mount_lens", "look-lens-on-the-tube"),
                             UseItem("eyepiece", "eyepiece_slot"),
                             ExpectLook("eyepiece_slot", "eyepiece_slot_eyepiece", "look-eyepiece-on-the-tube"),
                             UseItem("star_chart", "chart_table"), ExpectLook("chart_table", "chart_table_chart")});
    script = Append(script, Puzzle("open_lenses", "jx_dome_sub_lenses", "lens_path"));
    script.push_back(ExpectLook("open_lenses", "open_lenses_lit", "look-lens-crystal-lit"));
    // The dome's star is taken before the look through the telescope ends
    // the chapter; the player was told to look (a moment after the lens
    // path's close-up has shut), and looks at the eyepiece end, which lies
    // over the tube and takes the click as the tube does.
    script = Append(script, {WaitForVariable("telescope_ready_told", "1"), CollectStar(4),
                             FilmCoversTheScreen("eyepiece_slot", "film-comet"), WaitForVariable("comet_seen", "1"),
                             ExpectAppearing("comet", true, "ending-comet"), FinishChapter("jx")});
    return script;
}

Script GlasshouseOpening() {
    // The star first: the search done, the glasshouse sends the player on
    // to the pond, where its reward comes; the can lies there.
    return Append({Settle(), PressHint(), CollectStar(5), FindHiddenObjects(), SentOnTo("qk_pond"),
                   ExpectInBar("moon_seeds"), TakeItem("watering_can", "watering_can")},
                  Append(Puzzle("open_beetles", "qk_pond_sub_beetles", "beetle_maze"),
                         {ExpectLook("open_beetles", "open_beetles_going"), ExpectInBar("sluice_wheel"),
                          OpenCloseUp("open_stones", "qk_pond_sub_stones")}));
}

Script BonusEnd() {
    // The final credits end at ESCAPE here, at their button after the main
    // chapter.
    Script script = {SolvePuzzle("stepping_stones"), ExpectLook("open_stones", "open_stones_lit"),
                     ExpectInBar("moon_seeds"), ExpectInBar("watering_can"), ExpectInBar("sluice_wheel"), PressHint()};
    script = Append(script, Puzzle("open_map", "qk_pond_sub_map", "island_tokens"));
    // Its tokens home, the island map shows them there.
    script.push_back(ExpectLook("open_map", "open_map_home", "look-island-map-home"));
    script = Append(script, Puzzle("open_pipes", "qk_pond_sub_pipes", "irrigation"));
    script = Append(script, {OpenCloseUp("open_sluice", "qk_pond_sub_sluice"), UseItem("sluice_wheel", "sluice_axle"),
                             SolvePuzzle("sluice_door")});
    script = Append(script, Puzzle("open_baskets", "qk_pond_sub_baskets", "pebble_baskets"));
    script = Append(script, Puzzle("open_totems", "qk_pond_sub_totems", "stone_totems"));
    script = Append(script, {WaitForVariable("pond_ready", "1"),
                             ExpectLook("background", "background_ready", "look-pond-ready"),
                             UseItem("moon_seeds", "flower_bed"), ExpectLook("flower_bed", "flower_bed_sown"),
                             UseItem("watering_can", "flower_bed"), ExpectLook("flower_bed", "flower_bed_watered"),
                             WaitForVariable("bloom", "1"), ExpectAppearing("night_flower", false, "ending-night-flower"),
                             FinishChapter("qk", true), ExpectScore(kBothChaptersScore),
                             ExpectAchievement("achievment_03", {"stars"}),
                             ExpectAchievement("achievment_04", {"jx_parlour_candle"})});
    return script;
}


Script PorchRun() { return Append(Append(FirstStart(), PorchOpening()), {LeaveToMenu(), QuitProgram()}); }

Script ParlourRun(bool parlourByMahjong) {
    Script script = {PlayLogos(), StartChapter("button_continue", "jx_porch"), ExpectCloseUp("jx_porch", "jx_porch_sub_door"),
                     ExpectInBar("oil_can"), ExpectInBar("letter", false)};
    script = Append(script, PorchEnd(false));
    script = Append(script, Parlour(parlourByMahjong));
    return Append(script, {LeaveToMenu(), QuitProgram()});
}

Script LoftRun() {
    // The ladder open, the map shows the dome open too. Each place of the
    // chapter has added its page to the diary.
    return Append(Append({PlayLogos(), StartChapter("button_continue", "jx_loft")}, Loft()),
                  {ExpectOnTheMap("jx_dome", true), TravelTo("jx_dome", false), ExpectCameraPanning(false),
                   ClickDuringPan("open_seal"), ExpectVariable("_diary_record_count", "4"), LeaveToMenu(false),
                   QuitProgram()});
}

// The first play's chapter end: the score and the achievements that count
// what it collected (a chapter played again adds to both).
Script DomeRun() {
    return Append({PlayLogos(), StartChapter("button_continue", "jx_dome"), ExpectCameraPanning(true)},
                  Append(Dome(), {ExpectScore(kMainChapterScore), ExpectAchievement("achievment_03", {}),
                                  ExpectAchievement("achievment_04", {"jx_parlour_candle"}), QuitProgram()}));
}

Script GlasshouseRun() {
    return Append(Append({PlayLogos(), StartChapter("button_bonus", "qk_glasshouse")}, GlasshouseOpening()),
                  {LeaveToMenu(), QuitProgram()});
}

Script BonusRun() {
    return Append({PlayLogos(), StartChapter("button_bonus", "qk_pond"), ExpectCloseUp("qk_pond", "qk_pond_sub_stones")},
                  Append(BonusEnd(), {QuitProgram()}));
}

PlaythroughFixture::PlaythroughFixture(const std::string& root, uint32_t width_, uint32_t height_)
    : width(width_), height(height_) {
    setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
    // What the game writes to the desktop or the documents (a note, a
    // picture) stays in the run's own folder.
    home.Write("config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + home.File("desktop") + "\"\nXDG_DOCUMENTS_DIR=\"" +
                                            home.File("documents") + "\"\n");
    // A window as large as the offscreen driver's desktop (1024 x 768) would
    // be shrunk to fit it: that size is played full screen.
    const bool fullscreen = width >= 1024;
    home.Write("data/Tovrin/Quorvane/Quorvane.ini", "v_mode " + std::to_string(width) + "x" +
                                                        std::to_string(height) + "x32\nv_fullscreen " +
                                                        (fullscreen ? "1" : "0") + "\n");
    // MORE GAMES and the extras open a page or a folder on the desktop: a
    // stand-in opener keeps the desktop's browser and file manager out of
    // the runs.
    home.Write("bin/xdg-open", "#!/bin/sh\nexit 0\n");
    chmod(home.File("bin/xdg-open").c_str(), 0755);
    const char* path = std::getenv("PATH");
    savedPath = path ? path : "";
    setenv("PATH", (home.File("bin") + ":" + savedPath).c_str(), 1);
    services.executableFolder = Kestrix::FromUtf8(root);
    services.installCrashReport = false;
}

PlaythroughFixture::~PlaythroughFixture() { setenv("PATH", savedPath.c_str(), 1); }

void PlaythroughFixture::SetUp() { Platform::DeleteTree(PartFolder(CurrentTest())); }

::testing::AssertionResult PlaythroughFixture::ResumeAfter(const std::string& before) {
    const std::string kept = PartFolder(before);
    if (!Platform::FolderExists(kept + "/data"))
        return ::testing::AssertionFailure() << before << " kept no user folder to go on from: it failed or did not "
                                             << "run (CTest runs it first)";
    std::error_code error;
    std::filesystem::copy(kept + "/data", home.File("data"),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    if (error) return ::testing::AssertionFailure() << "copying " << kept << ": " << error.message();
    if (watched) watched->Resume(TestSupport::ReadFile(kept + "/screens.txt"));
    return ::testing::AssertionSuccess();
}

void PlaythroughFixture::PlayPart(const std::string& before, const std::vector<std::pair<Script, std::string>>& runs) {
    if (!before.empty()) {
        const ::testing::AssertionResult resumed = ResumeAfter(before);
        if (!resumed) {
            ADD_FAILURE() << resumed.message();
            return;
        }
    }
    for (const auto& [script, name] : runs) EXPECT_EQ(Run(script, name), "");
    EXPECT_EQ(complaints, "");
    KeepForTheNextPart();
}

void PlaythroughFixture::KeepForTheNextPart() {
    if (HasFailure()) return;
    const std::string kept = PartFolder(CurrentTest());
    Platform::CreateFolders(kept);
    std::error_code error;
    std::filesystem::copy(home.File("data"), kept + "/data", std::filesystem::copy_options::recursive, error);
    ASSERT_FALSE(error) << "keeping the user folder in " << kept << ": " << error.message();
    if (watched) TestSupport::WriteFile(kept + "/screens.txt", watched->Kept());
}

std::string PlaythroughFixture::Run(const Script& script, const std::string& name) {
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = ProcessSeconds();
    Player player(services, script, width, height);
    player.afterStep = afterStep;
    player.photograph = photograph;
    const bool ran = player.Run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ playthrough ] %s: %zu steps, %llu frames, %.1f s, %.1f s of processor time\n", name.c_str(),
                player.GetStepsPlayed(), static_cast<unsigned long long>(player.GetFrames()), seconds,
                ProcessSeconds() - processorStart);
    const std::string log = TestSupport::ReadFile(home.File("data/Tovrin/Quorvane/Quorvane.html"));
    const std::string unexpected = UnexpectedComplaints(LoggedComplaints(log), expectedComplaints);
    if (!unexpected.empty()) complaints += name + ", the log's warnings and errors:\n" + unexpected;
    if (!ran) return name + ": the program did not run";
    return player.GetFailure().empty() ? "" : name + ": " + player.GetFailure();
}

}  // namespace PlaythroughTests
