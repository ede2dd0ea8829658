#pragma once
// One kind of item in the inventory bar and its life: arriving (copies flying
// in from the pop-up), resting in the bar, dragged, used on the scene (kept
// in hand, or consumed), and the ways back into its slot. It owns the item's
// description, its icon, its large view and the copies still in flight.
// The heads-up display reads and writes its fields as a plain record.

#include "engine/core/FrameInput.h"
#include "engine/core/math/Vector2.h"
#include "questengine/inventory/InventoryItemInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
}

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class GiveItemPopUpWindowBase;
class InventoryFlyingItem;
class InventoryItem;
class InventoryItemIcon;
class InventoryNotifierBase;

class InventoryItemManager {
public:
    enum State : int32_t {
        Arriving = 0,
        InBar = 1,
        Dragged = 2,
        UsedKept = 3,
        ReturningAnimated = 4,
        Consumed = 5,
        ReturningFaded = 6,
        Returning = 7,
        Gone = 9,
    };
    static const Kestrix::Vector2 kFlightVia;
    static const Kestrix::Vector2 kPopUpStart;
    // Alpha per second of the view's fade-in after an animated use.
    static constexpr float kCloseFadeSpeed = 5.0f;

    // The variables choose icons by condition; none of the pointers is owned.
    InventoryItemManager(GameTools::XMLNode<char>* node, GUITools::GUITextTool* textTool,
                         GameTools::DataKeeper* keeper, SceneTools::SceneVariableManager* variables,
                         InventoryNotifierBase* notifier);
    virtual ~InventoryItemManager();
    InventoryItemManager(const InventoryItemManager&) = delete;
    InventoryItemManager& operator=(const InventoryItemManager&) = delete;

    // Once per frame, through the slot.
    void Update(const Kestrix::FrameInput& input);
    // Aborts for a value that is no state.
    void SetState(int32_t newState);
    void AddCount();
    void AddFlyingItem(Kestrix::GUIWindow* parent, const Kestrix::Vector2& slotPoint, const std::string& partName,
                       GiveItemPopUpWindowBase* popUp);
    // `variable` is the scene's answer that its own animation is over.
    void PlayUseAnimation(bool animated, Kestrix::GUIWindow* parent, std::string* variable);
    void FlyBackToSlot(const Kestrix::Vector2& slotPoint, Kestrix::GUIWindow* parent, bool animated,
                       std::string* variable);
    void Hide();
    // A copy has landed.
    void NotifyArrival();

    InventoryItemInfo& GetInfo() const { return *info; }
    InventoryItemIcon& GetIcon() const { return *icon; }
    InventoryItem& GetView() const { return *view; }
    const std::vector<std::unique_ptr<InventoryFlyingItem>>& GetFlyingItems() const { return flyingItems; }

    uint32_t count = 0;
    int32_t state = Arriving;
    Kestrix::Vector2 flightStart;
    Kestrix::Vector2 flightVia;
    Kestrix::Vector2 flightEnd;
    int32_t fadeReturnStep = 0;
    int32_t slotReturnStep = 0;
    int32_t useStep = 0;
    bool animatedUse = false;
    std::string* useVariable = nullptr;
    Kestrix::GUIWindow* dragParent = nullptr;

private:
    void StepState();
    // The animations of a use: open and fade out, or the refusal.
    void StartUseAnimations();
    // The animated use's steps; true once its close animation is over.
    bool StepAnimatedUse();
    void FlyToFlightEnd();
    void FollowCursorAgain();
    void HideView();

    std::unique_ptr<InventoryItemInfo> info;
    std::unique_ptr<InventoryItemIcon> icon;
    std::vector<std::unique_ptr<InventoryFlyingItem>> flyingItems;
    InventoryNotifierBase* notifier = nullptr;
    std::unique_ptr<InventoryItem> view;
    GameTools::DataKeeper* keeper = nullptr;
};

}  // namespace QuestEngine
