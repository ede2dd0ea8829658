#pragma once
// The difficulty the player chose for a profile: "-1" until the main menu
// stores a choice; hint and skip modes 0 quick, 1 normal, 2 inactive.

#include <cstdint>
#include <string>

namespace Kestrix {
class FieldArchive;
}

namespace QuestEngine {

struct DifficultySettings {
    std::string mode;
    int32_t hintMode = 0;
    int32_t skipMode = 0;
    bool sparklesOnHiddenObjects = false;
    bool sparklesInScenes = false;
    bool hiddenObjectPenalty = false;

    // The fields after the mode text, as the profile file holds them (the
    // three flags in the reverse of their order here).
    void Sync(Kestrix::FieldArchive& archive);
};

}  // namespace QuestEngine
