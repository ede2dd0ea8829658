#pragma once
// The level's score keeping: the plates and the awarded set, and the pop-ups
// still to show, made with the level, restored from the profile when it has
// loaded and saved back into it at teardown.

#include "game/hud/ScoreBase.h"

#include <memory>

namespace TheGame {

class Profile;

class LevelScores {
public:
    LevelScores(std::unique_ptr<ScoreManagerBase> scores, std::unique_ptr<ScorePopupQueueBase> popups);
    ~LevelScores();

    // The profile's score state read back; plates a save left waiting are
    // settled first.
    void Restore(Profile& profile);

    // What the frame steps keep the score with; gone after the teardown.
    ScoreManagerBase& GetScores() const;
    ScorePopupQueueBase& GetPopups() const;

    // The teardown: a loaded level's pop-ups are saved and the plates left
    // waiting settled (true when they were), then the score is saved; both go.
    bool SaveAndRelease(Profile& profile, bool loaded);

private:
    std::unique_ptr<ScoreManagerBase> scores_;
    std::unique_ptr<ScorePopupQueueBase> popups_;
};

}  // namespace TheGame
