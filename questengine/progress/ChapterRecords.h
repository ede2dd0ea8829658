#pragma once
// The plain records a chapter keeps for the level: the inventory as the bar
// left it, and the dialog that was running.

#include <cstdint>
#include <string>
#include <vector>

namespace QuestEngine {

// One kind of item in the bar.
struct InventoryState {
    std::string itemName;
    // The drop zones the item has not been used on yet.
    std::vector<std::string> unusedDropZones;
    int32_t count = 0;
};

// The chapter's "_inventory.ffs": the items, then a value and a flag of the bar.
struct InventoryStateList {
    std::vector<InventoryState> items;
    int32_t barValue = 0;
    bool barFlag = true;
};

struct DialogSaveState {
    bool active = false;
    bool modal = false;
    std::string name;
    int32_t position = 0;
};

}  // namespace QuestEngine
