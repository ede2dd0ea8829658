#include "game/logic/LevelSearch.h"

#include "questengine/hints/HiddenObjectsHintManager.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/Item.h"
#include "questengine/objects/RapidClickManager.h"

namespace TheGame {

LevelSearch::LevelSearch() = default;
LevelSearch::~LevelSearch() = default;

void LevelSearch::LoadGroups(std::unique_ptr<QuestEngine::GroupManager> groups) {
    groups_ = std::move(groups);
}

void LevelSearch::LoadHints(std::unique_ptr<QuestEngine::HiddenObjectsHintManager> hints) {
    hints_ = std::move(hints);
}

void LevelSearch::LoadRapidClicks(std::unique_ptr<QuestEngine::RapidClickManager> clicks) {
    rapidClicks_ = std::move(clicks);
}

void LevelSearch::ForgetClicks() {
    if (rapidClicks_) rapidClicks_->clickTimes.clear();
}

bool LevelSearch::MarkFound(QuestEngine::Item& object) {
    if (object.found) return false;
    object.found = true;
    return true;
}

void LevelSearch::ReleaseRapidClicks() { rapidClicks_.reset(); }
void LevelSearch::ReleaseHints() { hints_.reset(); }
void LevelSearch::ReleaseGroups() { groups_.reset(); }

}  // namespace TheGame
