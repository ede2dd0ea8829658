#pragma once
// What the program hands the game besides the framework's services: the
// game's profiles (with the whole hint system) and the menu's access to them.

#include "game/shell/Game.h"

namespace KestrixApp {

TheGame::GameParts MakeGameParts(GameFramework::GameServices services = GameFramework::GameServices());

}  // namespace KestrixApp
