#pragma once
// The plain records a chapter keeps for the level: the inventory as the bar
// left it (its record lives with the inventory), and the dialog that was
// running.

#include "questengine/inventory/InventoryState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QuestEngine {

struct DialogSaveState {
    bool active = false;
    bool modal = false;
    std::string name;
    int32_t position = 0;
};

}  // namespace QuestEngine
