/*
 * Converts the difficulty choice between typed fields, script variables and the profile file.
 * Publish pushes the fields out to the variables, ReadVariables takes them back, and Sync moves
 * them through an archive. The texts written by Publish must stay the ones ReadVariables
 * recognises, or a choice is lost on the way back.
 */
#include "questengine/progress/DifficultySettings.h"

#include "engine/core/FileFields.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <cstring>
#include <iterator>
#include <string>

namespace QuestEngine {

namespace {

// Any other text, the empty one included, leaves the flag as it was.
void ReadFlag(const std::string& value, const char* on, const char* off, bool& flag) {
    if (value == on) {
        flag = true;
    } else if (value == off) {
        flag = false;
    }
}

}  // namespace

// Never returns null, which Publish relies on when it measures the text. Mode 3 becomes the empty
// text, and DifficultyModeFromText turns that back into 3.
const char* DifficultyModeText(int32_t mode) {
    switch (mode) {
        case DifficultyQuick: return "quick";
        case DifficultyNormal: return "normal";
        case DifficultyInactive: return "inactive";
        default: return "";
    }
}

int32_t DifficultyModeFromText(const std::string& text) {
    if (text == "quick") return DifficultyQuick;
    if (text == "normal") return DifficultyNormal;
    if (text == "inactive") return DifficultyInactive;
    return DifficultyUnknown;
}

// Runs every frame: a value is written only where the stored one differs
// (a script's overwrite is put right), with the names made once.
void DifficultySettings::Publish(SceneTools::SceneVariableManager& variables) const {
    static const std::string names[] = {ScriptNames::kDifficultyLevelHint, ScriptNames::kDifficultyLevelSkip,
                                        ScriptNames::kDifficultyLevelHosPenatly,
                                        ScriptNames::kDifficultyLevelSparklesScenes,
                                        ScriptNames::kDifficultyLevelSparklesHiddenObject};
    // Paired with names by index, so both arrays must keep the same order.
    const char* const values[] = {DifficultyModeText(hintMode), DifficultyModeText(skipMode),
                                  hiddenObjectPenalty ? "on" : "off", sparklesInScenes ? "1" : "0",
                                  sparklesOnHiddenObjects ? "1" : "0"};
    // The five texts stay where they are until a variable is made or all are
    // cleared (the manager's stamp, never the same in two managers), so they
    // are looked up again only then.
    static uint64_t keptStamp = 0;
    // Shared by all settings objects and managers; the stamp tells whether the pointers belong to
    // the manager passed in.
    static std::string* stored[std::size(names)] = {};
    if (keptStamp != variables.GetStamp()) {
        for (size_t i = 0; i < std::size(names); ++i) stored[i] = &variables.GetVarRef(names[i]);
        // Taken after the loop, because GetVarRef may make a missing variable and so change the
        // stamp.
        keptStamp = variables.GetStamp();
    }
    for (size_t i = 0; i < std::size(names); ++i) {
        const size_t length = std::strlen(values[i]);
        // Comparing the length first keeps memcmp within the stored text.
        if (stored[i]->size() != length || std::memcmp(stored[i]->data(), values[i], length) != 0)
            stored[i]->assign(values[i], length);
    }
}

void DifficultySettings::ReadVariables(const SceneTools::SceneVariableManager& variables,
                                       DifficultySettings& settings) {
    // Unlike the flags, the modes have no fallback: a missing or unknown text replaces the old
    // mode with DifficultyUnknown.
    settings.hintMode = DifficultyModeFromText(variables.GetVar(ScriptNames::kDifficultyLevelHint));
    settings.skipMode = DifficultyModeFromText(variables.GetVar(ScriptNames::kDifficultyLevelSkip));
    ReadFlag(variables.GetVar(ScriptNames::kDifficultyLevelHosPenatly), "on", "off", settings.hiddenObjectPenalty);
    ReadFlag(variables.GetVar(ScriptNames::kDifficultyLevelSparklesScenes), "1", "0", settings.sparklesInScenes);
    ReadFlag(variables.GetVar(ScriptNames::kDifficultyLevelSparklesHiddenObject), "1", "0",
             settings.sparklesOnHiddenObjects);
}

// The order is the profile file's layout for both saving and loading, so it must not follow a
// reordering of the struct.
void DifficultySettings::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(hintMode);
    archive.Field(skipMode);
    archive.Field(hiddenObjectPenalty);
    archive.Field(sparklesInScenes);
    archive.Field(sparklesOnHiddenObjects);
}

}  // namespace QuestEngine
