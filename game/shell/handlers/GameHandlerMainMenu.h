#pragma once
// Updates the main menu every frame, then builds its scene on
// "_engine_create_main_menu" or deletes it on "_engine_destroy_main_menu".
// A build wins over a deletion asked in the same frame; that one waits a frame.

#include "gameframework/handlers/GameHandlerBase.h"

#include <string>

namespace TheGame {

class GameMainMenu;

class GameHandlerMainMenu : public GameFramework::GameHandlerBase {
public:
    explicit GameHandlerMainMenu(GameMainMenu* menu);
    void Process(const Kestrix::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerMainMenu"; }

private:
    GameMainMenu* menu = nullptr;
    std::string& createRequest;
    std::string& destroyRequest;
};

}  // namespace TheGame
