#pragma once
// A copy of a newly collected item: it waits in the give-item pop-up until
// the player closes it, then flies into the item's slot trailing sparks and
// tells the notifier it has arrived.

#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {
class GUIWindow;
class ParticleSystem;
}  // namespace Kestrix

namespace GameTools {
class DataKeeper;
}

namespace QuestEngine {

class GiveItemPopUpWindowBase;
class InventoryItem;
class InventoryItemManager;

class InventoryFlyingItem {
public:
    enum Phase : int32_t { Waiting = 0, Flying = 1 };
    static constexpr const char* kParticles = "gameplay/ui/inventory/item_fly";

    InventoryFlyingItem(InventoryItemManager* manager, const std::string& partName, GameTools::DataKeeper* keeper,
                        Kestrix::GUIWindow* dragParent);
    virtual ~InventoryFlyingItem();
    InventoryFlyingItem(const InventoryFlyingItem&) = delete;
    InventoryFlyingItem& operator=(const InventoryFlyingItem&) = delete;

    // Into the pop-up, bound for the slot point.
    void Start(GiveItemPopUpWindowBase* popUp, const Kestrix::Vector2& slotPoint);
    // The phase's step, then the view's frame.
    void Step();

    bool IsDone() const { return done; }
    int32_t GetPhase() const { return phase; }
    InventoryItem& GetView() const { return *view; }
    Kestrix::ParticleSystem* GetParticles() const { return particles; }

private:
    void StartParticles();
    void DeleteParticles();

    std::unique_ptr<InventoryItem> view;
    int32_t phase = Waiting;
    bool done = false;
    InventoryItemManager* manager = nullptr;
    GiveItemPopUpWindowBase* popUp = nullptr;
    Kestrix::Vector2 flightStart;
    Kestrix::Vector2 flightVia;
    Kestrix::Vector2 flightEnd;
    Kestrix::GUIWindow* dragParent = nullptr;
    GameTools::DataKeeper* keeper = nullptr;
    // Listed in the particle-system manager while it lives.
    Kestrix::ParticleSystem* particles = nullptr;
};

}  // namespace QuestEngine
