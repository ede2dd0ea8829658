#pragma once
// The level handler's maker of controllers: a GameLogic for every level,
// its pieces from the parts factory given.

#include "game/logic/LevelPartsFactoryImpl.h"
#include "game/shell/LevelLogic.h"

#include <memory>

namespace TheGame {

class GameLogicFactory : public LevelLogicFactory {
public:
    // Without a parts factory the real pieces are made; a given one stays
    // the caller's.
    explicit GameLogicFactory(LevelPartsFactory* levelParts = nullptr);
    std::unique_ptr<LevelLogicBase> CreateLevelLogic(const LevelLogicParts& parts) override;

private:
    LevelPartsFactoryImpl realParts_;
    LevelPartsFactory* levelParts_;
};

}  // namespace TheGame
