#pragma once
// The scrolling credits while the credits window is open ("_is_in_credits_wnd"
// not empty; "final" after the completed game adds the closing title). Once
// a roll has finished, "_need_to_close_credits" is set once; closing the
// window deletes the roll, and the next opening starts from the beginning.
// The credits handler runs it every frame.

#include "gametools/CreditsRoller.h"

#include <memory>

namespace Kestrix {
class GUIWindow;
}

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class CreditsSequence {
public:
    // Where the roll stands inside the credits window.
    static constexpr float kRollerX = 390.0f;
    static constexpr float kRollerY = 30.0f;

    static GameTools::CreditsRollerSettings Settings(bool final);

    CreditsSequence(SceneTools::SceneVariableManager* variables, GUITools::GUITextTool* textTool,
                    Kestrix::GUIWindow* creditsWindow);
    virtual ~CreditsSequence();
    CreditsSequence(const CreditsSequence&) = delete;
    CreditsSequence& operator=(const CreditsSequence&) = delete;

    void Process();

    GameTools::CreditsRoller* GetRoller() const { return roller.get(); }
    bool IsCloseRequested() const { return closeRequested; }

private:
    SceneTools::SceneVariableManager* variables = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    Kestrix::GUIWindow* creditsWindow = nullptr;
    std::unique_ptr<GameTools::CreditsRoller> roller;
    bool closeRequested = false;
};

}  // namespace TheGame
