/*
 * Ties the options window to the live settings through one script variable, track_. A "1" loads
 * the settings into the window and records the values held at opening; the window is then served
 * in that same frame and in each later one while the variable is neither empty nor "1". The
 * answers "ok" and "cancel" empty the variable, which ends the serving, while "default" puts it
 * back to "track". The controls belong to the menu's scene, so nothing is served without one.
 */
#include "game/shell/handlers/GameHandlerOptions.h"

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUISlider.h"
#include "gametools/SoundLibrary.h"
#include "gametools/SoundLibraryGroup.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>
#include <cmath>

namespace TheGame {

GameHandlerOptions::GameHandlerOptions(MainMenuView mainMenu, SceneTools::SceneVariableManager* variables,
                                       Kestrix::EngineVariables* videoSettings,
                                       GameTools::SoundLibrary* soundLibrary)
    : GameHandlerOptionsBase(videoSettings, soundLibrary), mainMenu_(std::move(mainMenu)), variables_(variables) {}

void GameHandlerOptions::FindControls() {
    const SceneTools::ScenePlayer& scene = *mainMenu_.GetScene();
    FindOptionsControls(scene);
}

void GameHandlerOptions::Process(const Kestrix::FrameInput&) {
    // Without the menu's scene its controls are gone with it; they are
    // found again when it is built anew.
    if (!mainMenu_.GetScene()) {
        controlsFound_ = false;
        return;
    }
    if (!controlsFound_) {
        controlsFound_ = true;
        FindControls();
    }
    if (mainMenu_.IsJustBuilt()) {
        FindControls();
        track_ = &variables_->GetVarRef(kTrackVariable);
    }
    if (!track_) return;
    if (*track_ == "1") Open();
    if (!track_->empty() && *track_ != "1") ServeOpenWindow();
}

void GameHandlerOptions::Open() {
    UpdateWidescreenAllowed();
    *track_ = "track";
    LoadCurrentSettings();
    // Taken after LoadCurrentSettings, so "cancel" goes back to what was in force when the window
    // opened, even after "default".
    for (size_t i = 0; i < SliderCount; ++i) openingVolumes_[i] = RecordVolume(static_cast<Slider>(i));
    openingCustomCursors_ = options.customCursors;
    ShowRecord();
}

void GameHandlerOptions::ServeOpenWindow() {
    Kestrix::Config* config = Kestrix::Config::Get();
    options.customCursors = customCursorBox_->checked;
    FollowControls();

    if (*track_ == "ok") {
        options.fullscreen = fullscreenBox_->checked;
        options.widescreen = widescreenBox_->checked;
        Kestrix::EngineVariables* video = options.videoSettings;
        // The video command is marked as not done only when a flag differs, so "ok" with the same
        // screen mode leaves it alone.
        if (video && (video->fullscreen != options.fullscreen || video->widescreen != options.widescreen)) {
            video->fullscreen = options.fullscreen;
            video->widescreen = options.widescreen;
            if (config) config->SetCommandDone("g_update_video_mode", false);
        }
        options.customCursors = customCursorBox_->checked;
        SaveCustomCursors();
        track_->clear();
    } else if (*track_ == "default") {
        SetDefaultSettings();
        ApplyAllVolumes();
        ShowRecord();
        *track_ = "track";
    } else if (*track_ == "cancel") {
        for (size_t i = 0; i < SliderCount; ++i) RecordVolume(static_cast<Slider>(i)) = openingVolumes_[i];
        // Overrides the value read from the check box at the top of this method, and so must come
        // before SaveCustomCursors.
        options.customCursors = openingCustomCursors_;
        ApplyAllVolumes();
        SaveCustomCursors();
        track_->clear();
    }
}

}  // namespace TheGame
