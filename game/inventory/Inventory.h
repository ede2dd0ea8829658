#pragma once
// The inventory bar at the bottom of the screen: a cell per item the player
// carries, seven to a page with two scroll buttons, a lock box that keeps it
// raised, a bar that rises when the mouse nears the bottom edge and lowers
// after a delay, and the pop-up that announces an item handed to the player.
// The level sets its frame flags, calls its frame, decides what becomes of
// a used item, and saves and restores it with the chapter.

#include "engine/core/math/Vector2.h"
#include "questengine/ScriptProtocol.h"
#include "game/inventory/InventoryBarBase.h"
#include "questengine/inventory/InventoryBase.h"
#include "engine/core/FrameInput.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {
class GUIButton;
class GUICheckBox;
class Model;
}  // namespace Kestrix

namespace GameTools {
class Sprite2D;
}

namespace QuestEngine {
class InventoryItemManager;
class InventoryStateList;
}  // namespace QuestEngine

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

class GiveItemPopUpWindow;
class InventoryNotifier;
class InventorySlot;

class Inventory : public QuestEngine::InventoryBase, public InventoryBarBase {
public:
    static constexpr const char* kSceneFile = "data\\ingame_ui\\inventory.xml";
    static constexpr const char* kSlideLayer = "inventory/slots_parent/slots_slide_parent";
    static constexpr const char* kScrollLayer = "inventory/slots_parent/slots_slide_parent/slots_scroll_parent";
    static constexpr const char* kLockLayer = "lock";
    static constexpr const char* kScrollLeftLayer = "scroll_left_button";
    static constexpr const char* kScrollRightLayer = "scroll_right_button";
    static constexpr const char* kScrollLeftModel = "gameplay/ui/inventory/scroll_left";
    static constexpr const char* kScrollRightModel = "gameplay/ui/inventory/scroll_right";
    static constexpr const char* kSlideModel = "gameplay/ui/inventory/slide";
    static constexpr const char* kPopUpShownVariable = ScriptNames::kIsGiveItemPopupWindowShow;
    static constexpr const char* kItemPopUpVariable = "var_window_item_popup";
    static constexpr const char* kLockSceneVariable = ScriptNames::kLockScene;
    static constexpr const char* kPartialText = "gameplay/comments/inventory_item_partially_collected";
    static constexpr const char* kShowPopUpSound = "sounds/inventory/show_give_item_pop_up";
    static constexpr const char* kPopUpFlySound = "sounds/inventory/give_item_pop_up_item_fly";
    static constexpr const char* kFinger = "finger";

    static constexpr int32_t kSlotsPerPage = 7;
    static constexpr float kSlotStep = 73.0f;
    static constexpr float kFirstSlotOffset = -40.0f;
    static const Kestrix::Vector2 kSlotSize;
    static constexpr int32_t kPanelDepth = 50;
    // Pixels the bar sinks below the screen when it slides away.
    static constexpr float kHiddenDrop = 132.0f;
    static constexpr float kSlideRate = 2.0f;
    static constexpr float kRaiseRate = 3.0f;
    static constexpr float kLoweringDelay = 1.5f;
    static constexpr float kHintLoweringDelay = 3.0f;
    // The mouse raises a lowered bar below the first line and keeps a raised
    // one up at or below the second.
    static constexpr float kRaiseLine = 24.0f;
    static constexpr float kKeepLine = 100.0f;
    // A returning item above this line pulls the bar up to take it.
    static constexpr float kReturnLine = 300.0f;
    // Slots are shown only strictly between these absolute x values.
    static constexpr float kVisibleLeft = 100.0f;
    static constexpr float kVisibleRight = 750.0f;
    static constexpr float kScrollSpeed = 20.0f;
    static constexpr float kSlideSpeed = 10.0f;

    // Nothing but the bar's own scene, models, slots, pop-up and notifier is
    // owned. Missing layers of the bar's scene abort.
    Inventory(QuestEngine::HintSystem* hints, GameTools::SoundLibrary* sounds, GameTools::XMLNode<char>* description,
              GameTools::DataKeeper* keeper, SceneTools::SceneVariableManager* variables,
              GUITools::GUITextTool* textTool, Kestrix::GUIWindow* parent, CheatMode cheatMode = nullptr);
    ~Inventory() override;

    // Aborts for a name that is neither an item nor a part of one.
    QuestEngine::InventorySlotBase* AddItem(const std::string& name) override;
    void RemoveItem(const std::string& name) override;
    std::string GetCursorName() const override { return cursorName; }
    bool IsUnderCursor() const override;
    void ArrangeSlots() override;
    // The frame, after the level has set the frame flags.
    virtual void Update(bool inputBlocked, const Kestrix::FrameInput& input);

    // Added, shown on the last page, and a copy flown in through the pop-up.
    void CollectItem(const std::string& name);
    void ShowGiveItemPopUp();
    void SetPage(int32_t page);
    void ScrollToItem(const std::string& name);
    // (0, 0) for an item the bar does not hold.
    Kestrix::Vector2 GetSlotCentre(const std::string& name) const;

    // What becomes of the item in hand; each does nothing without one.
    void EndItemUse(bool flyBack, bool keepFlag);
    void ReturnReleasedItem();
    void CancelActiveItem();

