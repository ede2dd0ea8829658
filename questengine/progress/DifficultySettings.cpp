#include "questengine/progress/DifficultySettings.h"

#include "questengine/progress/ProfileArchive.h"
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

void DifficultySettings::Write(Kestrix::FileBinary& file) {
    GameFramework::ProfileWriter writer(file);
    Sync(writer);
}

void DifficultySettings::Read(Kestrix::FileBinary& file) {
    DifficultySettings read = *this;
    GameFramework::ProfileReader reader(file);
    read.Sync(reader);
    *this = read;
}

}  // namespace QuestEngine
