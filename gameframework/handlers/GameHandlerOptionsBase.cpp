#include "gameframework/handlers/GameHandlerOptionsBase.h"

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "gametools/SoundLibrary.h"
#include "gametools/SoundLibraryGroup.h"

#include <cstdlib>
#include <string>

namespace GameFramework {

namespace {

float GroupVolume(const GameTools::SoundLibrary* library, const char* name) {
    if (!library) return 0.0f;
    const int32_t index = library->FindGroup(name);
    return index < 0 ? 0.0f : library->GetGroups()[static_cast<size_t>(index)]->volume;
}

float DefaultOf(const Kestrix::Config& config, const char* name) {
    return std::strtof(config.GetDefault(name).c_str(), nullptr);
}

}  // namespace

GameHandlerOptionsBase::GameHandlerOptionsBase(Kestrix::EngineVariables* videoSettings,
                                               GameTools::SoundLibrary* soundLibrary) {
    options.videoSettings = videoSettings;
    options.soundLibrary = soundLibrary;
}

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

}  // namespace GameFramework
