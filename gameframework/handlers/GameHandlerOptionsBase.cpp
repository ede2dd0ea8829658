/*
 * Keeps one options record in step with the sound groups, the configuration and the window's
 * controls. LoadCurrentSettings or SetDefaultSettings fills the record, ShowRecord copies it into
 * the controls, and FollowControls then runs each frame, taking volumes from the sliders into the
 * record and on to the sound library. FindOptionsControls has to come before the last two, which
 * use the control pointers unchecked. FollowControls writes only the volumes back; the check
 * boxes' states are not copied into the record here.
 */
#include "gameframework/handlers/GameHandlerOptionsBase.h"

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUISlider.h"
#include "gametools/SoundLibrary.h"
#include "gametools/SoundLibraryGroup.h"
#include "scenetools/ScenePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace GameFramework {

namespace {

// A row's index is also its Slider value: the loops use the same number for the row, the control
// and RecordVolume, so rows and enumerators must be reordered together.
struct SliderRow {
    const char* layer;
    const char* previewSound;
    const char* group;
};

// In the order the window lists them; volumes are read back in this order.
const SliderRow kSliders[GameHandlerOptionsBase::SliderCount] = {
    {"window_options/controls/slider_music", "sounds/music_volume_slider", "music"},
    {"window_options/controls/slider_environment", "sounds/environment_volume_slider", "environment"},
    {"window_options/controls/slider_sound", "sounds/volume_slider", "sounds"},
    {"window_options/controls/slider_voice", "sounds/voice_volume_slider", "voices"},
};

const char* const kFullscreenBox = "window_options/controls/fullscreen_check_box";
const char* const kWidescreenBox = "window_options/controls/widescreen_check_box";
const char* const kCustomCursorBox = "window_options/controls/custom_cursor_check_box";
// The position here is the index in buttons_, not the number in the name: buttons_[2] holds
// "button_0".
const char* const kButtons[] = {"window_options/controls/button_1", "window_options/controls/button_2",
                                "window_options/controls/button_0"};

// A missing library and an unknown group both read as silence, so callers need no check of their
// own.
float GroupVolume(const GameTools::SoundLibrary* library, const char* name) {
    if (!library) return 0.0f;
    const int32_t index = library->FindGroup(name);
    return index < 0 ? 0.0f : library->GetGroups()[static_cast<size_t>(index)]->volume;
}

// Text that does not start with a number gives 0.
float DefaultOf(const Kestrix::Config& config, const char* name) {
    return std::strtof(config.GetDefault(name).c_str(), nullptr);
}

}  // namespace

GameHandlerOptionsBase::GameHandlerOptionsBase(Kestrix::EngineVariables* videoSettings,
                                               GameTools::SoundLibrary* soundLibrary) {
    options.videoSettings = videoSettings;
    options.soundLibrary = soundLibrary;
}

// Without video settings the two screen flags keep their earlier values, whereas without a
// configuration the custom cursors count as off.
void GameHandlerOptionsBase::LoadCurrentSettings() {
    options.music = GroupVolume(options.soundLibrary, "music");
    options.environment = GroupVolume(options.soundLibrary, "environment");
    options.sounds = GroupVolume(options.soundLibrary, "sounds");
    options.voices = GroupVolume(options.soundLibrary, "voices");
    if (options.videoSettings) {
        options.fullscreen = options.videoSettings->fullscreen;
        options.widescreen = options.videoSettings->widescreen;
    }
    const Kestrix::Config* config = Kestrix::Config::Get();
    options.customCursors = config && std::atoi(config->GetValueText("ui_custom_cursors").c_str()) != 0;
}

// Changes the record only: neither the controls nor the sound groups follow until ShowRecord or
// ApplyAllVolumes runs. Without a configuration the volumes stay as they were, but the three flags
// are still switched on.
bool GameHandlerOptionsBase::SetDefaultSettings() {
    if (const Kestrix::Config* config = Kestrix::Config::Get()) {
        options.music = DefaultOf(*config, "g_music_volume");
        options.environment = DefaultOf(*config, "g_environment_volume");
        options.sounds = DefaultOf(*config, "g_sound_volume");
        options.voices = DefaultOf(*config, "g_voice_volume");
    }
    options.fullscreen = true;
    options.widescreen = true;
    options.customCursors = true;
    return true;
}

