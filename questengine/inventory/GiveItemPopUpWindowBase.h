#pragma once
// The pop-up that shows a newly collected item before it flies into the bar.
// The heads-up display implements everything but the stored item.

#include "engine/core/math/Vector2.h"

namespace Kestrix {
class GUIWindow;
}

namespace QuestEngine {

class InventoryItem;
class InventoryItemInfo;

class GiveItemPopUpWindowBase {
public:
    virtual ~GiveItemPopUpWindowBase() = default;
    virtual void Update() = 0;
    virtual void SetOpen(bool open) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    // The pop-up on the screen.
    virtual Kestrix::Vector2 GetPosition() const = 0;
    // The item's place inside the pop-up, relative to it.
    virtual Kestrix::Vector2 GetItemPlacePosition() const = 0;
    virtual Kestrix::GUIWindow* GetItemPlaceWindow() const = 0;
    // Shows the view in the item's place.
    virtual void AttachItem(InventoryItem& view) = 0;
    // The player asked to close the pop-up.
    virtual bool IsCloseRequested() const = 0;
    virtual void SetItem(const InventoryItemInfo* info) { item = info; }

    const InventoryItemInfo* GetItem() const { return item; }

protected:
    const InventoryItemInfo* item = nullptr;
};

}  // namespace QuestEngine
