/*
 * Turns the menu scripts' text variables into typed settings. ProcessDifficultyRequest checks for
 * a request, copies the mode text, lets ReadVariables fill in the rest and then empties the
 * request. The two modes are overwritten on each read, while a flag can keep its earlier value.
 */
#include "game/shell/DifficultySettings.h"

#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

namespace {

// Text matching neither word leaves the flag alone: with "1" and "0", an empty value or "true"
// changes nothing.
void ReadFlag(const std::string& value, const char* on, const char* off, bool& flag) {
    if (value == on) {
        flag = true;
    } else if (value == off) {
        flag = false;
    }
}

}  // namespace

// The comparison is exact, so "Quick" gives DifficultyUnknown.
int32_t DifficultyModeFromText(const std::string& text) {
    if (text == "quick") return DifficultyQuick;
    if (text == "normal") return DifficultyNormal;
    if (text == "inactive") return DifficultyInactive;
    return DifficultyUnknown;
}

void DifficultySettings::ReadVariables(const SceneTools::SceneVariableManager& variables,
                                       DifficultySettings& settings) {
    // Unlike the flags, an empty variable here replaces a stored mode with DifficultyUnknown.
    settings.hintMode = DifficultyModeFromText(variables.GetVar("_difficulty_level_hint"));
    settings.skipMode = DifficultyModeFromText(variables.GetVar("_difficulty_level_skip"));
    ReadFlag(variables.GetVar("_difficulty_level_hos_penatly"), "on", "off", settings.hiddenObjectPenalty);
    ReadFlag(variables.GetVar("_difficulty_level_sparkles_scenes"), "1", "0", settings.sparklesInScenes);
    ReadFlag(variables.GetVar("_difficulty_level_sparkles_hidden_object"), "1", "0",
             settings.sparklesOnHiddenObjects);
}

bool ProcessDifficultyRequest(SceneTools::SceneVariableManager& variables, DifficultySettings& settings) {
    if (variables.GetVar("_difficulty_level_save_state_pls").empty()) return false;
    settings.modeText = variables.GetVar("_difficulty_level_mode");
    DifficultySettings::ReadVariables(variables, settings);
    variables.SetVar("_difficulty_level_save_state_pls", "");
    return true;
}

}  // namespace TheGame
