#pragma once
// What the quest engine reads of the level controller's gameplay settings.
// The controller rebuilds its record from the profile's difficulty; the
// services copy the values they need when they are made.

#include <cstdint>

namespace QuestEngine {

class DifficultyParametersBase {
public:
    virtual ~DifficultyParametersBase() = default;

    // Wrong clicks count as frantic when this many fall within this many
    // seconds (1.2 s and 5 in every difficulty the game ships).
    virtual float GetRapidClickTime() const = 0;
    virtual int32_t GetRapidClickCount() const = 0;
};

}  // namespace QuestEngine
