#pragma once
// The plates waiting to be shown by the HUD scene, one at a time, oldest
// first, and the ids of the plates already awarded to the profile.

#include "game/hud/ScoreBase.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>

namespace TheGame {

class ProfileScoreState;

struct ScorePopup {
    std::string icon;
    int32_t points = 0;
    std::string name;
    bool countsTowardTotal = true;
};

class ScorePopupQueue : public ScorePopupQueueBase {
public:
    // An empty id is never recorded, so it cannot block later awards.
    void Push(const std::string& name, const std::string& icon, int32_t points, bool counts, const std::string& id);
    std::optional<ScorePopup> TakeNext();

    void SaveTo(ProfileScoreState& state) const override;
    void RestoreFrom(const ProfileScoreState& state) override;

    const std::deque<ScorePopup>& GetWaiting() const { return waiting; }

    std::set<std::string> awardedPlateIds;

private:
    std::deque<ScorePopup> waiting;
};

}  // namespace TheGame
