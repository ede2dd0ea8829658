/*
 * Turns the level file into stage and level records that point into the parsed tree, which the
 * manager keeps alive for them. Load parses the file, checks the stage and level counts, and then
 * builds each record through the virtual CreateStage and CreateLevel, so a derived class chooses
 * the record types. GetLevel afterwards looks records up by location.
 */
#include "gameframework/LevelManagerBase.h"

#include "engine/core/PathUtils.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLParser.h"

namespace GameFramework {

using GameTools::XMLNode;

std::vector<XMLNode<char>*> ElementChildren(const XMLNode<char>& node) {
    std::vector<XMLNode<char>*> out;
    for (size_t i = 0; i < node.children.size(); ++i) {
        XMLNode<char>* child = node.GetChildAt(i);
        // A node with an empty name is text, so positions in the result can differ from those in
        // node.children; stage and level indices follow the result.
        if (child->name[0] != '\0') out.push_back(child);
    }
    return out;
}

LevelManagerBase::LevelManagerBase() = default;

LevelManagerBase::~LevelManagerBase() = default;

void LevelManagerBase::GetLevelResources(const LevelLocation&, std::vector<std::string>&) {}

void LevelManagerBase::Load() {
    const std::wstring file = Kestrix::ShownPath(Kestrix::ToWide(kLevelFile));
    try {
        XMLNode<char>* root = nullptr;
        GameTools::XMLParser().ParseFile(kLevelFile, root);
        if (!root) throw Kestrix::FileError(L"Incorrect \"" + file + L"\" file format");
        tree_.reset(root);
    } catch (const Kestrix::FatalError&) {
        // FatalError must be caught ahead of Error and passed on, or an abort already logged would
        // be logged a second time.
        throw;
    } catch (const Kestrix::Error& error) {
        Kestrix::LogAbort(error.GetMessage());
    }

    const std::vector<XMLNode<char>*> stageNodes = ElementChildren(*tree_);
    if (stageNodes.size() > kMaxStages) {
        Kestrix::LogAbort(L"\"" + file + L"\" has " + std::to_wstring(stageNodes.size()) + L" stages, more than " +
                          std::to_wstring(kMaxStages));
    }
    // The level lists are gathered and measured for the whole file first, so a stage over the
    // limit aborts before the record tables are cleared.
    std::vector<std::vector<XMLNode<char>*>> levelNodes;
    for (size_t i = 0; i < stageNodes.size(); ++i) {
        levelNodes.push_back(ElementChildren(*stageNodes[i]));
        if (levelNodes.back().size() > kMaxLevelsPerStage) {
            Kestrix::LogAbort(L"Stage " + std::to_wstring(i) + L" of \"" + file + L"\" has " +
                              std::to_wstring(levelNodes.back().size()) + L" levels, more than " +
                              std::to_wstring(kMaxLevelsPerStage));
        }
    }

    stages.clear();
    levels.clear();
    stages.resize(stageNodes.size());
    levels.resize(stageNodes.size());
    size_t total = 0;
    for (size_t i = 0; i < stageNodes.size(); ++i) {
        std::unique_ptr<StageRecord> stage = CreateStage();
        stage->stageIndex = static_cast<int32_t>(i);
        SetStageNode(*stage, stageNodes[i]);
        // The count has to follow SetStageNode, which resets it to 0.
        stage->levelCount = static_cast<int32_t>(levelNodes[i].size());
        levels[i].resize(levelNodes[i].size());
        for (size_t j = 0; j < levelNodes[i].size(); ++j) {
            std::unique_ptr<LevelRecord> level = CreateLevel();
            level->stageIndex = static_cast<int32_t>(i);
            level->levelIndex = static_cast<int32_t>(j);
            // Both indices are already set here, so an override of SetLevelNode can read them
            // along with the node.
            SetLevelNode(*level, levelNodes[i][j]);
            levels[i][j] = std::move(level);
        }
        total += levelNodes[i].size();
        stages[i] = std::move(stage);
    }
    Kestrix::LogMessageText(L"Level Manager: Found " + std::to_wstring(stages.size()) + L" stages with " +
                            std::to_wstring(total) + L" levels...\n");
}

void LevelManagerBase::SetStageNode(StageRecord& stage, XMLNode<char>* node) {
    stage.node = node;
    stage.levelCount = 0;
}

void LevelManagerBase::SetLevelNode(LevelRecord& level, XMLNode<char>* node) { level.node = node; }

// Negative indices are rejected before the cast to size_t, which would turn them into huge values.
// The level index is measured against its own stage, since stages differ in length: with three
// levels in stage 1, level 2 is found and level 3 gives null.
LevelRecord* LevelManagerBase::GetLevel(const LevelLocation& location) const {
    if (location.stageIndex < 0 || static_cast<size_t>(location.stageIndex) >= levels.size()) return nullptr;
    const auto& stage = levels[static_cast<size_t>(location.stageIndex)];
    if (location.levelIndex < 0 || static_cast<size_t>(location.levelIndex) >= stage.size()) return nullptr;
    return stage[static_cast<size_t>(location.levelIndex)].get();
}

}  // namespace GameFramework
