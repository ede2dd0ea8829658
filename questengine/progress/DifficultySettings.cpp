#include "questengine/progress/DifficultySettings.h"

#include "engine/core/FileFields.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace QuestEngine {

const char* DifficultyModeText(int32_t mode) {
    switch (mode) {
        case 0: return "quick";
        case 1: return "normal";
        case 2: return "inactive";
        default: return "";
    }
}

void DifficultySettings::Publish(SceneTools::SceneVariableManager& variables) const {
    variables.SetVar("_difficulty_level_hint", DifficultyModeText(hintMode));
    variables.SetVar("_difficulty_level_skip", DifficultyModeText(skipMode));
    variables.SetVar("_difficulty_level_hos_penatly", hiddenObjectPenalty ? "on" : "off");
    variables.SetVar("_difficulty_level_sparkles_scenes", sparklesInScenes ? "1" : "0");
    variables.SetVar("_difficulty_level_sparkles_hidden_object", sparklesOnHiddenObjects ? "1" : "0");
}

void DifficultySettings::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(hintMode);
    archive.Field(skipMode);
    archive.Field(hiddenObjectPenalty);
    archive.Field(sparklesInScenes);
    archive.Field(sparklesOnHiddenObjects);
}

}  // namespace QuestEngine
