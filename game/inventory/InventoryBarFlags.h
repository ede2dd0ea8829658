#pragma once
// The rules by which the level sets the inventory bar's frame flags, runs
// its frame and takes back an item the player can no longer use. The level
// gathers its state into the conditions; the rules live here alone.

#include "engine/core/FrameInput.h"

namespace TheGame {

class Inventory;

struct InventoryBarConditions {
    bool paused = false;
    // A hidden-object place, and whether its groups were all done at load.
    bool hiddenObjectPlace = false;
    bool groupsCompletedAtLoad = false;
    bool dialogRunning = false;
    // "_show_black_stripes", "_open_inventory", "_lock_scene" and "_hide_ui"
    // are not empty.
    bool blackStripes = false;
    bool openInventoryRequested = false;
    bool sceneLocked = false;
    bool hideUi = false;
    bool diaryOpen = false;
    bool artefactBookOpen = false;
    bool travelMapOpen = false;
    bool hintArrowsShowing = false;
    // An open mini-game allows a skip.
    bool skippableMiniGameOpen = false;
};

// Raising, picking, auto raise, the pop-up's enabled flag, the bar's enabled
// and slide flags, in that order.
void ApplyInventoryBarFlags(Inventory& bar, const InventoryBarConditions& conditions);
// The flags, the bar's frame, then an item still in hand flies back when it
// can no longer be used.
void UpdateInventoryBar(Inventory& bar, const InventoryBarConditions& conditions, const Kestrix::FrameInput& input);

}  // namespace TheGame
