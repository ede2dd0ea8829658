/*
 * Answers questions about levels from the attributes of their XML nodes: the resource files a
 * level lists, the level that bears a place name, the level a chapter starts with. The place
 * lookups share FindPlace; FindLevelByPlace aborts on an unknown name, so HasPlace is the way to
 * ask first.
 */
#include "game/shell/LevelManager.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

namespace TheGame {

using GameFramework::LevelLocation;
using GameFramework::LevelRecord;
using GameFramework::StageRecord;
using GameTools::XMLNode;

// Appends to the caller's list without clearing it; an unknown level or one without resources adds
// nothing.
void LevelManager::GetLevelResources(const LevelLocation& location, std::vector<std::string>& fileNames) {
    const LevelRecord* level = GetLevel(location);
    if (!level || !level->node) return;
    XMLNode<char>* resources = level->node->GetChild("resources");
    if (!resources) return;
    for (XMLNode<char>* entry : GameFramework::ElementChildren(*resources)) {
        const char* name = entry->GetAttribute("file_name");
        // An entry without a file name still adds an empty string, keeping one item per element.
        fileNames.push_back(name ? name : "");
    }
}

std::unique_ptr<StageRecord> LevelManager::CreateStage() { return std::make_unique<StageRecord>(); }

std::unique_ptr<LevelRecord> LevelManager::CreateLevel() { return std::make_unique<LevelRecord>(); }

// Searches stage by stage and returns the first match, so with a duplicate place name the earlier
// level wins.
const LevelRecord* LevelManager::FindPlace(const std::string& place) const {
    for (const auto& stage : levels) {
        for (const auto& level : stage) {
            const char* name = level && level->node ? level->node->GetAttribute("place") : nullptr;
            if (name && place == name) return level.get();
        }
    }
    return nullptr;
}

LevelLocation LevelManager::FindLevelByPlace(const std::string& place) const {
    const LevelRecord* level = FindPlace(place);
    if (!level) Kestrix::LogAbort(L"Can't find level by place name '" + Kestrix::ToWide(place) + L"'!");
    return {level->stageIndex, level->levelIndex};
}

// Falls back to level 0 of the chapter's stage when the stage or its start_place is missing. A
// start_place is looked up across all stages, and an unknown one aborts.
LevelLocation LevelManager::GetStartLevel(bool bonus) const {
    const int32_t stageIndex = bonus ? 1 : 0;
    LevelLocation start{stageIndex, 0};
    if (static_cast<size_t>(stageIndex) >= stages.size() || !stages[stageIndex]) return start;
    const char* place = stages[stageIndex]->node ? stages[stageIndex]->node->GetAttribute("start_place") : nullptr;
    return place ? FindLevelByPlace(place) : start;
}

// An attribute that is present but empty comes back as an empty string, distinct from no value.
std::optional<std::string> LevelManager::GetJumpToScene(int32_t stageIndex) const {
    if (stageIndex < 0 || static_cast<size_t>(stageIndex) >= stages.size() || !stages[stageIndex]) return std::nullopt;
    XMLNode<char>* node = stages[stageIndex]->node;
    const char* scene = node ? node->GetAttribute("jump_to_scene") : nullptr;
    if (!scene) return std::nullopt;
    return std::string(scene);
}

bool LevelManager::HasPlace(const std::string& place) const { return FindPlace(place) != nullptr; }

}  // namespace TheGame
