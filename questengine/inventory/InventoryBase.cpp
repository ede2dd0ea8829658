/*
 * Holds the bar's windows, tracks the dragged slot and carries out items typed into the cheat
 * console. Slots point at item managers that the bar owns in a separate list, and picking or
 * putting an item changes the manager's state while the bar remembers the slot. Console text
 * arrives in two member strings whose addresses the config holds while registered;
 * ProcessConsoleCommands empties them each frame and passes the names to the virtual AddItem and
 * RemoveItem.
 */
#include "questengine/inventory/InventoryBase.h"

#include "engine/core/Config.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/SoundLibrary.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemManager.h"
#include "questengine/inventory/InventorySlotBase.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <utility>

namespace QuestEngine {

InventoryBase::InventoryBase(GameTools::DataKeeper* keeper_, GUITools::GUITextTool* textTool_,
                             SceneTools::SceneVariableManager* variables_, GameTools::SoundLibrary* sounds_,
                             Kestrix::GUIWindow* parent, HintSystem* hints_, GameTools::XMLNode<char>* items_,
                             CheatMode cheatMode_)
    : keeper(keeper_),
      textTool(textTool_),
      variables(variables_),
      sounds(sounds_),
      hints(hints_),
      itemList(items_),
      cheatMode(std::move(cheatMode_)) {
    Kestrix::GUIManager& gui = Kestrix::Require<Kestrix::GUIManager>(L"InventoryBase::InventoryBase");
    // Both windows hang on the same parent, so their depths, 1 and 1000, set their order against
    // each other.
    barWindow.reset(gui.CreateEmptyWindow(parent));
    barWindow->SetDepth(kBarDepth);
    dragLayer.reset(gui.CreateEmptyWindow(parent));
    dragLayer->SetDepth(kDragDepth);
    // Keeps the address of the manager's own string, so the variable must stay in place as long as
    // the bar lives.
    applyAnimation = &variables->GetVarRef(kApplyAnimationVariable);
    SetConsoleVariablesRegistered(cheatMode && cheatMode());
}

InventoryBase::~InventoryBase() {
    // The config holds the addresses of two member strings, so it must let go of them before they
    // are destroyed.
    SetConsoleVariablesRegistered(false);
    draggedSlot = nullptr;
    // Slots go before the managers they point at. Left to the members' reverse order of
    // declaration, the managers would be destroyed first.
    slots.clear();
    items.clear();
}

void InventoryBase::SetConsoleVariablesRegistered(bool registered) {
    // Called every frame, so an unchanged state must cost nothing and never register twice.
    if (registered == consoleRegistered) return;
    Kestrix::Config* config = Kestrix::Config::Get();
    // Without a config the flag stays as it was, and the next call tries again.
    if (!config) return;
    consoleRegistered = registered;
    if (registered) {
        config->RegisterVariable("", kAddItemVariable, Kestrix::ConfigString, false, &addItemText);
        config->RegisterVariable("", kRemoveItemVariable, Kestrix::ConfigString, false, &removeItemText);
        // A value typed before cheat mode last ended is not acted on now.
        addItemText.clear();
        removeItemText.clear();
    } else {
        config->UnregisterVariable(kAddItemVariable);
        config->UnregisterVariable(kRemoveItemVariable);
    }
}

InventorySlotBase* InventoryBase::AddItem(const std::string&) { return nullptr; }

void InventoryBase::RemoveItem(const std::string&) {}

std::string InventoryBase::GetCursorName() const { return cursorName; }

void InventoryBase::PlaySound(const char* name) const {
    if (sounds) sounds->Play(name, false, kSoundTime);
}

void InventoryBase::PickItem(InventorySlotBase* slot) {
    // A null or empty slot is ignored: no sound, and the dragged slot stays as it is.
    InventoryItemManager* manager = slot ? slot->GetItem() : nullptr;
    if (!manager) return;
    // Set before the state change, so the manager already has its drag window when it becomes
    // Dragged.
    manager->dragParent = dragLayer.get();
    manager->SetState(InventoryItemManager::Dragged);
    PlaySound(kPickSound);
    draggedSlot = slot;
}

void InventoryBase::PutItem(InventorySlotBase* slot) {
    // Unlike picking, putting back a null or empty slot still plays the sound and ends the drag.
    if (InventoryItemManager* manager = slot ? slot->GetItem() : nullptr) manager->SetState(InventoryItemManager::InBar);
    PlaySound(kPutSound);
    draggedSlot = nullptr;
}

// False until the concrete bar has set its hover window.
bool InventoryBase::IsUnderCursor() const { return hoverWindow && hoverWindow->hover; }

void InventoryBase::ArrangeSlots() {
    // With a spacing of 60 the slots stand at 0, 60 and 120; one without a window still takes up
    // its place.
    for (size_t i = 0; i < slots.size(); ++i)
        if (Kestrix::GUIWindow* window = slots[i]->GetWindow())
            window->SetPosition(Kestrix::Vector2(slotSpacing * float(i), 0.0f));
}

InventorySlotBase* InventoryBase::FindSlot(const std::string& name) const {
    for (const auto& slot : slots)
        if (slot->GetItem() && slot->GetItem()->GetInfo().GetName() == name) return slot.get();
    return nullptr;
}

GameTools::XMLNode<char>* InventoryBase::FindItemNode(const std::string& name) const {
    // Asking for a part gives the whole item's element, the first match in file order winning.
    // Without an item list the loop never runs and the answer is null.
    for (size_t i = 0; itemList && i < itemList->children.size(); ++i) {
        GameTools::XMLNode<char>* item = itemList->GetChildAt(i);
        if (item->name == name) return item;
        GameTools::XMLNode<char>* parts = item->GetChild("parts");
        if (parts && parts->GetChild(name.c_str())) return item;
    }
    return nullptr;
}

void InventoryBase::ProcessConsoleCommands() {
    // Follows cheat mode before any text is read, so commands stop in the frame it goes off.
    SetConsoleVariablesRegistered(cheatMode && cheatMode());
    if (!consoleRegistered) return;
    if (!addItemText.empty()) {
        const std::string name = std::move(addItemText);
        // A moved-from string has no guaranteed content; without the clear the command could run
        // again next frame.
        addItemText.clear();
        const std::wstring shown = Kestrix::FromUtf8(name);
        if (FindItemNode(name)) {
            // A null slot means nothing was added, so neither the log nor the hints are told.
            if (InventorySlotBase* slot = AddItem(name)) {
                if (slot->GetItem()) slot->GetItem()->Hide();
                Kestrix::LogMessageText(L"Inventory item with name '" + shown + L"' added to InventoryBase.");
                if (hints) hints->OnItemCollected(name);
            }
        } else {
            Kestrix::LogWarning(L"Can't find inventory item with name '" + shown + L"'");
        }
    }
    // Runs after the addition, so a name typed into both variables in one frame is added and then
    // removed.
    if (!removeItemText.empty()) {
        const std::string name = std::move(removeItemText);
        removeItemText.clear();
        const std::wstring shown = Kestrix::FromUtf8(name);
        if (FindItemNode(name)) {
            // Gives no result, so the message below follows even when the bar did not hold the
            // item.
            RemoveItem(name);
            Kestrix::LogMessageText(L"Inventory item with name '" + shown + L"' removed from inventory");
        } else {
            Kestrix::LogWarning(L"Can't find inventory item with name '" + shown + L"'");
        }
    }
}

}  // namespace QuestEngine
