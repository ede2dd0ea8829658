#pragma once
// The difficulty the player chose for a profile: "-1" until the main menu
// stores a choice; hint and skip modes 0 quick, 1 normal, 2 inactive.

#include <cstdint>
#include <string>

namespace Kestrix {
class FieldArchive;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

struct DifficultySettings {
    std::string mode;
    int32_t hintMode = 0;
    int32_t skipMode = 0;
    bool sparklesOnHiddenObjects = false;
    bool sparklesInScenes = false;
    bool hiddenObjectPenalty = false;

    // The five variables the menu and HUD scripts read: both mode texts, the
    // penalty as "on" or "off", each sparkle flag as "1" or "0".
    void Publish(SceneTools::SceneVariableManager& variables) const;

    // The fields after the mode text, as the profile file holds them (the
    // three flags in the reverse of their order here).
    void Sync(Kestrix::FieldArchive& archive);
};

// "quick", "normal", "inactive" for modes 0, 1, 2; any other mode is the
// empty text.
const char* DifficultyModeText(int32_t mode);

}  // namespace QuestEngine
