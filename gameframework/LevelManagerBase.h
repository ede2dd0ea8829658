#pragma once
// The level file "data\levels\levels.xml": every child of its root is a
// stage (the first the main chapter, the second the bonus chapter) and every
// child of a stage is a level. Loaded once; the records never change after.

#include "gameframework/LevelRecords.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace GameFramework {

class LevelManagerBase {
public:
    static constexpr const char* kLevelFile = "data\\levels\\levels.xml";
    // A location is built from 8-bit indices: a 257th stage or level would
    // name the first one again.
    static constexpr size_t kMaxStages = 256;
    static constexpr size_t kMaxLevelsPerStage = 256;

    LevelManagerBase();
    virtual ~LevelManagerBase();
    LevelManagerBase(const LevelManagerBase&) = delete;
    LevelManagerBase& operator=(const LevelManagerBase&) = delete;

    // Appends the level's resource-list file names; nothing in the base.
    virtual void GetLevelResources(const LevelLocation& location, std::vector<std::string>& fileNames);
    // Reads the level file. Whatever makes it unusable ends in the log's abort.
    virtual void Load();
    virtual std::unique_ptr<StageRecord> CreateStage() = 0;
    virtual std::unique_ptr<LevelRecord> CreateLevel() = 0;
    virtual void SetStageNode(StageRecord& stage, GameTools::XMLNode<char>* node);
    virtual void SetLevelNode(LevelRecord& level, GameTools::XMLNode<char>* node);

    // The level's record, or null for a location outside the file.
    LevelRecord* GetLevel(const LevelLocation& location) const;

    // Index = stage index; read directly by the level and profiles handlers.
    std::vector<std::unique_ptr<StageRecord>> stages;
    std::vector<std::vector<std::unique_ptr<LevelRecord>>> levels;

protected:
    std::unique_ptr<GameTools::XMLNode<char>> tree_;
};

// The element children of a node in document order (text has no place in
// the level file's structure).
std::vector<GameTools::XMLNode<char>*> ElementChildren(const GameTools::XMLNode<char>& node);

}  // namespace GameFramework
