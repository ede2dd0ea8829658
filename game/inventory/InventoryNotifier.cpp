/*
 * Passes an item's arrival on to the slot that shows it; without such a slot nothing happens.
 */
#include "game/inventory/InventoryNotifier.h"

#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"

namespace TheGame {

void InventoryNotifier::OnItemArrived(QuestEngine::InventoryItemManager& item) {
    if (InventorySlot* slot = bar->FindSlotOf(item)) slot->RestartFlash();
}

}  // namespace TheGame
