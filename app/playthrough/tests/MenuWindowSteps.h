#pragma once
// The steps of the menu windows' playthrough and the helpers they share:
// the menu's and the GUI's scenes, their windows, clicks on what is shown.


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

namespace MenuWindowSteps {

using namespace PlaythroughTests;
using Kestrix::Vector2;
namespace TE = Platform::TestEvents;

constexpr int kWait = 300;
constexpr uint8_t kEscapeKey = 0x01;
constexpr uint8_t kBackspaceKey = 0x0E;
inline const std::string kControls = "window_main_menu/controls/";

inline SceneTools::ScenePlayer* Menu(Player& player) { return player.GetTheGame()->GetMainMenu()->GetScene(); }
inline SceneTools::ScenePlayer* Gui(Player& player) { return player.GetTheGame()->GetGUI()->GetScene(); }

inline Kestrix::GUIWindow* Window(SceneTools::ScenePlayer* scene, const std::string& path) {
    SceneTools::SceneLayer* layer = scene ? scene->GetLayer(path) : nullptr;
    if (!layer) return nullptr;
    return layer->GetHoverWindow() ? layer->GetHoverWindow() : layer->GetWindow();
}

inline bool FullyShown(const Kestrix::GUIWindow* window) {
    return window && window->effectiveVisible && window->GetEffectiveAlpha() > 0.99f;
}

// The screen as the player sees it now.
inline TestSupport::Picture Screen() {
    Kestrix::RenderSystem* render = Kestrix::RenderSystem::Get();
    return render ? TestSupport::ReadScreenImage(*render) : TestSupport::Picture();
}

// Waits for the layer to be shown whole, then clicks its middle.
inline std::string ClickShown(Player& player, SceneTools::ScenePlayer* scene, const std::string& path) {
    Kestrix::GUIWindow* window = Window(scene, path);
    if (!window) return "no layer " + path;
    if (!player.FramesUntil([&] { return FullyShown(window); }, kWait)) return path + " is not shown";
    player.Click(Player::Centre(*window));
    return "";
}

inline void PressEscape(Player& player) {
    TE::PushKey(kEscapeKey, true);
    player.Frame();
    TE::PushKey(kEscapeKey, false);
    player.Frame();
}

// Texts drawn now inside the window.
inline std::vector<std::string> TextsOf(const Kestrix::GUIWindow* window) {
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
inline const MenuWindowCase kWindows[] = {
    {"button_options", "window_options", true, "_engine_track_main_menu_options"},
    {"button_profile", "window_profiles", true, "_engine_track_profiles"},
    {"button_extras", "window_extras", true, "_is_in_extras_window"},
    {"button_new_game", "window_difficulty", true, "_menu_difficulty_window"},
    {"button_guide", "window_strategy", false, "_is_in_strategy_window"},
};

inline float MusicVolume(Player& player) {
    GameTools::SoundLibrary* sounds = player.GetTheGame()->GetSoundLibrary();
    const int32_t group = sounds->FindGroup("music");
    return group < 0 ? -1.0f : sounds->GetGroups()[size_t(group)]->volume;
}

// The music slider of the scene's options window dragged from its thumb to
// `fraction` of its track.
inline std::string DragMusicSlider(Player& player, SceneTools::ScenePlayer* scene, float fraction) {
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

// where each slider's knob must stand for it.
struct StoredVolume {
    const char* variable;
    const char* slider;
    float volume;
};
inline const StoredVolume kStoredVolumes[] = {
    {"g_music_volume", "slider_music", 0.7f},
    {"g_environment_volume", "slider_environment", 0.35f},
    {"g_sound_volume", "slider_sound", 1.0f},
    {"g_voice_volume", "slider_voice", 0.0f},
};

// The menu's profile-name label as drawn now.
inline std::wstring ProfileNameOnTheMenu(Player& player) {
    auto* label = Menu(player)->RequireControl<Kestrix::GUITextLabel>(kControls + "button_profile/profile_name_text",
                                                                        L"test");
    return label->GetText();
}

inline std::string OpenProfileList(Player& player) {
    if (player.GameVar("_engine_track_profiles") == "track") return "";
    std::string why = ClickShown(player, Menu(player), kControls + "button_profile");
    if (!why.empty()) return why;
    if (!player.FramesUntil([&] { return player.GameVar("_engine_track_profiles") == "track"; }, kWait))
        return "the profile list did not open";
    return "";
}

// ESCAPE pressed, and frames until the variable that says `what` is open
// empties.
inline std::string EscapeLeaves(Player& player, const std::string& variable, const std::string& what) {
    PressEscape(player);
    if (!player.FramesUntil([&] { return player.GameVar(variable).empty(); }, kWait))
        return "ESCAPE left " + what + " open";
    return "";
}

// A button of the menu clicked, and frames until the variable reads `value`.
inline std::string OpenFromMenu(Player& player, const std::string& button, const std::string& variable,
                                const std::string& value) {
    std::string why = ClickShown(player, Menu(player), kControls + button);
    if (!why.empty()) return why;
    if (!player.FramesUntil([&] { return player.GameVar(variable) == value; }, kWait))
        return button + " did not set " + variable + " to " + value + ": it reads \"" + player.GameVar(variable) + "\"";
    return "";
}

// The main menu's windows.
Step EscapeCloses(const MenuWindowCase& c);
Step NewGameBehindTheNameWindow();
Step KeysBeforeASlowFrameReachTheNameBox();
Step MusicSliderDragged();
Step SlidersShowTheStoredVolumes();
Step GuideHidesTheMenu();
Step GuideOpenWithAChapterHovered();
Step EscapeClosesTheGuide();

// The in-level menu and the profile list.
Step LevelMenuInThePlace();
Step LevelMenuVolumes();
Step LevelMenuInACloseUp(const std::string& closeUp);
Step SecondProfileChosenFromTheList(const std::string& first, const std::string& second);

// The extras, the credits and the screens read back as pixels.
Step ExtrasItemsShowSomething();
Step TrailerCoversThePicture();
Step MoreGamesWithoutABrowser();
Step NoticeGoneAfterALevel();
Step TitleWholeAfterALevel();
Step EscapeEndsTheCredits();
Step ExtrasMusicWithoutASoundDevice();
Step LoadingScreenCoversTheMenu();
Step DeleteWindowCancelled();

// Double clicks and the guide's pages.
Step DoubleClickOnTheOptionsCancel();
Step DoubleClickOnNewGameThenOnCancel();
Step DoubleClickOnCredits();
Step DoubleClickOnTrailer();
Step DoubleClickOnOptionsThenEscape();
Step DoubleClickOnTheDeleteWindowsDelete();
Step EveryPageOfTheGuide();

}  // namespace MenuWindowSteps
