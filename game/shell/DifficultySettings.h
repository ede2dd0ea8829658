#pragma once
// The player's difficulty as the profile keeps it, and its reading from the
// menu scripts' variables.

#include <cstdint>
#include <string>

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

enum DifficultyMode : int32_t {
    DifficultyQuick = 0,
    DifficultyNormal = 1,
    DifficultyInactive = 2,
    DifficultyUnknown = 3,
};

// "quick", "normal", "inactive"; anything else is DifficultyUnknown.
int32_t DifficultyModeFromText(const std::string& text);

struct DifficultySettings {
    // "-1" until the player chose a difficulty.
    std::string modeText = "-1";
    int32_t hintMode = DifficultyQuick;
    int32_t skipMode = DifficultyQuick;
    bool sparklesOnHiddenObjects = true;
    bool sparklesInScenes = true;
    bool hiddenObjectPenalty = false;

    // The hint and skip modes always; each flag only from a value it knows
    // ("on"/"off" for the penalty, "1"/"0" for the sparkles). A missing
    // variable reads as empty. The mode text is the caller's.
    static void ReadVariables(const SceneTools::SceneVariableManager& variables, DifficultySettings& settings);
};

// The menu's and the GUI scene's request "_difficulty_level_save_state_pls":
// when set, the settings take "_difficulty_level_mode" and the variables
// above, and the request is emptied. True when there was one. Saving the
// profile is its owners' business.
bool ProcessDifficultyRequest(SceneTools::SceneVariableManager& variables, DifficultySettings& settings);

}  // namespace TheGame
