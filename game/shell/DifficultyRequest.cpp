/*
 * Answers a script's save request by copying the difficulty variables into the settings. Emptying
 * the request comes last and makes it count once: the next call returns false until a script sets
 * it again.
 */
#include "game/shell/DifficultyRequest.h"

#include "questengine/ScriptProtocol.h"
#include "questengine/progress/DifficultySettings.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

bool ProcessDifficultyRequest(SceneTools::SceneVariableManager& variables, QuestEngine::DifficultySettings& settings) {
    if (variables.GetVar(ScriptNames::kDifficultyLevelSaveStatePls).empty()) return false;
    settings.mode = variables.GetVar(ScriptNames::kDifficultyLevelMode);
    QuestEngine::DifficultySettings::ReadVariables(variables, settings);
    variables.SetVar(ScriptNames::kDifficultyLevelSaveStatePls, "");
    return true;
}

}  // namespace TheGame
