#pragma once
// The difficulty the player chose for a profile, as the profile file keeps
// it and as the menu and HUD scripts read and write it.

#include <cstdint>
#include <string>

namespace Kestrix {
class FieldArchive;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

enum DifficultyMode : int32_t {
    DifficultyQuick = 0,
    DifficultyNormal = 1,
    DifficultyInactive = 2,
    DifficultyUnknown = 3,
};

struct DifficultySettings {
    // "-1" until the main menu stores a choice.
    std::string mode = "-1";
    int32_t hintMode = DifficultyQuick;
    int32_t skipMode = DifficultyQuick;
    bool sparklesOnHiddenObjects = true;
    bool sparklesInScenes = true;
    bool hiddenObjectPenalty = false;

    // The five variables the menu and HUD scripts read: both mode texts, the
    // penalty as "on" or "off", each sparkle flag as "1" or "0".
    void Publish(SceneTools::SceneVariableManager& variables) const;

    // The way back from the menu's variables: the hint and skip modes always;
    // each flag only from a value it knows, so a script that leaves one out
    // keeps the player's. A missing variable reads as empty. The mode text is
    // the caller's.
    static void ReadVariables(const SceneTools::SceneVariableManager& variables, DifficultySettings& settings);

    // The fields after the mode text, as the profile file holds them (the
    // three flags in the reverse of their order here).
    void Sync(Kestrix::FieldArchive& archive);
};

// "quick", "normal", "inactive" for modes 0, 1, 2; any other mode is the
// empty text.
const char* DifficultyModeText(int32_t mode);
// The reverse: any other text is DifficultyUnknown.
int32_t DifficultyModeFromText(const std::string& text);

}  // namespace QuestEngine
