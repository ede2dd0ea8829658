/*
 * Builds a table of score items, keyed by name, from one data file and reads the pop-up offset
 * from another, both while the object is constructed. Lookups then read that table, and script
 * changes edit its records in place or add new ones, so such changes last as long as the object
 * does. The awarded bonus ids are kept apart from the table and are copied whole from and to the
 * profile's state.
 */
#include "game/hud/ScoreManager.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/shell/ProfileScoreState.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/RequiredDataFile.h"

#include <cstdlib>
#include <cstring>

namespace TheGame {

int32_t ParseScorePoints(const std::string& text) {
    // strtoul accepts a leading minus, so "-5" and "4294967291" both end as -5 after the casts;
    // text that does not start with a number gives 0.
    return static_cast<int32_t>(static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10)));
}

ScoreManager::ScoreManager() {
    LoadScores();
    LoadSettings();
}

ScoreManager::~ScoreManager() { Clear(); }

void ScoreManager::Restore(const ProfileScoreState& state) { awardedBonusIds = state.bookkeepingNames; }

void ScoreManager::Save(ProfileScoreState& state) const { state.bookkeepingNames = awardedBonusIds; }

void ScoreManager::Clear() { records.clear(); }

void ScoreManager::LoadScores() {
    std::unique_ptr<GameTools::XMLNode<char>> root = QuestEngine::ParseRequiredDataFile(kScoresFile);
    if (!root) return;
    for (size_t i = 0; i < root->children.size(); ++i) {
        GameTools::XMLNode<char>* element = root->GetChildAt(i);
        auto record = std::make_unique<ScoreRecord>();
        record->plate = std::strcmp(element->name, "plate") == 0;
        const char* points = element->GetAttribute("points");
        // An item without a points attribute gets -1 here, not the record's default of 0.
        record->points = points ? ParseScorePoints(points) : -1;
        const char* name = element->GetAttribute("name");
        if (record->plate)
            if (const char* icon = element->GetAttribute("icon_name")) record->icon = icon;
        if (const char* counts = element->GetAttribute("add_score")) record->countsTowardTotal = std::atoi(counts) != 0;
        // Elements without a name share the key "", and a later element replaces an earlier one of
        // the same name.
        records[name ? name : ""] = std::move(record);
    }
}

void ScoreManager::LoadSettings() {
    std::unique_ptr<GameTools::XMLNode<char>> root = QuestEngine::ParseRequiredDataFile(kSettingsFile);
    if (!root) return;
    for (size_t i = 0; i < root->children.size(); ++i) {
        GameTools::XMLNode<char>* element = root->GetChildAt(i);
        if (std::strcmp(element->name, "popup_displacement") != 0) continue;
        const char* value = element->GetAttribute("value");
        if (!value)
            Kestrix::LogAbort(
                L"ScoreManager:LoadSettings(): score_settings.xml : 'popup_displacement' node has no 'value' attribute");
        float numbers[2] = {0.0f, 0.0f};
        Kestrix::ParseFloats(value, numbers, 2);
        displacement = Kestrix::Vector2(numbers[0], numbers[1]);
    }
}

const ScoreRecord* ScoreManager::FindRecord(const std::string& name) const {
    auto found = records.find(name);
    return found == records.end() ? nullptr : found->second.get();
}

const ScoreRecord& ScoreManager::GetPlate(const std::string& name) const {
    const ScoreRecord* record = FindRecord(name);
    // LogAbort must not return: the next line dereferences the record without another test.
    if (!record) Kestrix::LogAbort(L"ScoreManager:: score.xml does not contain item: " + Kestrix::ToWide(name));
    return *record;
}

void ScoreManager::AddPlate(const ScoreChangeRequest& request) {
    // For an unknown name operator[] inserts a null pointer, which must be filled before the
    // record is used.
    std::unique_ptr<ScoreRecord>& slot = records[request.name];
    if (!slot) {
        slot = std::make_unique<ScoreRecord>();
        slot->plate = true;
    }
    ScoreRecord& record = *slot;
    if (!request.points.empty()) record.points = ParseScorePoints(request.points);
    // Any other non-empty type turns the item into a bonus; an empty one leaves it as it was.
    if (!request.type.empty()) record.plate = request.type == "plate";
    if (!request.icon.empty()) record.icon = request.icon;
    if (!request.flag.empty()) record.countsTowardTotal = std::atoi(request.flag.c_str()) != 0;
}

}  // namespace TheGame
