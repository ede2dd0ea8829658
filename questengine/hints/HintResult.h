#pragma once
// The answer to the hint button: what to point at, and whether showing it
// uses up the button's charge. The caller hands in a fresh record.

#include <string>

namespace QuestEngine {

struct HintResult {
    // The layer of the current scene to point at; empty: no hint.
    std::string highlight_layer;
    bool waste_hint = false;
    // The inventory item to point at in the bar; empty: none.
    std::string highlight_inventory_item;
};

}  // namespace QuestEngine
