/*
 * Builds the game's parts: the caller's services are moved in and a new level-logic factory is
 * added.
 */
#include "app/shell/AppParts.h"

#include "game/logic/GameLogicFactory.h"

namespace KestrixApp {

TheGame::GameParts MakeGameParts(GameFramework::GameServices services) {
    TheGame::GameParts parts;
    parts.framework = std::move(services);
    parts.levelLogic = std::make_shared<TheGame::GameLogicFactory>();
    return parts;
}

}  // namespace KestrixApp
