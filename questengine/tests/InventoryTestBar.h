/*
 * Lets the inventory code run in a test without the real display. SetUp hands the bar its notifier
 * and pop-up, AddItem finds or makes a slot and sends a piece off from the pop-up, and Update runs
 * one frame of the slots. Item managers and slots live in two lists that grow and shrink together;
 * a slot is given its manager as a raw pointer, and the manager's icon points back at the slot.
 * SetUp has to come before the first AddItem, because a manager receives the notifier in its
 * constructor.
 */
#pragma once
// A bar as the heads-up display builds one on the inventory bases, for the
// inventory's tests: slots in a row, a pop-up the test opens and closes, a
// notifier that counts arrivals, and the frame the display runs.

#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/inventory/GiveItemPopUpWindowBase.h"
#include "questengine/inventory/InventoryBase.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemIcon.h"
#include "questengine/inventory/InventoryItemManager.h"
#include "questengine/inventory/InventoryNotifierBase.h"
#include "questengine/inventory/InventorySlotBase.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace QuestTests {

class TestPopUp : public QuestEngine::GiveItemPopUpWindowBase {
public:
    explicit TestPopUp(Kestrix::GUIWindow* parent)
        : place(Kestrix::GUIManager::Get()->CreateEmptyWindow(parent)) {}
    void Update() override {}
    void SetOpen(bool) override {}
    void SetEnabled(bool) override {}
    bool IsEnabled() const override { return true; }
    Kestrix::Vector2 GetPosition() const override { return position; }
    Kestrix::Vector2 GetItemPlacePosition() const override { return placePosition; }
    Kestrix::GUIWindow* GetItemPlaceWindow() const override { return place.get(); }
    // The place is moved at each attach, so a test may change either offset beforehand. With the
    // defaults it goes to (500, 300) + (12, 100) = (512, 400), and the item sits at (0, 0) inside
    // it.
    void AttachItem(QuestEngine::InventoryItem& view) override {
        place->SetPosition(position + placePosition);
        view.GetWindow()->SetParent(place.get());
        view.SetPosition(Kestrix::Vector2(0.0f, 0.0f));
    }
    bool IsCloseRequested() const override { return closeRequested; }

    Kestrix::Vector2 position{500.0f, 300.0f};
    Kestrix::Vector2 placePosition{12.0f, 100.0f};
    bool closeRequested = false;
    Kestrix::GUIWindowHandle place;
};

class CountingNotifier : public QuestEngine::InventoryNotifierBase {
public:
    void OnItemArrived(QuestEngine::InventoryItemManager& manager) override {
        // Keeps the name as a string, so the record stays readable after RemoveItem has destroyed
        // the manager.
        arrivals.push_back(manager.GetInfo().GetName());
    }
    std::vector<std::string> arrivals;
};

class TestBar : public QuestEngine::InventoryBase {
public:
    static constexpr float kSpacing = 80.0f;

    using InventoryBase::InventoryBase;

    // The bar stores both pointers without owning them, so the test must keep them alive as long
    // as the bar uses them. With a null pop-up AddItem still counts the piece, but nothing flies.
    void SetUp(CountingNotifier* arrivals, TestPopUp* shown) {
        notifier = arrivals;
        popUp = shown;
        slotSpacing = kSpacing;
        hoverWindow = barWindow.get();
    }

    // A new kind of item gets the next slot; every piece flies in from the
    // pop-up when there is one.
    QuestEngine::InventorySlotBase* AddItem(const std::string& name) override {
        GameTools::XMLNode<char>* node = FindItemNode(name);
        if (!node) return nullptr;
        // Looks up by the node's own name, not the requested one, so a piece asked for under
        // another name joins the same slot.
        QuestEngine::InventorySlotBase* slot = FindSlot(node->name);
        if (!slot) {
            // Held by unique_ptr, so the raw pointers in slots and icons stay good when the lists
            // reallocate.
            items.push_back(std::make_unique<QuestEngine::InventoryItemManager>(node, textTool, keeper, variables,
                                                                                notifier));
            slots.push_back(std::make_unique<QuestEngine::InventorySlotBase>(
                Kestrix::GUIManager::Get()->CreateEmptyWindow(barWindow.get())));
            slot = slots.back().get();
            slot->SetItem(items.back().get());
            items.back()->GetIcon().slot = slot;
            // Must come before SlotPoint below, which reads the position the new slot has just
            // been given.
            ArrangeSlots();
        }
        QuestEngine::InventoryItemManager& manager = *slot->GetItem();
        manager.AddCount();
        if (popUp)
            manager.AddFlyingItem(dragLayer.get(), SlotPoint(slot), name == node->name ? std::string() : name, popUp);
        return slot;
    }

    void RemoveItem(const std::string& name) override {
        QuestEngine::InventorySlotBase* slot = FindSlot(name);
        if (!slot) return;
        // Read before the slot is erased, since erasing destroys it. The slot goes first so that
        // none is left pointing at a destroyed manager.
        QuestEngine::InventoryItemManager* manager = slot->GetItem();
        slots.erase(std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.get() == slot; }));
        items.erase(std::find_if(items.begin(), items.end(), [&](const auto& m) { return m.get() == manager; }));
        ArrangeSlots();
    }

    Kestrix::Vector2 SlotPoint(QuestEngine::InventorySlotBase* slot) const {
        return slot->GetWindow()->GetPosition() + slotOffset;
    }

    void Update() {
        ProcessConsoleCommands();
        for (const auto& slot : slots) slot->Update(QuestTests::ThisFrame());
    }

    // Counts in the order the kinds were first added; an index past the end throws
    // std::out_of_range.
    QuestEngine::InventoryItemManager& Item(size_t index) const { return *items.at(index); }

    TestPopUp* popUp = nullptr;
    // Where in its slot an item lands.
    Kestrix::Vector2 slotOffset{32.0f, 32.0f};
};

}  // namespace QuestTests
