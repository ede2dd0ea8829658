#pragma once
// Where a level sits in the level file, and the records the level manager
// keeps per stage and per level. The records point into the manager's
// parsed tree; they never own it.

#include "gametools/xml/XMLNode.h"
#include "questengine/progress/LevelLocation.h"

#include <cstdint>

namespace GameFramework {

struct StageRecord {
    virtual ~StageRecord() = default;

    int32_t stageIndex = 0;
    int32_t levelCount = 0;
    GameTools::XMLNode<char>* node = nullptr;
};

struct LevelRecord {
    virtual ~LevelRecord() = default;

    int32_t stageIndex = 0;
    int32_t levelIndex = 0;
    GameTools::XMLNode<char>* node = nullptr;
};

}  // namespace GameFramework