    void SaveState(QuestEngine::InventoryStateList& record) const override;
    // A saved page past the last one goes back one page; names the
    // inventory description lacks are logged and skipped.
    void LoadState(const QuestEngine::InventoryStateList& record) override;

    // Raised or lowered at once, the lower timer restarted; the delay is
    // how long the mouse may stay away before the bar lowers.
    void SetRaised(bool raise, float loweringDelay = kLoweringDelay);

    InventorySlot* GetSlot(size_t index) const;
    InventorySlot* FindSlotOf(const QuestEngine::InventoryItemManager& item) const;
    InventorySlot* GetActiveSlot() const { return activeSlot; }
    InventorySlot* GetHoveredSlot() const { return hoveredSlot; }
    const std::wstring& GetHoveredName() const { return hoveredName; }
    bool IsItemInUseAnimation() const override { return itemInUseAnimation; }
    bool AreItemsFlying() const override { return itemsFlying; }
    bool IsDraggingItem() const override { return activeSlot != nullptr; }
    std::string GetActiveItemName() const override;
    bool IsGiveItemPopUpOpen() const override;
    // Open, or still fading out: the next card waits until it has gone.
    bool IsGiveItemPopUpShown() const;
    bool IsInventoryItem(const std::string& name) const override { return FindItemNode(name) != nullptr; }
    using QuestEngine::InventoryBase::PutItem;
    void PutItem(const std::string& name) override { AddItem(name); }
    void Show(bool show) override { shown = show; }
    bool IsRaised() const { return raised; }
    float GetLowerTimer() const { return lowerTimer; }
    float GetLoweringDelay() const { return loweringDelay; }
    float GetRaiseAmount() const { return raiseAmount; }
    float GetShowAmount() const { return showAmount; }
    int32_t GetPage() const { return page; }
    int32_t GetLastPage() const { return lastPage; }
    float GetScrollPosition() const { return scrollPosition; }
    bool IsCursorVisible() const { return cursorVisible; }
    bool IsLocked() const;
    GiveItemPopUpWindow* GetPopUp() const { return popUp.get(); }
    SceneTools::ScenePlayer* GetScene() const { return scene.get(); }
    Kestrix::GUIWindow* GetSlideContainer() const { return slideContainer; }
    Kestrix::GUIWindow* GetSlotContainer() const { return slotContainer; }
    Kestrix::GUIButton* GetScrollLeftButton() const { return scrollLeftButton; }
    Kestrix::GUIButton* GetScrollRightButton() const { return scrollRightButton; }
    Kestrix::GUICheckBox* GetLockBox() const { return lockBox; }

    // Frame flags the level writes before the frame.
    bool pickingAllowed = true;
    bool shown = true;
    bool autoRaise = true;
    // A comment for the level to show; it clears it after showing.
    std::wstring pendingComment;

private:
    void LoadPanel();
    void FindScrollButtons();
    void RemoveFinishedItems();
    void UpdateSlots(bool inputBlocked, const Kestrix::FrameInput& input);
    void HandleClick(bool leftPressed);
    void UpdateCursor();
    // The bar rises and lowers with the cursor's height `y`.
    void UpdateRaise(float timeStep, float y);
    void UpdateScrolling();
    void UpdateGiveItemPopUp();
    void MoveToPage(int32_t newPage);
    void DeleteSlot(size_t index);
    void FlyActiveItemHome(int32_t state);
    InventorySlot* SlotAt(size_t index) const;
    Kestrix::GUIWindow* FindWindow(const char* name, const wchar_t* missing) const;
    // The sprite of the layer a name gives; its absence, or a layer without a
    // window, is an abort with `missing`.
    GameTools::Sprite2D& FindSprite(const char* name, const wchar_t* missing) const;
    std::unique_ptr<Kestrix::Model> CopyModel(const char* name, float speed) const;

    std::unique_ptr<GiveItemPopUpWindow> popUp;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    std::unique_ptr<InventoryNotifier> ownNotifier;
    Kestrix::GUIWindow* slideContainer = nullptr;
    Kestrix::GUIWindow* slotContainer = nullptr;
    Kestrix::GUIButton* scrollLeftButton = nullptr;
    Kestrix::GUIButton* scrollRightButton = nullptr;
    Kestrix::GUICheckBox* lockBox = nullptr;
    std::unique_ptr<Kestrix::Model> scrollLeftModel;
    std::unique_ptr<Kestrix::Model> scrollRightModel;
    std::unique_ptr<Kestrix::Model> slideModel;

    InventorySlot* activeSlot = nullptr;
    InventorySlot* hoveredSlot = nullptr;
    std::wstring hoveredName;
    bool cursorVisible = true;
    bool raised = false;
    float showAmount = 1.0f;
    int32_t page = 0;
    int32_t lastPage = 0;
    float scrollPosition = 0.0f;
    float scrollStart = 0.0f;
    bool itemInUseAnimation = false;
    bool itemsFlying = false;
    float raiseAmount = 0.0f;
    // The slide curve's position at its last update; none yet.
    float slidePosition = -1.0f;
    float lowerTimer = 0.0f;
    float loweringDelay = kLoweringDelay;
};

}  // namespace TheGame
