/*
 * Keeps a level's score pieces and moves their state between them and the profile. Restore hands
 * the saved state to both, SaveAndRelease writes it back and destroys them, after which the
 * getters abort. A profile without score state is left alone in both directions.
 */
#include "game/logic/LevelScores.h"

#include "engine/core/MessageManager.h"
#include "game/hud/ScoreSteps.h"
#include "game/shell/Profile.h"

namespace TheGame {

LevelScores::LevelScores(std::unique_ptr<ScoreManagerBase> scores, std::unique_ptr<ScorePopupQueueBase> popups)
    : scores_(std::move(scores)), popups_(std::move(popups)) {}

LevelScores::~LevelScores() = default;

void LevelScores::Restore(Profile& profile) {
    ProfileScoreState* state = profile.scoreState.get();
    if (!state) return;
    // A save from before plates were settled at a level's end.
    SettleWaitingPlates(*state, profile.totalScore);
    GetPopups().RestoreFrom(*state);
    GetScores().Restore(*state);
}

ScoreManagerBase& LevelScores::GetScores() const {
    if (!scores_) Kestrix::LogAbort(L"(LevelScores::GetScores): The level's score is gone");
    return *scores_;
}

ScorePopupQueueBase& LevelScores::GetPopups() const {
    if (!popups_) Kestrix::LogAbort(L"(LevelScores::GetPopups): The level's score pop-ups are gone");
    return *popups_;
}

// Without a loaded level or a score state nothing is written, yet both pieces still go. The result
// tells that the settling step ran, even if no plate was waiting.
bool LevelScores::SaveAndRelease(Profile& profile, bool loaded) {
    ProfileScoreState* state = loaded ? profile.scoreState.get() : nullptr;
    bool settled = false;
    if (popups_ && state) {
        popups_->SaveTo(*state);
        SettleWaitingPlates(*state, profile.totalScore);
        settled = true;
    }
    popups_.reset();
    if (scores_ && state) scores_->Save(*state);
    scores_.reset();
    return settled;
}

}  // namespace TheGame
