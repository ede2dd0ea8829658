#pragma once
// The base of the two options windows' handlers (main menu and in level):
// the record of the choices the window shows, read from the running game or
// set to the defaults, and the window's controls with what both windows do
// with them every frame while they are open.

#include "gameframework/handlers/GameHandlerBase.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Kestrix {
struct EngineVariables;
class GUIButton;
class GUICheckBox;
class GUISlider;
class GUIWindow;
}  // namespace Kestrix
namespace SceneTools {
class ScenePlayer;
}
namespace GameTools {
class SoundLibrary;
}

namespace GameFramework {

struct GameOptions {
    // The configuration's video-mode record (mode text, fullscreen, widescreen).
    Kestrix::EngineVariables* videoSettings = nullptr;
    GameTools::SoundLibrary* soundLibrary = nullptr;
    float music = 0.0f;
    float environment = 0.0f;
    float sounds = 0.0f;
    float voices = 0.0f;
    bool fullscreen = false;
    bool widescreen = false;
    bool customCursors = false;
};

class GameHandlerOptionsBase : public GameHandlerBase {
public:
    static constexpr uint32_t kSliderTicks = 1001;
    static constexpr int32_t kSliderStep = 30;
    // A slider's tick is a thousandth; one tick of difference is not enough
    // to change a group's volume, so reopening and "ok" keep it as it was.
    static constexpr float kVolumeThreshold = 0.0011f;

    enum Slider : size_t { SliderMusic, SliderEnvironment, SliderSound, SliderVoice, SliderCount };

    GameHandlerOptionsBase(Kestrix::EngineVariables* videoSettings, GameTools::SoundLibrary* soundLibrary);

    // The volumes of the groups "music", "environment", "sounds", "voices"
    // (0 for a group that does not exist), the configured screen mode and
    // "ui_custom_cursors".
    virtual void LoadCurrentSettings();
    // The registered default volumes, fullscreen, widescreen and custom
    // cursors on.
    virtual bool SetDefaultSettings();

    // The volume × 1000, exactly and truncated, below the slider's tick count.
    static uint32_t VolumeToTick(float volume, uint32_t tickCount);

    Kestrix::GUISlider* GetSlider(Slider which) const { return sliders_[which]; }
    Kestrix::GUICheckBox* GetFullscreenBox() const { return fullscreenBox_; }
    Kestrix::GUICheckBox* GetWidescreenBox() const { return widescreenBox_; }
    Kestrix::GUICheckBox* GetCustomCursorBox() const { return customCursorBox_; }
    bool IsWidescreenAllowed() const { return widescreenAllowed_; }

    GameOptions options;

protected:
    // Looks the ten controls up in the scene that shows the options and
    // prepares the sliders; a layer that is not the control it must be ends
    // the program.
    void FindOptionsControls(const SceneTools::ScenePlayer& scene);
    // Widescreen can be chosen when the configured mode's aspect is not the
    // window's own.
    void UpdateWidescreenAllowed();
    // The record's volumes, screen mode and cursor choice into the controls.
    void ShowRecord();
    // Every frame while the window is open: a keyboard mode toggle, the
    // focus, the volumes from the sliders, the preview sounds and the
    // widescreen box's availability.
    void FollowControls();
    void ApplyVolume(const char* group, float volume);
    // "sounds" (with the GUI sounds), "music", "environment", "voices".
    void ApplyAllVolumes();
    float& RecordVolume(Slider which);
    // "ui_custom_cursors" from the record, and the configuration saved.
    void SaveCustomCursors();

    std::array<Kestrix::GUISlider*, SliderCount> sliders_{};
    Kestrix::GUICheckBox* fullscreenBox_ = nullptr;
    Kestrix::GUICheckBox* widescreenBox_ = nullptr;
    Kestrix::GUICheckBox* customCursorBox_ = nullptr;
    std::array<Kestrix::GUIButton*, 3> buttons_{};
    bool widescreenAllowed_ = false;
    bool lastFocus_ = false;
};

}  // namespace GameFramework
