#pragma once
// One place of the level file: its stage (0 the main chapter, 1 the bonus
// chapter) and its level within the stage. The chapter state keeps it, so it
// lives below the framework's level records that also use it.

#include <cstdint>

namespace GameFramework {

struct LevelLocation {
    int32_t stageIndex = 0;
    int32_t levelIndex = 0;

    bool operator==(const LevelLocation& other) const {
        return stageIndex == other.stageIndex && levelIndex == other.levelIndex;
    }
    bool operator!=(const LevelLocation& other) const { return !(*this == other); }
};

}  // namespace GameFramework
