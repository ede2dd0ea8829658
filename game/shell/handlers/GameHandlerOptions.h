#pragma once
// The main menu's options window: four volume sliders, fullscreen,
// widescreen and custom cursors. Volumes follow the sliders while they move
// (with a preview sound while one is held); the screen mode and the cursor
// choice are written to the configuration only on "ok". The menu's scripts
// open and close the window through "_engine_track_main_menu_options".

#include "game/shell/handlers/MainMenuView.h"
#include "gameframework/handlers/GameHandlerOptionsBase.h"
#include "questengine/ScriptProtocol.h"

#include <array>
#include <string>

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class GameHandlerOptions : public GameFramework::GameHandlerOptionsBase {
public:
    static constexpr const char* kTrackVariable = ScriptNames::kEngineTrackMainMenuOptions;

    // `variables` is the game-wide manager the main menu's scene is built on.
    GameHandlerOptions(MainMenuView mainMenu, SceneTools::SceneVariableManager* variables,
                       Kestrix::EngineVariables* videoSettings, GameTools::SoundLibrary* soundLibrary);

    void Process(const Kestrix::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerOptions"; }

    // Looks the ten controls up in the menu's scene and prepares the sliders.
    void FindControls();

private:
    void Open();
    void ServeOpenWindow();

    MainMenuView mainMenu_;
    SceneTools::SceneVariableManager* variables_;
    bool controlsFound_ = false;
    std::array<float, SliderCount> openingVolumes_{};
    bool openingCustomCursors_ = false;
    std::string* track_ = nullptr;
};

}  // namespace TheGame
