#pragma once
// Ends the program when the GUI scene's scripts set "_engine_game_exit" to
// exactly "1". The request is never emptied: it repeats until the loop ends.

#include "gameframework/handlers/GameHandlerBase.h"

namespace Kestrix {
class Engine;
}

namespace TheGame {

class GUIGameUI;

class GameHandlerGameExit : public GameFramework::GameHandlerGameExitBase {
public:
    GameHandlerGameExit(Kestrix::Engine* engine, GUIGameUI* gui);
    void Process(const Kestrix::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerGameExit"; }

private:
    Kestrix::Engine* engine = nullptr;
    GUIGameUI* gui = nullptr;
};

}  // namespace TheGame
