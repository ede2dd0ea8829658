#pragma once
// What the level asks of its score keeping: the plates and the awarded set
// (`ScoreManager`) and the pop-ups still to show (`ScorePopupQueue`), both
// kept in the profile's score state.

namespace TheGame {

class ProfileScoreState;

class ScoreManagerBase {
public:
    virtual ~ScoreManagerBase() = default;
    virtual void Restore(const ProfileScoreState& state) = 0;
    virtual void Save(ProfileScoreState& state) const = 0;
};

class ScorePopupQueueBase {
public:
    virtual ~ScorePopupQueueBase() = default;
    virtual void RestoreFrom(const ProfileScoreState& state) = 0;
    virtual void SaveTo(ProfileScoreState& state) const = 0;
};

}  // namespace TheGame
