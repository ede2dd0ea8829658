#pragma once
// What the tests of both options windows share: the window's ten controls
// as scene text, the configuration entries the handlers write, and a
// group's volume.

#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "gametools/SoundLibrary.h"
#include "gametools/SoundLibraryGroup.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <string>

namespace OptionsTests {

inline SceneTests::WorldOptions WithSound() {
    SceneTests::WorldOptions options;
    options.sound = true;
    return options;
}

// The layer "window_options" with its controls, all but `skip`.
inline std::string OptionsWindow(const std::string& skip = "") {
    std::string controls;
    for (const char* name : {"slider_music", "slider_environment", "slider_sound", "slider_voice"})
        if (skip != name)
            controls += "<" + std::string(name) + " type='slider' size='40 8' toddler='./thumb'>"
                        "<thumb type='button' size='4 4'/></" + name + ">";
    for (const char* name : {"fullscreen_check_box", "widescreen_check_box", "custom_cursor_check_box"})
        if (skip != name) controls += "<" + std::string(name) + " type='check_box' size='4 4'/>";
    for (const char* name : {"button_0", "button_1", "button_2"})
        if (skip != name) controls += "<" + std::string(name) + " type='button' size='4 4'/>";
    return "<window_options><controls>" + controls + "</controls></window_options>";
}

// "ui_custom_cursors" kept in `customCursors`, the video-mode command, and a
// 4:3 fullscreen mode without widescreen, for the life of the test.
class OptionsConfig {
public:
    OptionsConfig(SceneTests::SceneTestWorld& world, bool* customCursors) : config(world.config) {
        config.RegisterVariable("1", "ui_custom_cursors", Kestrix::ConfigBool, true, customCursors);
        config.RegisterVariable("", "g_update_video_mode", Kestrix::ConfigCommand, false, nullptr);
        config.GetValues().mode = "1024x768x32";
        config.GetValues().fullscreen = true;
        config.GetValues().widescreen = false;
    }
    ~OptionsConfig() {
        config.UnregisterVariable("ui_custom_cursors");
        config.UnregisterVariable("g_update_video_mode");
    }
    OptionsConfig(const OptionsConfig&) = delete;
    OptionsConfig& operator=(const OptionsConfig&) = delete;

private:
    Kestrix::Config& config;
};

inline float GroupVolume(const GameTools::SoundLibrary& library, const char* group) {
    return library.GetGroups()[static_cast<size_t>(library.FindGroup(group))]->volume;
}

}  // namespace OptionsTests
