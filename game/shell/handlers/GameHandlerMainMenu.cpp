/*
 * Acts on two script flags, held as references into the menu's variables. They are read after the
 * menu's update, so a flag set there is served at once.
 */
#include "game/shell/handlers/GameHandlerMainMenu.h"

#include "game/shell/GameMainMenu.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

GameHandlerMainMenu::GameHandlerMainMenu(GameMainMenu* mainMenu)
    : menu(mainMenu),
      createRequest(mainMenu->GetVariableManager()->GetVarRef(ScriptNames::kEngineCreateMainMenu)),
      destroyRequest(mainMenu->GetVariableManager()->GetVarRef(ScriptNames::kEngineDestroyMainMenu)) {}

void GameHandlerMainMenu::Process(const Kestrix::FrameInput& input) {
    menu->Update(input);
    if (createRequest == "1") {
        // Clearing before the build keeps a new request made during Create for the next frame.
        createRequest.clear();
        menu->Create();
        return;
    }
    if (destroyRequest == "1") {
        destroyRequest.clear();
        menu->Destroy();
    }
}

}  // namespace TheGame
