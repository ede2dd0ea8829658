#include "game/shell/GUIGameUI.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Timer.h"
#include "engine/core/Require.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/layers/SceneEventManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <cstdio>

namespace TheGame {

namespace {

// In the order of GUIMountWindow.
const char* const kMountLayers[MountWindowCount] = {"window_game_logic_bottom", "window_game_logic_upper",
                                                     "window_cursor", "window_main_menu_bottom",
                                                     "window_credits"};

constexpr int32_t kCursorMountDepth = 24000;

}  // namespace

GUIGameUI::GUIGameUI(GUITools::GUITextTool* texts, SceneTools::SceneVariableManager* variableManager,
                     GameTools::SoundLibrary* soundLibrary, GameFramework::ProfileManagerBase* profileManager,
                     GameTools::DataKeeper* data)
    : textTool(texts),
      variables(variableManager),
      sounds(soundLibrary),
      profiles(profileManager),
      gameData(data) {
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    rootWindow = gui->CreateEmptyWindow(nullptr);
    Kestrix::TimerManager& timers = Kestrix::Require<Kestrix::TimerManager>(L"GUIGameUI::GUIGameUI");
    Kestrix::Timer* timer = timers.CreateTimer(0.0f, false);
    scene = std::make_unique<SceneTools::ScenePlayer>(variables, kSceneFile, gameData, rootWindow, textTool, sounds,
                                                      nullptr, nullptr, false, nullptr);
    loaded = true;
    scene->Start();
    started = true;
    for (size_t i = 0; i < MountWindowCount; ++i) {
        mountWindows[i] = gui->CreateEmptyWindow(GetLayerWindow(kMountLayers[i]));
    }
    // The cursor stands in front of the menu, its windows, the credits, the
    // guide and the console (in the GUI's front layer), whose depths add to
    // their layers': at its layer's own depth a window asking something
    // covered it.
    mountWindows[MountCursor]->SetDepth(kCursorMountDepth);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", static_cast<double>(timer->GetTime()));
    Kestrix::LogMessageText(L"loading '" + Kestrix::FromUtf8(kSceneFile) + L"' time: " + Kestrix::FromUtf8(seconds));
    timers.DeleteTimer(timer);
}

GUIGameUI::~GUIGameUI() {
    scene.reset();
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    if (!gui) return;
    for (Kestrix::GUIWindow* window : mountWindows) {
        if (window) gui->DeleteWindow(window);
    }
    gui->DeleteWindow(rootWindow);
}

Kestrix::GUIWindow* GUIGameUI::GetLayerWindow(const std::string& path) const {
    return scene->RequireControl<Kestrix::GUIWindow>(path, L"GUI");
}

void GUIGameUI::SetMenuButtonOut(bool out) {
    // A scene whose menu button stays in place (the level's own screen may
    // hold it) has no layer that moves on these events.
    const char* const event = out ? "game_ui_WindowBase/move_out_menu_button" : "game_ui_WindowBase/return_menu_button";
    if (scene->GetEventManager()->FindEvent(event)) scene->FireEvent(event);
    scene->SetVar(ScriptNames::kDisableMenu, out ? "1" : "");
    menuButtonIn = !out;
}

bool GUIGameUI::IsInCreditsWindow() const { return !scene->GetVar(ScriptNames::kIsInCreditsWnd).empty(); }

bool GUIGameUI::IsCreditsFinal() const { return scene->GetVar(ScriptNames::kIsInCreditsWnd) == "final"; }

void GUIGameUI::RequestCloseCredits() { scene->SetVar(ScriptNames::kNeedToCloseCredits, "1"); }

}  // namespace TheGame