uint32_t GameHandlerOptionsBase::VolumeToTick(float volume, uint32_t tickCount) {
    // In double: the float nearest 0.7 lies just below it, and float
    // arithmetic would round its thousandfold up to 700.
    const double scaled = std::trunc(static_cast<double>(volume) * 1000.0);
    // The last valid tick is one below the count, so 1001 ticks allow 0 to 1000. A count of zero
    // gives 0 rather than wrapping round in the unsigned subtraction.
    const double highest = tickCount > 0 ? static_cast<double>(tickCount - 1) : 0.0;
    return static_cast<uint32_t>(std::clamp(scaled, 0.0, highest));
}

void GameHandlerOptionsBase::FindOptionsControls(const SceneTools::ScenePlayer& scene) {
    for (size_t i = 0; i < SliderCount; ++i) {
        auto* slider = scene.RequireControl<Kestrix::GUISlider>(kSliders[i].layer, L"GUI");
        // The old tick is brought into the new range before the count changes, so the slider does
        // not hold a position beyond its last tick, 1000.
        if (slider->tick > kSliderTicks - 1) slider->tick = kSliderTicks - 1;
        slider->SetTickCount(kSliderTicks);
        slider->navigationButtonsPower = kSliderStep;
        sliders_[i] = slider;
    }
    fullscreenBox_ = scene.RequireControl<Kestrix::GUICheckBox>(kFullscreenBox, L"GUI");
    widescreenBox_ = scene.RequireControl<Kestrix::GUICheckBox>(kWidescreenBox, L"GUI");
    customCursorBox_ = scene.RequireControl<Kestrix::GUICheckBox>(kCustomCursorBox, L"GUI");
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i] = scene.RequireControl<Kestrix::GUIButton>(kButtons[i], L"GUI");
}

