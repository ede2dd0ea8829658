#pragma once
// Makes the cursors other than "default" in the first frame, once the GUI
// scene is loaded, and updates the game cursor every frame after.

#include "gameframework/handlers/GameHandlerBase.h"

namespace TheGame {

class GUIGameCursor;
class GUIGameUI;

class GameHandlerGameCursor : public GameFramework::GameHandlerBase {
public:
    GameHandlerGameCursor(GUIGameUI* gui, GUIGameCursor* cursor);
    void Process(const Kestrix::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerGameCursor"; }

    bool AreControlsCreated() const { return controlsCreated; }

private:
    GUIGameUI* gui = nullptr;
    GUIGameCursor* cursor = nullptr;
    bool controlsCreated = false;
};

}  // namespace TheGame
