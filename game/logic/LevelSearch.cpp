/*
 * Keeps a level's object groups, hints and rapid-click record behind calls that cope with a piece
 * being absent, before its Load step or after its Release step. Lookups then give null, queries
 * give false and updates do nothing, so callers need no check of their own.
 */
#include "game/logic/LevelSearch.h"

#include "questengine/hints/HiddenObjectsHintManager.h"
#include "questengine/objects/Group.h"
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

// The group is set on every path, to null when no group has the object, so the caller can read it
// even when the result is null.
QuestEngine::Item* LevelSearch::FindObject(const std::string& name, QuestEngine::Group*& group) const {
    group = groups_ ? groups_->FindGroupOfItem(name) : nullptr;
    return group ? group->FindItem(name) : nullptr;
}

QuestEngine::Item* LevelSearch::FindObject(const std::string& name) const {
    return groups_ ? groups_->FindItem(name) : nullptr;
}

QuestEngine::Group* LevelSearch::FindGroupOf(const std::string& name) const {
    return groups_ ? groups_->FindGroupOfItem(name) : nullptr;
}

// Not the opposite of IsListOpen: without groups both are false. With groups, 0 open ones mean
// done and 3 mean open.
bool LevelSearch::IsListDone() const { return groups_ && groups_->CountOpenGroups() == 0; }

bool LevelSearch::IsListOpen() const { return groups_ && groups_->CountOpenGroups() > 0; }

bool LevelSearch::SelectHints(const std::string& sceneName,
                              std::vector<const QuestEngine::HintRecord*>& hints) const {
    // False means there is no hint manager; true tells only that it was asked, not that any hint
    // was selected.
    if (!hints_) return false;
    hints_->SelectAvaliableHints(sceneName, hints);
    return true;
}

void LevelSearch::CountWrongClick() {
    if (rapidClicks_) rapidClicks_->RegisterClick();
}

void LevelSearch::ForgetClicks() {
    if (rapidClicks_) rapidClicks_->clickTimes.clear();
}

// Only the first call for an object returns true, so a caller can tell a new find from a repeated
// one.
bool LevelSearch::MarkFound(QuestEngine::Item& object) {
    if (object.found) return false;
    object.found = true;
    return true;
}

void LevelSearch::ShowGroups(SceneTools::ScenePlayer& place) {
    if (groups_) groups_->UpdateLayerStates(place);
}

bool LevelSearch::SaveGroups(QuestEngine::SceneInfo& sceneInfo) const {
    if (!groups_) return false;
    groups_->SaveToSceneInfo(sceneInfo);
    return true;
}

void LevelSearch::ReleaseRapidClicks() { rapidClicks_.reset(); }
void LevelSearch::ReleaseHints() { hints_.reset(); }
void LevelSearch::ReleaseGroups() { groups_.reset(); }

}  // namespace TheGame
