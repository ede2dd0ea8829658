/*
 * Keeps waiting plates in arrival order and remembers the ids given with them, and copies both to
 * and from the profile's state. Push does not look for a known id, so the caller must test
 * awardedPlateIds first.
 */
#include "game/hud/ScorePopupQueue.h"

#include "game/shell/ProfileScoreState.h"

namespace TheGame {

void ScorePopupQueue::Push(const std::string& name, const std::string& icon, int32_t points, bool counts,
                           const std::string& id) {
    waiting.push_back(ScorePopup{icon, points, name, counts});
    if (!id.empty()) awardedPlateIds.insert(id);
}

std::optional<ScorePopup> ScorePopupQueue::TakeNext() {
    if (waiting.empty()) return std::nullopt;
    ScorePopup next = waiting.front();
    waiting.pop_front();
    return next;
}

void ScorePopupQueue::SaveTo(ProfileScoreState& state) const {
    state.pendingPopUps.clear();
    for (const ScorePopup& popup : waiting)
        state.pendingPopUps.push_back(ScorePopUp{popup.icon, popup.name, popup.points, popup.countsTowardTotal});
    state.awardedIds = awardedPlateIds;
}

void ScorePopupQueue::RestoreFrom(const ProfileScoreState& state) {
    waiting.clear();
    // The saved form has neutral field names: textA comes back as the icon and textB as the name,
    // matching the order SaveTo writes.
    for (const ScorePopUp& saved : state.pendingPopUps)
        waiting.push_back(ScorePopup{saved.textA, saved.points, saved.textB, saved.countsTowardTotal});
    awardedPlateIds = state.awardedIds;
}

}  // namespace TheGame
