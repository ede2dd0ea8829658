#pragma once
// A video player kept going every frame, when one is attached. Full-screen
// videos belong to the menu's and the level's video managers instead.

#include "gameframework/handlers/GameHandlerBase.h"

#include <memory>

namespace GameTools {
class VideoPlayer;
}

namespace TheGame {

class GameHandlerVideo : public GameFramework::GameHandlerBase {
public:
    GameHandlerVideo();
    ~GameHandlerVideo() override;
    void Process(const Kestrix::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerVideo"; }

    std::unique_ptr<GameTools::VideoPlayer> player;
};

}  // namespace TheGame
