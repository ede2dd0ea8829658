#pragma once
// The options window a player opens during a level, in the GUI scene. Unlike
// the main menu's, every choice applies and is saved the moment it is made:
// "ok" only closes, "cancel" takes back what the window opened with. The
// scripts drive it through "_engine_track_game_logic_menu".

#include "gameframework/handlers/GameHandlerOptionsBase.h"
#include "questengine/ScriptProtocol.h"

#include <array>
#include <string>

namespace TheGame {

class GUIGameUI;

class GameHandlerGameLogicMenu : public GameFramework::GameHandlerOptionsBase {
public:
    static constexpr const char* kTrackVariable = ScriptNames::kEngineTrackGameLogicMenu;

    // Binds its variable and finds its controls on the first frame with the
    // GUI scene.
    GameHandlerGameLogicMenu(GUIGameUI* gui, Kestrix::EngineVariables* videoSettings,
                             GameTools::SoundLibrary* soundLibrary);

    void Process(const Kestrix::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerGameLogicMenu"; }

private:
    void Open();
    void ServeOpenWindow();
    // The record's screen mode into the configuration, asking for the new
    // mode only when it differs.
    void ApplyVideoMode();

    GUIGameUI* gui_;
    bool bound_ = false;
    std::array<float, SliderCount> openingVolumes_{};
    bool openingFullscreen_ = false;
    bool openingWidescreen_ = false;
    bool openingCustomCursors_ = false;
    std::string* track_ = nullptr;
};

}  // namespace TheGame