// The answer is stored, not computed per frame; FollowControls refreshes it when the window gains
// focus.
void GameHandlerOptionsBase::UpdateWidescreenAllowed() {
    Kestrix::Window* window = Kestrix::Window::Get();
    if (!window || !options.videoSettings) {
        widescreenAllowed_ = false;
        return;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    Kestrix::ParseVideoMode(options.videoSettings->mode, &width, &height, nullptr);
    const Kestrix::ClientSize client = window->GetClientSize();
    // Either height would be a divisor below. A mode text that yields no height, or a window with
    // an empty client area, therefore rules widescreen out.
    if (height == 0 || client.height == 0) {
        widescreenAllowed_ = false;
        return;
    }
    const double modeAspect = static_cast<double>(width) / height;
    const double clientAspect = static_cast<double>(client.width) / client.height;
    // The small tolerance absorbs rounding in the divisions. A 1024 x 768 mode (1.3333) in a 1920
    // x 1080 client area (1.7778) allows the choice; a 1280 x 720 mode there has the same aspect
    // and does not.
    widescreenAllowed_ = std::fabs(modeAspect - clientAspect) > 0.0001;
}

void GameHandlerOptionsBase::ShowRecord() {
    // Uses each slider's own tick count, which FindOptionsControls has set to the full range by
    // then. A volume of 0.25 becomes tick 250.
    for (size_t i = 0; i < SliderCount; ++i)
        sliders_[i]->tick = VolumeToTick(RecordVolume(static_cast<Slider>(i)), sliders_[i]->tickCount);
    fullscreenBox_->checked = options.fullscreen;
    widescreenBox_->checked = options.widescreen;
    customCursorBox_->checked = options.customCursors;
}

void GameHandlerOptionsBase::FollowControls() {
    // The window mode was toggled from the keyboard while the window is open.
    Kestrix::Config* config = Kestrix::Config::Get();
    // While the mode command is still pending, the boxes take their state from the video settings.
    // Widescreen shows as checked only together with fullscreen.
    if (config && options.videoSettings && !config->IsCommandDone("v_window_change_mode")) {
        fullscreenBox_->checked = options.videoSettings->fullscreen;
        widescreenBox_->checked = options.videoSettings->fullscreen && options.videoSettings->widescreen;
    }

    if (Kestrix::Window* window = Kestrix::Window::Get()) {
        const bool focus = window->HasFocus();
        // Acts on the change, not on the state, so the aspect comparison is not repeated every
        // frame. lastFocus_ starts false, so the first frame with focus also counts as a change.
        if (focus != lastFocus_) {
            lastFocus_ = focus;
            if (focus) UpdateWidescreenAllowed();
        }
    }

    for (size_t i = 0; i < SliderCount; ++i)
        RecordVolume(static_cast<Slider>(i)) = static_cast<float>(sliders_[i]->tick) / 1000.0f;
    for (size_t i = 0; i < SliderCount; ++i) {
        const float volume = RecordVolume(static_cast<Slider>(i));
        // A stored 0.7 is shown as tick 699 and comes back as 0.699. The difference of about 0.001
        // is under the threshold, so the group keeps 0.7; moving the slider one more tick down
        // gives 0.698 and is applied.
        if (std::fabs(volume - GroupVolume(options.soundLibrary, kSliders[i].group)) > kVolumeThreshold)
            ApplyVolume(kSliders[i].group, volume);
    }

    if (GameTools::SoundLibrary* library = options.soundLibrary) {
        for (size_t i = 0; i < SliderCount; ++i) {
            const char* sound = kSliders[i].previewSound;
            // State 0 is treated as playing. Checking it first keeps a held slider from restarting
            // its sound every frame, yet starts the sound again once it has run out; releasing the
            // slider stops it.
            const bool playing = library->GetState(sound) == 0;
            if (sliders_[i]->IsPushed()) {
                if (!playing) library->Play(sound, false);
            } else if (playing) {
                library->Stop(sound, false);
            }
        }
    }

    const bool widescreenWanted = fullscreenBox_->checked && widescreenAllowed_;
    // Only a change of availability touches the box, so a player's own click on it is not
    // overwritten every frame. When it becomes unavailable it is unchecked, but options.widescreen
    // keeps the choice and restores the check mark when the box is enabled again.
    if (widescreenBox_->enabled != widescreenWanted) {
        widescreenBox_->enabled = widescreenWanted;
        widescreenBox_->UpdateEnabled();
        widescreenBox_->checked = widescreenWanted && options.widescreen;
    }
}

void GameHandlerOptionsBase::ApplyVolume(const char* group, float volume) {
    GameTools::SoundLibrary* library = options.soundLibrary;
    if (!library) return;
    library->SetGroupVolume(group, volume);
    // The GUI group has no slider of its own and follows "sounds", so volume changes should go
    // through here rather than straight to the library.
    if (std::string(group) == "sounds") library->SetGroupVolume(GameTools::SoundLibrary::kGuiGroup, volume);
}

void GameHandlerOptionsBase::ApplyAllVolumes() {
    ApplyVolume("sounds", options.sounds);
    ApplyVolume("music", options.music);
    ApplyVolume("environment", options.environment);
    ApplyVolume("voices", options.voices);
}

// Returns a reference so that the same mapping serves reading in ShowRecord and writing in
// FollowControls. Any value without a case of its own, not just SliderVoice, lands on the voices
// volume.
float& GameHandlerOptionsBase::RecordVolume(Slider which) {
    switch (which) {
        case SliderMusic: return options.music;
        case SliderEnvironment: return options.environment;
        case SliderSound: return options.sounds;
        default: return options.voices;
    }
}

void GameHandlerOptionsBase::SaveCustomCursors() {
    Kestrix::Config* config = Kestrix::Config::Get();
    if (!config) return;
    // Written as "1" or "0" because LoadCurrentSettings reads the text back with atoi and takes
    // any non-zero number as on.
    config->SetValueText("ui_custom_cursors", options.customCursors ? "1" : "0");
    config->Save();
}

}  // namespace GameFramework
