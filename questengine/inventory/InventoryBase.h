#pragma once
// The model behind the inventory bar: its windows (the bar, and the layer
// dragged and flying items are drawn in), its slots and item managers,
// picking an item up and putting it back, and the cheat-mode console
// variables that add and remove items. The heads-up display's bar derives
// from it and adds the slots, the notifier, the pop-up and its own frame.

#include "engine/gui/GUIWindowHandle.h"
#include "questengine/ScriptProtocol.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GameTools {
class DataKeeper;
class SoundLibrary;
template <typename T>
class XMLNode;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class HintSystem;
class InventoryItemManager;
class InventoryNotifierBase;
class InventorySlotBase;

class InventoryBase {
public:
    static constexpr const char* kApplyAnimationVariable = ScriptNames::kApplyAnimationCompete;
    static constexpr const char* kAddItemVariable = "g_add_inventory_item";
    static constexpr const char* kRemoveItemVariable = "g_remove_inventory_item";
    static constexpr const char* kPickSound = "sounds/inventory/pick_item";
    static constexpr const char* kPutSound = "sounds/inventory/put_item";
    static constexpr float kSoundTime = 0.2f;
    static constexpr int32_t kBarDepth = 1;
    static constexpr int32_t kDragDepth = 1000;

    // Answers whether the game's cheat mode is on.
    using CheatMode = std::function<bool()>;

    // Nothing but the windows is owned; `items` is the root of the parsed
    // "inventory.xml". The console variables exist only while `cheatMode`
    // answers true (checked every frame); a null one never does.
    InventoryBase(GameTools::DataKeeper* keeper, GUITools::GUITextTool* textTool,
                  SceneTools::SceneVariableManager* variables, GameTools::SoundLibrary* sounds,
                  Kestrix::GUIWindow* parent, HintSystem* hints, GameTools::XMLNode<char>* items,
                  CheatMode cheatMode);
    virtual ~InventoryBase();
    InventoryBase(const InventoryBase&) = delete;
    InventoryBase& operator=(const InventoryBase&) = delete;

    // One item, or one part of one; the slot it went into. The base adds nothing.
    virtual InventorySlotBase* AddItem(const std::string& name);
    virtual void RemoveItem(const std::string& name);
    virtual std::string GetCursorName() const;
    virtual void PickItem(InventorySlotBase* slot);
    virtual void PutItem(InventorySlotBase* slot);
    virtual bool IsUnderCursor() const;
    virtual void ArrangeSlots();

    InventorySlotBase* FindSlot(const std::string& name) const;
    // The item's element, found by its tag or by one of its parts.
    GameTools::XMLNode<char>* FindItemNode(const std::string& name) const;
    // Every frame, from the concrete bar.
    void ProcessConsoleCommands();

    Kestrix::GUIWindow* GetBarWindow() const { return barWindow.get(); }
    Kestrix::GUIWindow* GetDragLayer() const { return dragLayer.get(); }
    std::string& GetApplyAnimationVariable() const { return *applyAnimation; }
    const std::vector<std::unique_ptr<InventorySlotBase>>& GetSlots() const { return slots; }
    const std::vector<std::unique_ptr<InventoryItemManager>>& GetItems() const { return items; }
    InventorySlotBase* GetDraggedSlot() const { return draggedSlot; }
    bool AreConsoleVariablesRegistered() const { return consoleRegistered; }

    bool enabled = true;

protected:
    void PlaySound(const char* name) const;

    GameTools::DataKeeper* keeper = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    HintSystem* hints = nullptr;
    std::string* applyAnimation = nullptr;
    Kestrix::GUIWindowHandle barWindow;
    // Set by the concrete bar.
    Kestrix::GUIWindow* hoverWindow = nullptr;
    Kestrix::GUIWindowHandle dragLayer;
    GameTools::XMLNode<char>* itemList = nullptr;
    float slotSpacing = 0.0f;
    std::vector<std::unique_ptr<InventorySlotBase>> slots;
    std::vector<std::unique_ptr<InventoryItemManager>> items;
    InventorySlotBase* draggedSlot = nullptr;
    std::string cursorName = "default";
    InventoryNotifierBase* notifier = nullptr;
    std::string addItemText;
    std::string removeItemText;

private:
    void SetConsoleVariablesRegistered(bool registered);

    CheatMode cheatMode;
    bool consoleRegistered = false;
};

}  // namespace QuestEngine
