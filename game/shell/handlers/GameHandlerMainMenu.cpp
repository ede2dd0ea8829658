#include "game/shell/handlers/GameHandlerMainMenu.h"

#include "game/shell/GameMainMenu.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

GameHandlerMainMenu::GameHandlerMainMenu(GameMainMenu* mainMenu)
    : menu(mainMenu),
      createRequest(mainMenu->GetVariableManager()->GetVarRef("_engine_create_main_menu")),
      destroyRequest(mainMenu->GetVariableManager()->GetVarRef("_engine_destroy_main_menu")) {}

void GameHandlerMainMenu::Process() {
    menu->Update();
    if (createRequest == "1") {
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
