/*
 * Passes each frame on to the item manager the slot points at; the slot never deletes that
 * manager, and a null one updates nothing.
 */
#include "questengine/inventory/InventorySlotBase.h"

#include "questengine/inventory/InventoryItemManager.h"

namespace QuestEngine {

InventorySlotBase::InventorySlotBase(Kestrix::GUIWindow* window_) : window(window_) {}

InventorySlotBase::~InventorySlotBase() = default;

void InventorySlotBase::Update(const Kestrix::FrameInput& input) {
    if (item) item->Update(input);
}

void InventorySlotBase::SetItem(InventoryItemManager* manager) { item = manager; }

}  // namespace QuestEngine
