#pragma once
// Told when a newly collected item has landed in its slot; the heads-up
// display implements it.

namespace QuestEngine {

class InventoryItemManager;

class InventoryNotifierBase {
public:
    virtual ~InventoryNotifierBase() = default;
    virtual void OnItemArrived(InventoryItemManager&) {}
};

}  // namespace QuestEngine
