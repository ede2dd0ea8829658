/*
 * Drives a credits roller from one script variable that Process reads on each call: empty deletes
 * the roller, anything else builds one or advances it. Building and updating fall in separate
 * calls, so a new roller gets its first Update on the call after the one that made it.
 */
#include "game/shell/CreditsSequence.h"

#include "engine/gui/GUIWindow.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

GameTools::CreditsRollerSettings CreditsSequence::Settings(bool final) {
    GameTools::CreditsRollerSettings settings;
    settings.speed = 50.0f;
    settings.loop = false;
    settings.endTitle = final;
    settings.fadeInHeight = 30.0f;
    settings.visibleHeight = 480.0f;
    settings.fadeOutHeight = 30.0f;
    settings.lineSpacing = 0.0f;
    settings.titleSpacing = 0.0f;
    settings.blockGap = 80.0f;
    settings.titleFontName = "credits_title";
    settings.lineFontName = "credits_line";
    return settings;
}

CreditsSequence::CreditsSequence(SceneTools::SceneVariableManager* variableManager, GUITools::GUITextTool* texts,
                                 Kestrix::GUIWindow* window)
    : variables(variableManager), textTool(texts), creditsWindow(window) {}

CreditsSequence::~CreditsSequence() = default;

void CreditsSequence::Process() {
    const std::string& open = variables->GetVar(ScriptNames::kIsInCreditsWnd);
    if (open.empty()) {
        roller.reset();
        return;
    }
    if (!roller) {
        // The variable's text counts only here: a change from another non-empty value to "final"
        // during a roll does not add the closing title.
        roller = std::make_unique<GameTools::CreditsRoller>(Settings(open == "final"), textTool,
                                                            Kestrix::Vector2(kRollerX, kRollerY), creditsWindow);
        closeRequested = false;
        return;
    }
    roller->Update();
    Kestrix::GUIWindow* window = roller->GetWindow();
    window->visible = true;
    window->UpdateVisibility();
    // The finished roller stays until the variable empties, so the flag keeps later calls from
    // writing the request again.
    if (roller->IsFinished() && !closeRequested) {
        variables->SetVar(ScriptNames::kNeedToCloseCredits, "1");
        closeRequested = true;
    }
}

}  // namespace TheGame
