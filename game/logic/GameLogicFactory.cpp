/*
 * Hands each new level a reference to the caller's parts factory or its own, so either must
 * outlive the level.
 */
#include "game/logic/GameLogicFactory.h"

#include "game/logic/GameLogic.h"

namespace TheGame {

GameLogicFactory::GameLogicFactory(LevelPartsFactory* levelParts) : levelParts_(levelParts) {}

std::unique_ptr<LevelLogicBase> GameLogicFactory::CreateLevelLogic(const LevelLogicParts& parts) {
    return std::make_unique<GameLogic>(parts, levelParts_ ? *levelParts_ : realParts_);
}

}  // namespace TheGame
