/*
 * Polls one variable of the GUI scene in every frame and turns the exact value "1" into an exit
 * request; other values are ignored.
 */
#include "game/shell/handlers/GameHandlerGameExit.h"

#include "engine/Engine.h"
#include "game/shell/GUIGameUI.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/ScenePlayer.h"

namespace TheGame {

GameHandlerGameExit::GameHandlerGameExit(Kestrix::Engine* theEngine, GUIGameUI* guiScene)
    : engine(theEngine), gui(guiScene) {}

void GameHandlerGameExit::Process(const Kestrix::FrameInput&) {
    if (gui->GetScene()->GetVar(ScriptNames::kEngineGameExit) == "1") Kestrix::Engine::RequestExit();
}

}  // namespace TheGame
