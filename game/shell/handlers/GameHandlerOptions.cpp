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

namespace {

struct SliderRow {
    const char* layer;
    const char* previewSound;
    const char* group;
};

// In the order the window lists them; volumes are read back in this order.
const SliderRow kSliders[GameHandlerOptions::SliderCount] = {
    {"window_options/controls/slider_music", "sounds/music_volume_slider", "music"},
    {"window_options/controls/slider_environment", "sounds/environment_volume_slider", "environment"},
    {"window_options/controls/slider_sound", "sounds/volume_slider", "sounds"},
    {"window_options/controls/slider_voice", "sounds/voice_volume_slider", "voices"},
};

const char* const kFullscreenBox = "window_options/controls/fullscreen_check_box";
const char* const kWidescreenBox = "window_options/controls/widescreen_check_box";
const char* const kCustomCursorBox = "window_options/controls/custom_cursor_check_box";
const char* const kButtons[] = {"window_options/controls/button_1", "window_options/controls/button_2",
                                "window_options/controls/button_0"};

float GroupVolume(const GameTools::SoundLibrary* library, const char* name) {
    if (!library) return 0.0f;
    const int32_t index = library->FindGroup(name);
    return index < 0 ? 0.0f : library->GetGroups()[static_cast<size_t>(index)]->volume;
}

}  // namespace

GameHandlerOptions::GameHandlerOptions(MainMenuView mainMenu, SceneTools::SceneVariableManager* variables,
                                       Kestrix::EngineVariables* videoSettings,
                                       GameTools::SoundLibrary* soundLibrary)
    : GameHandlerOptionsBase(videoSettings, soundLibrary), mainMenu_(std::move(mainMenu)), variables_(variables) {}

uint32_t GameHandlerOptions::VolumeToTick(float volume, uint32_t tickCount) {
    // In double: the float nearest 0.7 lies just below it, and float
    // arithmetic would round its thousandfold up to 700.
    const double scaled = std::trunc(static_cast<double>(volume) * 1000.0);
    const double highest = tickCount > 0 ? static_cast<double>(tickCount - 1) : 0.0;
    return static_cast<uint32_t>(std::clamp(scaled, 0.0, highest));
}

void GameHandlerOptions::FindControls() {
    const SceneTools::ScenePlayer& scene = *mainMenu_.GetScene();
    for (size_t i = 0; i < SliderCount; ++i) {
        Kestrix::GUISlider* slider = GetMenuLayerControl<Kestrix::GUISlider>(scene, kSliders[i].layer);
        if (slider->tick > kSliderTicks - 1) slider->tick = kSliderTicks - 1;
        slider->SetTickCount(kSliderTicks);
        slider->navigationButtonsPower = kSliderStep;
        sliders_[i] = slider;
    }
    fullscreenBox_ = GetMenuLayerControl<Kestrix::GUICheckBox>(scene, kFullscreenBox);
    widescreenBox_ = GetMenuLayerControl<Kestrix::GUICheckBox>(scene, kWidescreenBox);
    customCursorBox_ = GetMenuLayerControl<Kestrix::GUICheckBox>(scene, kCustomCursorBox);
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i] = GetMenuLayerControl<Kestrix::GUIButton>(scene, kButtons[i]);
}

void GameHandlerOptions::Process() {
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
    for (size_t i = 0; i < SliderCount; ++i) openingVolumes_[i] = RecordVolume(static_cast<Slider>(i));
    openingCustomCursors_ = options.customCursors;
    ShowRecord();
}

