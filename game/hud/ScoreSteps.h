#pragma once
// The level's two score steps, run every frame from the HUD step: bonuses
// that scripts award pop up and count at once; score changes are applied;
// plates join the queue and the HUD scene is handed the next one when it has
// finished showing the last. The steps take the pieces they work on, so the
// level controller hands in its own.

#include <array>
#include <cstdint>
#include <string>

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class PopupItemsManager;
class ProfileScoreState;
class ScoreManager;
class ScorePopupQueue;

// The request variables the steps read every frame, looked up once. The
// manager they are bound to must keep its variables while they are used
// (as the level's chapter variables are kept while the level runs).
struct ScoreRequests {
    static constexpr int32_t kSlotCount = 5;
    struct Slot {
        std::string* layer = nullptr;
        std::string* position = nullptr;
        std::string* bonus = nullptr;
        std::string* bonusId = nullptr;
        std::string* plate = nullptr;
        std::string* plateId = nullptr;
    };
    std::array<Slot, kSlotCount> slots{};
    std::string* changeName = nullptr;
    std::string* changePoints = nullptr;
    std::string* changeType = nullptr;
    std::string* changeIcon = nullptr;
    std::string* changeFlag = nullptr;
    std::string* plateName = nullptr;
    std::string* total = nullptr;
    const SceneTools::SceneVariableManager* boundTo = nullptr;

    // Creates the variables that are missing, empty.
    void Bind(SceneTools::SceneVariableManager& variables);
};

struct ScoreStepContext {
    // The chapter's variables, which the scripts write their requests into.
    SceneTools::SceneVariableManager* variables = nullptr;
    ScoreManager* scores = nullptr;
    ScorePopupQueue* queue = nullptr;
    PopupItemsManager* popups = nullptr;
    SceneTools::ScenePlayer* hudScene = nullptr;
    // Where "_add_bonus_layer_N" names its layer; null when no scene is shown.
    SceneTools::ScenePlayer* currentScene = nullptr;
    // The profile's total.
    int32_t* totalScore = nullptr;
    // Bound to `variables` (again when bound to another manager); null
    // binds a set of the call's own.
    ScoreRequests* requests = nullptr;
};

// The five bonus requests, then "TOTAL_SCORE".
void UpdateScorePopups(const ScoreStepContext& context);
// A score change, the five plate requests, the next plate, "TOTAL_SCORE".
void ProcessScore(const ScoreStepContext& context);

// The waiting plates and both awarded sets into and out of the profile.
void SaveScoreState(const ScoreManager& scores, const ScorePopupQueue& queue, ProfileScoreState& state);
void RestoreScoreState(ScoreManager& scores, ScorePopupQueue& queue, const ProfileScoreState& state);
// A level's end: bonus and plate requests its scripts raised and no frame
// served yet are counted (the plates queued) as this place's and taken, so
// that the next place does not serve them.
void TakeUnservedRequests(SceneTools::SceneVariableManager& variables, ScoreManager& scores, ScorePopupQueue& queue,
                          int32_t& totalScore);
// A plate belongs to the place that raised it: the plates still waiting
// when a level ends add their points to the total and are dropped, so that
// no other place (nor the game after a restart) shows them.
void SettleWaitingPlates(ProfileScoreState& state, int32_t& totalScore);

}  // namespace TheGame
