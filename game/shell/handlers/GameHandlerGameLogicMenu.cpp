/*
 * Serves the options window according to one script variable: "1" opens it, empty means closed,
 * and any other text is a frame with the window open. Open loads the current settings into the
 * shared options record and keeps a copy of them; ServeOpenWindow then follows the controls and
 * acts on the script's commands. Choosing the defaults leaves that copy alone, so a later cancel
 * still returns to the values from the opening.
 */
#include "game/shell/handlers/GameHandlerGameLogicMenu.h"

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUISlider.h"
#include "game/shell/GUIGameUI.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

GameHandlerGameLogicMenu::GameHandlerGameLogicMenu(GUIGameUI* gui, Kestrix::EngineVariables* videoSettings,
                                                   GameTools::SoundLibrary* soundLibrary)
    : GameHandlerOptionsBase(videoSettings, soundLibrary), gui_(gui) {}

void GameHandlerGameLogicMenu::Process(const Kestrix::FrameInput&) {
    if (!bound_) {
        // track_ is still null here, so nothing below may run until the scene exists. The search
        // for the controls then happens once.
        if (!gui_ || !gui_->GetScene()) return;
        bound_ = true;
        track_ = &gui_->GetScene()->GetVariableManager()->GetVarRef(kTrackVariable);
        FindOptionsControls(*gui_->GetScene());
    }
    if (*track_ == "1") Open();
    else if (!track_->empty()) ServeOpenWindow();
}

void GameHandlerGameLogicMenu::Open() {
    UpdateWidescreenAllowed();
    *track_ = "track";
    LoadCurrentSettings();
    // The copy must follow LoadCurrentSettings, otherwise cancel would bring back what the record
    // held before the window opened.
    for (size_t i = 0; i < SliderCount; ++i) openingVolumes_[i] = RecordVolume(static_cast<Slider>(i));
    openingFullscreen_ = options.fullscreen;
    openingWidescreen_ = options.widescreen;
    openingCustomCursors_ = options.customCursors;
    ShowRecord();
}

void GameHandlerGameLogicMenu::ServeOpenWindow() {
    FollowControls();

    Kestrix::Config* config = Kestrix::Config::Get();
    if (fullscreenBox_->clicked || widescreenBox_->clicked) {
        // A click on fullscreen carries the widescreen box's state with it.
        if (fullscreenBox_->clicked) options.fullscreen = fullscreenBox_->checked;
        options.widescreen = widescreenBox_->checked;
        if (Kestrix::EngineVariables* video = options.videoSettings) {
            video->fullscreen = options.fullscreen;
            video->widescreen = options.widescreen;
        }
        if (config) {
            // Marking the command as not done requests the video mode switch. It comes after both
            // flags are written, so the request goes with the new values.
            config->SetCommandDone("g_update_video_mode", false);
            config->Save();
        }
    }
    if (customCursorBox_->clicked) {
        options.customCursors = customCursorBox_->checked;
        SaveCustomCursors();
    }

    if (*track_ == "default") {
        // The record is changed first, then sound, controls, video and cursor are brought in line
        // with it. Going back to "track" keeps the window open and stops the reset from repeating
        // each frame.
        SetDefaultSettings();
        ApplyAllVolumes();
        ShowRecord();
        ApplyVideoMode();
        SaveCustomCursors();
        *track_ = "track";
    } else if (*track_ == "ok") {
        track_->clear();
    } else if (*track_ == "cancel") {
        // RecordVolume gives a reference, so this assignment writes into the record that
        // ApplyAllVolumes then uses.
        for (size_t i = 0; i < SliderCount; ++i) RecordVolume(static_cast<Slider>(i)) = openingVolumes_[i];
        options.fullscreen = openingFullscreen_;
        options.widescreen = openingWidescreen_;
        options.customCursors = openingCustomCursors_;
        ApplyAllVolumes();
        ApplyVideoMode();
        SaveCustomCursors();
        track_->clear();
    }
}

void GameHandlerGameLogicMenu::ApplyVideoMode() {
    Kestrix::EngineVariables* video = options.videoSettings;
    if (!video || (video->fullscreen == options.fullscreen && video->widescreen == options.widescreen)) return;
    video->fullscreen = options.fullscreen;
    video->widescreen = options.widescreen;
    if (Kestrix::Config* config = Kestrix::Config::Get()) config->SetCommandDone("g_update_video_mode", false);
}

}  // namespace TheGame
