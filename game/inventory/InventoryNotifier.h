#pragma once
// Hears from the inventory's items that a flying copy has landed, and lets
// the slot that shows the item flash.

#include "questengine/inventory/InventoryNotifierBase.h"

namespace GameTools {
class SoundLibrary;
}

namespace TheGame {

class Inventory;

class InventoryNotifier : public QuestEngine::InventoryNotifierBase {
public:
    InventoryNotifier(Inventory* bar, GameTools::SoundLibrary* sounds) : bar(bar), sounds(sounds) {}

    void OnItemArrived(QuestEngine::InventoryItemManager& item) override;

private:
    Inventory* bar = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
};

}  // namespace TheGame
