#pragma once
// What the program hands the game besides the framework's services: until
// the game's own profile class arrives, profiles of the framework alone
// (names, modes and the list on disk, no progress), and no profile access
// for the menu, which then leaves out progress, play time and score.

#include "game/shell/Game.h"

namespace KestrixApp {

TheGame::GameParts MakeGameParts(GameFramework::GameServices services = GameFramework::GameServices());

}  // namespace KestrixApp
