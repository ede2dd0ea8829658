/*
 * Holds the handed-in parts until CreateGame builds the game from them and the base loader's
 * settings; the game gets a copy.
 */
#include "game/shell/GameLoader.h"

namespace TheGame {

GameLoader::GameLoader(std::vector<std::string> arguments, GameParts gameParts, GameFramework::LoaderServices services)
    : GameLoaderBase(kTitle, kMaker, std::move(arguments), std::move(services)), parts(std::move(gameParts)) {}

void GameLoader::CreateGame() {
    game_ = std::make_unique<Game>(maker_, registryKey_, title_, version_, installFolder_, distributor_,
                                   restoreMessage_, parts);
}

}  // namespace TheGame
