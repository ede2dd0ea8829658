#include "game/shell/handlers/GameHandlerGameExit.h"

#include "engine/Engine.h"
#include "game/shell/GUIGameUI.h"
#include "scenetools/ScenePlayer.h"

namespace TheGame {

GameHandlerGameExit::GameHandlerGameExit(Kestrix::Engine* theEngine, GUIGameUI* guiScene)
    : engine(theEngine), gui(guiScene) {}

void GameHandlerGameExit::Process() {
    if (gui->GetScene()->GetVar("_engine_game_exit") == "1") Kestrix::Engine::RequestExit();
}

}  // namespace TheGame
