#pragma once
// The main menu's options window: four volume sliders, fullscreen,
// widescreen and custom cursors. Volumes follow the sliders while they move
// (with a preview sound while one is held); the screen mode and the cursor
// choice are written to the configuration only on "ok". The menu's scripts
// open and close the window through "_engine_track_main_menu_options".

#include "game/shell/handlers/MainMenuView.h"
#include "gameframework/handlers/GameHandlerOptionsBase.h"

#include <array>
#include <string>

namespace Kestrix {
class GUIButton;
class GUICheckBox;
class GUISlider;
}  // namespace Kestrix
namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class GameHandlerOptions : public GameFramework::GameHandlerOptionsBase {
public:
    static constexpr const char* kTrackVariable = "_engine_track_main_menu_options";
    static constexpr uint32_t kSliderTicks = 1001;
    static constexpr int32_t kSliderStep = 30;
    // A slider's tick is a thousandth; one tick of difference is not enough
    // to change a group's volume, so reopening and "ok" keep it as it was.
    static constexpr float kVolumeThreshold = 0.0011f;

    enum Slider : size_t { SliderMusic, SliderEnvironment, SliderSound, SliderVoice, SliderCount };

    // `variables` is the game-wide manager the main menu's scene is built on.
    GameHandlerOptions(MainMenuView mainMenu, SceneTools::SceneVariableManager* variables,
                       Kestrix::EngineVariables* videoSettings, GameTools::SoundLibrary* soundLibrary);

    void Process() override;
    std::string GetName() const override { return "GameHandlerOptions"; }

    // Looks the ten controls up in the menu's scene and prepares the sliders.
    void FindControls();

    Kestrix::GUISlider* GetSlider(Slider which) const { return sliders_[which]; }
    Kestrix::GUICheckBox* GetFullscreenBox() const { return fullscreenBox_; }
    Kestrix::GUICheckBox* GetWidescreenBox() const { return widescreenBox_; }
    Kestrix::GUICheckBox* GetCustomCursorBox() const { return customCursorBox_; }
    bool IsWidescreenAllowed() const { return widescreenAllowed_; }

    // The volume × 1000, exactly and truncated, below the slider's tick count.
    static uint32_t VolumeToTick(float volume, uint32_t tickCount);

private:
    void Open();
    void ServeOpenWindow();
    // Widescreen can be chosen when the configured mode's aspect is not the
    // window's own.
    void UpdateWidescreenAllowed();
    void ShowRecord();
    void ApplyVolume(const char* group, float volume);
    // "sounds" (with the GUI sounds), "music", "environment", "voices".
    void ApplyAllVolumes();
    void SaveCustomCursors();
    float& RecordVolume(Slider which);

    MainMenuView mainMenu_;
    SceneTools::SceneVariableManager* variables_;
    bool controlsFound_ = false;
    bool widescreenAllowed_ = false;
    bool lastFocus_ = false;
    std::array<float, SliderCount> openingVolumes_{};
    bool openingCustomCursors_ = false;
    std::array<Kestrix::GUISlider*, SliderCount> sliders_{};
    Kestrix::GUICheckBox* fullscreenBox_ = nullptr;
    Kestrix::GUICheckBox* widescreenBox_ = nullptr;
    Kestrix::GUICheckBox* customCursorBox_ = nullptr;
    std::array<Kestrix::GUIButton*, 3> buttons_{};
    std::string* track_ = nullptr;
};

}  // namespace TheGame
