#include "game/shell/DifficultyRequest.h"

#include "questengine/progress/DifficultySettings.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

bool ProcessDifficultyRequest(SceneTools::SceneVariableManager& variables, QuestEngine::DifficultySettings& settings) {
    if (variables.GetVar("_difficulty_level_save_state_pls").empty()) return false;
    settings.mode = variables.GetVar("_difficulty_level_mode");
    QuestEngine::DifficultySettings::ReadVariables(variables, settings);
    variables.SetVar("_difficulty_level_save_state_pls", "");
    return true;
}

}  // namespace TheGame
