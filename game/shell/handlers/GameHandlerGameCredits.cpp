/*
 * Runs the credits sequence in the GUI's credits window, one step for each Process call; the
 * frame's input is not used.
 */
#include "game/shell/handlers/GameHandlerGameCredits.h"

#include "game/shell/GUIGameUI.h"
#include "scenetools/ScenePlayer.h"

namespace TheGame {

GameHandlerGameCredits::GameHandlerGameCredits(GUIGameUI* gui, GUITools::GUITextTool* textTool)
    : sequence(gui->GetScene()->GetVariableManager(), textTool, gui->GetMountWindow(MountCredits)) {}

void GameHandlerGameCredits::Process(const Kestrix::FrameInput&) { sequence.Process(); }

}  // namespace TheGame