void GameHandlerOptions::ServeOpenWindow() {
    Kestrix::Config* config = Kestrix::Config::Get();
    options.customCursors = customCursorBox_->checked;

    // The window mode was toggled from the keyboard while the window is open.
    if (config && options.videoSettings && !config->IsCommandDone("v_window_change_mode")) {
        fullscreenBox_->checked = options.videoSettings->fullscreen;
        widescreenBox_->checked = options.videoSettings->fullscreen && options.videoSettings->widescreen;
    }

    if (Kestrix::Window* window = Kestrix::Window::Get()) {
        const bool focus = window->HasFocus();
        if (focus != lastFocus_) {
            lastFocus_ = focus;
            if (focus) UpdateWidescreenAllowed();
        }
    }

    for (size_t i = 0; i < SliderCount; ++i)
        RecordVolume(static_cast<Slider>(i)) = static_cast<float>(sliders_[i]->tick) / 1000.0f;
    for (size_t i = 0; i < SliderCount; ++i) {
        const float volume = RecordVolume(static_cast<Slider>(i));
        if (std::fabs(volume - GroupVolume(options.soundLibrary, kSliders[i].group)) > kVolumeThreshold)
            ApplyVolume(kSliders[i].group, volume);
    }

    if (GameTools::SoundLibrary* library = options.soundLibrary) {
        for (size_t i = 0; i < SliderCount; ++i) {
            const char* sound = kSliders[i].previewSound;
            const bool playing = library->GetState(sound) == 0;
            if (sliders_[i]->IsPushed()) {
                if (!playing) library->Play(sound, false);
            } else if (playing) {
                library->Stop(sound, false);
            }
        }
    }

    const bool widescreenWanted = fullscreenBox_->checked && widescreenAllowed_;
    if (widescreenBox_->enabled != widescreenWanted) {
        SetWindowEnabled(*widescreenBox_, widescreenWanted);
        widescreenBox_->checked = widescreenWanted && options.widescreen;
    }

    if (*track_ == "ok") {
        options.fullscreen = fullscreenBox_->checked;
        options.widescreen = widescreenBox_->checked;
        Kestrix::EngineVariables* video = options.videoSettings;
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
        options.customCursors = openingCustomCursors_;
        ApplyAllVolumes();
        SaveCustomCursors();
        track_->clear();
    }
}

void GameHandlerOptions::UpdateWidescreenAllowed() {
    Kestrix::Window* window = Kestrix::Window::Get();
    if (!window || !options.videoSettings) {
        widescreenAllowed_ = false;
        return;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    Kestrix::ParseVideoMode(options.videoSettings->mode, &width, &height, nullptr);
    const Kestrix::ClientSize client = window->GetClientSize();
    if (height == 0 || client.height == 0) {
        widescreenAllowed_ = false;
        return;
    }
    const double modeAspect = static_cast<double>(width) / height;
    const double clientAspect = static_cast<double>(client.width) / client.height;
    widescreenAllowed_ = std::fabs(modeAspect - clientAspect) > 0.0001;
}

void GameHandlerOptions::ShowRecord() {
    for (size_t i = 0; i < SliderCount; ++i)
        sliders_[i]->tick = VolumeToTick(RecordVolume(static_cast<Slider>(i)), sliders_[i]->tickCount);
    fullscreenBox_->checked = options.fullscreen;
    widescreenBox_->checked = options.widescreen;
    customCursorBox_->checked = options.customCursors;
}

void GameHandlerOptions::ApplyVolume(const char* group, float volume) {
    GameTools::SoundLibrary* library = options.soundLibrary;
    if (!library) return;
    library->SetGroupVolume(group, volume);
    if (std::string(group) == "sounds") library->SetGroupVolume(GameTools::SoundLibrary::kGuiGroup, volume);
}

void GameHandlerOptions::ApplyAllVolumes() {
    ApplyVolume("sounds", options.sounds);
    ApplyVolume("music", options.music);
    ApplyVolume("environment", options.environment);
    ApplyVolume("voices", options.voices);
}

void GameHandlerOptions::SaveCustomCursors() {
    Kestrix::Config* config = Kestrix::Config::Get();
    if (!config) return;
    config->SetValueText("ui_custom_cursors", options.customCursors ? "1" : "0");
    config->Save();
}

float& GameHandlerOptions::RecordVolume(Slider which) {
    switch (which) {
        case SliderMusic: return options.music;
        case SliderEnvironment: return options.environment;
        case SliderSound: return options.sounds;
        default: return options.voices;
    }
}

}  // namespace TheGame
