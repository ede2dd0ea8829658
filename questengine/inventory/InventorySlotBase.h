#pragma once
// One place of the inventory bar: the item manager it shows and the GUI
// window it stands in. The heads-up display's slot derives from it.

#include "engine/core/FrameInput.h"
#include "engine/gui/GUIWindowHandle.h"

namespace QuestEngine {

class InventoryItemManager;

class InventorySlotBase {
public:
    // Takes the window, which goes with the slot.
    explicit InventorySlotBase(Kestrix::GUIWindow* window);
    virtual ~InventorySlotBase();
    InventorySlotBase(const InventorySlotBase&) = delete;
    InventorySlotBase& operator=(const InventorySlotBase&) = delete;

    // The item manager's frame.
    virtual void Update(const Kestrix::FrameInput& input);
    virtual void SetItem(InventoryItemManager* manager);

    InventoryItemManager* GetItem() const { return item; }
    Kestrix::GUIWindow* GetWindow() const { return window.get(); }

protected:
    InventoryItemManager* item = nullptr;
    Kestrix::GUIWindowHandle window;
};

}  // namespace QuestEngine
