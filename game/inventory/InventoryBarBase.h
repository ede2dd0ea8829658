#pragma once
// What the level asks of its inventory bar; the bar (`Inventory`) answers
// it, and tests that run a level without the real bar put a stand-in here.

#include <string>

namespace QuestEngine {
class InventoryStateList;
}

namespace TheGame {

class InventoryBarBase {
public:
    virtual ~InventoryBarBase() = default;
    // An item taken out of the bar onto the mouse.
    virtual bool IsDraggingItem() const = 0;
    virtual std::string GetActiveItemName() const = 0;
    // An item plays its use animation.
    virtual bool IsItemInUseAnimation() const = 0;
    // Copies of an item still fly into the bar.
    virtual bool AreItemsFlying() const = 0;
    virtual bool IsUnderCursor() const = 0;
    virtual bool IsGiveItemPopUpOpen() const = 0;
    // The inventory description knows the name as an item or a part.
    virtual bool IsInventoryItem(const std::string& name) const = 0;
    virtual void PutItem(const std::string& name) = 0;
    virtual void Show(bool show) = 0;
    virtual void LoadState(const QuestEngine::InventoryStateList& record) = 0;
    virtual void SaveState(QuestEngine::InventoryStateList& record) const = 0;
};

}  // namespace TheGame
