#pragma once
// The level's resource keeper: the level's resource lists, loaded a quarter
// of a second per frame behind the loading screen, going on to the next
// step while the slice lasts.

#include "gametools/DataKeeper.h"

namespace TheGame {

class GameLogicData : public GameTools::DataKeeper {
public:
    static constexpr float kSliceBudget = 0.25f;

    GameLogicData() {
        SetSliceBudget(kSliceBudget);
        SetContinueSteps(true);
    }
};

}  // namespace TheGame
