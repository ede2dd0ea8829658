#pragma once
// The menu scripts' request to store the player's difficulty choice.


namespace QuestEngine {
struct DifficultySettings;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

// The menu's and the GUI scene's request "_difficulty_level_save_state_pls":
// when set, the settings take "_difficulty_level_mode" and the variables
// DifficultySettings::ReadVariables reads, and the request is emptied. True
// when there was one. Saving the profile is its owners' business.
bool ProcessDifficultyRequest(SceneTools::SceneVariableManager& variables, QuestEngine::DifficultySettings& settings);

}  // namespace TheGame
