#pragma once
// The game's level manager: the records of the framework's level file and
// the lookups the handlers and the level controller ask of it.

#include "gameframework/LevelManagerBase.h"

#include <optional>
#include <string>

namespace TheGame {

class LevelManager : public GameFramework::LevelManagerBase {
public:
    using GameFramework::LevelManagerBase::LevelManagerBase;

    void GetLevelResources(const GameFramework::LevelLocation& location,
                           std::vector<std::string>& fileNames) override;
    std::unique_ptr<GameFramework::StageRecord> CreateStage() override;
    std::unique_ptr<GameFramework::LevelRecord> CreateLevel() override;

    // The first level in file order with exactly this place; aborts when none has it.
    GameFramework::LevelLocation FindLevelByPlace(const std::string& place) const;
    // Where a new game of the chapter starts: its stage's "start_place", or
    // the stage's own first level when it names none.
    GameFramework::LevelLocation GetStartLevel(bool bonus) const;
    std::optional<std::string> GetJumpToScene(int32_t stageIndex) const;
    bool HasPlace(const std::string& place) const;

private:
    const GameFramework::LevelRecord* FindPlace(const std::string& place) const;
};

}  // namespace TheGame
