#include "game/inventory/InventoryBarFlags.h"

#include "game/inventory/GiveItemPopUpWindow.h"
#include "game/inventory/Inventory.h"

namespace TheGame {

void ApplyInventoryBarFlags(Inventory& bar, const InventoryBarConditions& c) {
    const bool popUpOpen = bar.GetPopUp()->IsOpen();
    const bool bookOpen = c.diaryOpen || c.artefactBookOpen;
    // In a hidden-object place still being searched the bar keeps out of the way.
    const bool raiseRule = !(c.hiddenObjectPlace && !c.groupsCompletedAtLoad);
    if (raiseRule) {
        // A hint that raised the bar to point at an item keeps it up for its
        // delay even while the hint's arrows show.
        const bool heldForHint = bar.IsRaised() && bar.GetLoweringDelay() == Inventory::kHintLoweringDelay;
        const bool arrowsLower = c.hintArrowsShowing && !heldForHint;
        if (c.dialogRunning || c.blackStripes || bookOpen || arrowsLower || !bar.enabled)
            bar.SetRaised(false);
        else if (c.openInventoryRequested)
            bar.SetRaised(true);
    }
    bar.pickingAllowed = !c.sceneLocked && !bookOpen && !c.travelMapOpen && !popUpOpen;
    bar.autoRaise = raiseRule && !c.dialogRunning && !c.blackStripes && !bookOpen && !bar.GetActiveSlot() &&
                    !popUpOpen && !c.openInventoryRequested;
    bar.GetPopUp()->SetEnabled(!c.paused && !bookOpen);
    // A hidden-object place shows its object list, searched or not: the bar
    // keeps hidden there and ignores the mouse.
    bar.enabled = !c.hiddenObjectPlace;
    bar.shown = !c.skippableMiniGameOpen && !c.hideUi && !c.dialogRunning && !c.blackStripes;
}

void UpdateInventoryBar(Inventory& bar, const InventoryBarConditions& c, const Kestrix::FrameInput& input) {
    ApplyInventoryBarFlags(bar, c);
    const bool bookOpen = c.diaryOpen || c.artefactBookOpen;
    bar.Update(c.paused || bookOpen, input);
    if ((c.paused || !bar.enabled || bookOpen || c.travelMapOpen) && bar.GetActiveSlot()) bar.CancelActiveItem();
}

}  // namespace TheGame
