#pragma once
// What the program hands the game besides the framework's services: the
// level's controller, which the shell below it cannot make.

#include "game/shell/Game.h"

namespace KestrixApp {

TheGame::GameParts MakeGameParts(GameFramework::GameServices services = GameFramework::GameServices());

}  // namespace KestrixApp
