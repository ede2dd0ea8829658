#pragma once
// The scrolling credits while the GUI scene's credits window is open.

#include "game/shell/CreditsSequence.h"
#include "gameframework/handlers/GameHandlerBase.h"

namespace TheGame {

class GUIGameUI;

class GameHandlerGameCredits : public GameFramework::GameHandlerBase {
public:
    GameHandlerGameCredits(GUIGameUI* gui, GUITools::GUITextTool* textTool);
    void Process(const Kestrix::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerGameCredits"; }

    const CreditsSequence& GetSequence() const { return sequence; }

private:
    CreditsSequence sequence;
};

}  // namespace TheGame
