#pragma once
// The level handler's maker of controllers: a GameLogic for every level,
// its pieces from the parts factory given.

#include "game/logic/StandInParts.h"
#include "game/shell/LevelLogic.h"

#include <memory>

namespace TheGame {

class GameLogicFactory : public LevelLogicFactory {
public:
    // Without a parts factory the stand-ins are used; a given one stays the
    // caller's.
    explicit GameLogicFactory(LevelPartsFactory* levelParts = nullptr);
    std::unique_ptr<LevelLogicBase> CreateLevelLogic(const LevelLogicParts& parts) override;

private:
    StandInLevelParts standIns_;
    LevelPartsFactory* levelParts_;
};

}  // namespace TheGame
