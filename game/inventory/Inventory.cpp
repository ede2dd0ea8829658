/*
 * Runs the inventory bar: a row of slots split into pages, which slides in and out, rises under
 * the cursor and hands items to the player. Items and slots live in two lists, with each slot
 * pointing at an item record, so slots are always dropped before the records. Update is the heart
 * of it: it removes finished slots, rebuilds the hover and active slot from the items' states, and
 * then lets clicks, cursor, raising, scrolling and the pop-up act on that fresh picture. Other
 * methods mostly set a state or a target that the next Update carries out.
 */
#include "game/inventory/Inventory.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Require.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/inventory/GiveItemPopUpWindow.h"
#include "game/inventory/InventoryNotifier.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/QuadraticBezier.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "guitools/GUITextTool.h"
#include "questengine/inventory/InventoryFlyingItem.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemIcon.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/InventoryItemManager.h"
#include "questengine/inventory/InventoryState.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace TheGame {

using Kestrix::Vector2;
using QuestEngine::InventoryItemManager;

const Vector2 Inventory::kSlotSize(73.0f, 64.0f);

namespace {

// Called every frame, so the branch below the window is walked only when the flag really turns.
void SetEnabled(Kestrix::GUIWindow* window, bool enabled) {
    if (window->enabled == enabled) return;
    window->enabled = enabled;
    window->UpdateEnabled();
}

void SetVisible(Kestrix::GUIWindow* window, bool visible) {
    if (window->visible == visible) return;
    window->visible = visible;
    window->UpdateVisibility();
}

// The curves rest with finished set, as CopyModel leaves them, so the flag has to be cleared along
// with the rewind.
void Restart(Kestrix::Model& model) {
    Kestrix::AnimationControl& control = *model.animationControl;
    control.position = 0.0f;
    control.playing = true;
    control.finished = false;
}

// The curve models serve as motion paths: the centre of the animated box is the offset the bar
// reads from them.
Vector2 BoxCentre(const Kestrix::Model& model) {
    return Vector2(model.boundingBox.centre.x, model.boundingBox.centre.y);
}

// States in which an item counts as the active one. Returning and ReturningFaded are not among
// them, so an item sent home that way stops being active at the next UpdateSlots.
bool IsBusy(int32_t state) {
    return state == InventoryItemManager::Dragged || state == InventoryItemManager::UsedKept ||
           state == InventoryItemManager::ReturningAnimated;
}

}  // namespace

Inventory::Inventory(QuestEngine::HintSystem* hints_, GameTools::SoundLibrary* sounds_,
                     GameTools::XMLNode<char>* description, GameTools::DataKeeper* keeper_,
                     SceneTools::SceneVariableManager* variables_, GUITools::GUITextTool* textTool_,
                     Kestrix::GUIWindow* parent, CheatMode cheatMode)
    : InventoryBase(keeper_, textTool_, variables_, sounds_, parent, hints_, description, std::move(cheatMode)) {
    barWindow->SetDepth(kBarDepth);
    slotSpacing = kSlotStep;
    LoadPanel();
    FindScrollButtons();
    // The pop-up searches the scene for its layers, so it can only be made after LoadPanel.
    popUp = std::make_unique<GiveItemPopUpWindow>(scene.get(), textTool);
    variables->SetVar(kPopUpShownVariable, "");
}

Inventory::~Inventory() {
    activeSlot = hoveredSlot = nullptr;
    draggedSlot = nullptr;
    // The slots' windows stand in the scene's; they go first.
    slots.clear();
    scene.reset();
    // If the item pop-up variable is still set, the scene lock is released here so that it does
    // not outlast the bar.
    if (variables->HasVar(kItemPopUpVariable) && !variables->GetVar(kItemPopUpVariable).empty())
        variables->SetVar(kLockSceneVariable, "");
    popUp.reset();
    scrollLeftModel.reset();
    scrollRightModel.reset();
    slideModel.reset();
    // The items were given the notifier's plain pointer, so they go before it does.
    items.clear();
    notifier = nullptr;
    ownNotifier.reset();
}

Kestrix::GUIWindow* Inventory::FindWindow(const char* name, const wchar_t* missing) const {
    return FindSprite(name, missing).GetControl();
}

GameTools::Sprite2D& Inventory::FindSprite(const char* name, const wchar_t* missing) const {
    std::vector<SceneTools::SceneLayer*> found;
    SceneTools::SceneLayerContainer* layers = scene->GetLayerContainer();
    SceneTools::SceneLayer* layer = nullptr;
    // A name with a slash is looked up as a path; a bare name takes the first layer that bears it,
    // so it should be unique in the scene.
    if (std::string(name).find('/') != std::string::npos)
        layer = layers->FindLayer("", name);
    else if (layers->FindLayersByName(name, found) > 0)
        layer = found.front();
    if (!layer || !layer->GetWindow()) Kestrix::LogAbort(missing);
    return *layer->GetSprite();
}

void Inventory::LoadPanel() {
    barWindow->SetDepth(kPanelDepth);
    // Made before any item exists, because AddItem passes this pointer to every new record.
    ownNotifier = std::make_unique<InventoryNotifier>(this, sounds);
    notifier = ownNotifier.get();
    // The scene is hung under the bar's window, so moving that window in Update carries the whole
    // panel along.
    scene = std::make_unique<SceneTools::ScenePlayer>(variables, kSceneFile, keeper, barWindow.get(), textTool, sounds,
                                                      nullptr, nullptr, false, nullptr);
    if (scene->GetPlayState() != SceneTools::ScenePlayer::Playing) scene->Start();
    slideContainer = FindWindow(kSlideLayer, L"Inventory: Cannot find layer 'slots_slide_parent'");
    slotContainer = FindWindow(kScrollLayer, L"Inventory: Cannot find layer 'slots_scroll_parent'");
    // The bar reads the box's checked flag every frame.
    lockBox = FindSprite(kLockLayer, L"Inventory: Cannot find 'lock' layer ").GetCheckBox();
    if (!lockBox) Kestrix::LogAbort(L"Inventory: Layer 'lock' is not a check box");
}

// Each curve gets a copy of its own, so playing it leaves the data keeper's model untouched. The
// copy starts stopped at frame 0 and plays once per Restart.
std::unique_ptr<Kestrix::Model> Inventory::CopyModel(const char* name, float speed) const {
    auto copy = std::make_unique<Kestrix::Model>(*keeper->GetModel(name), nullptr, 0u);
    // Its box follows the animation only while it counts as shown; the copy
    // is never listed for drawing.
    copy->SetFlags(Kestrix::Model::Visible);
    Kestrix::AnimationControl& control = *copy->animationControl;
    control.loop = false;
    control.speed = speed;
    control.playing = false;
    control.finished = true;
    control.position = 0.0f;
    return copy;
}

void Inventory::FindScrollButtons() {
    // Their click flags are read every frame.
    scrollLeftButton = FindSprite(kScrollLeftLayer, L"Inventory: Cannot find layer 'scroll_left_button'").GetButton();
    scrollRightButton =
        FindSprite(kScrollRightLayer, L"Inventory: Cannot find layer 'scroll_right_button'").GetButton();
    if (!scrollLeftButton || !scrollRightButton) Kestrix::LogAbort(L"Inventory: Scroll button layers must be buttons");
    scrollLeftModel = CopyModel(kScrollLeftModel, kScrollSpeed);
    scrollRightModel = CopyModel(kScrollRightModel, kScrollSpeed);
    slideModel = CopyModel(kSlideModel, kSlideSpeed);
}

// The cast relies on AddItem putting nothing but InventorySlot objects into the list. The index is
// not checked here; GetSlot is the variant that returns null when out of range.
InventorySlot* Inventory::SlotAt(size_t index) const { return static_cast<InventorySlot*>(slots[index].get()); }

InventorySlot* Inventory::GetSlot(size_t index) const { return index < slots.size() ? SlotAt(index) : nullptr; }

// Compares addresses, not names, so it finds the slot holding exactly this record.
InventorySlot* Inventory::FindSlotOf(const InventoryItemManager& item) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i]->GetItem() == &item) return SlotAt(i);
    return nullptr;
}

QuestEngine::InventorySlotBase* Inventory::AddItem(const std::string& name) {
    GameTools::XMLNode<char>* node = FindItemNode(name);
    if (!node)
        Kestrix::LogAbort(L"Inventory: AddItem(): Cannot find item or part with name '" + Kestrix::FromUtf8(name) +
                          L"' in inventory.xml!");
    // The slot is searched by the node's name and not by the one passed in, so a further part of
    // an item joins the slot already there: its count goes from 1 to 2 and no new slot appears.
    if (QuestEngine::InventorySlotBase* slot = FindSlot(node->name)) {
        slot->GetItem()->AddCount();
        return slot;
    }
    items.push_back(std::make_unique<InventoryItemManager>(node, textTool, keeper, variables, notifier));
    InventoryItemManager* item = items.back().get();
    item->AddCount();
    slots.push_back(std::make_unique<InventorySlot>(slotContainer, kSlotSize, keeper));
    QuestEngine::InventorySlotBase* slot = slots.back().get();
    slot->SetItem(item);
    // Arranging also recalculates lastPage, so it has to come before the jump to the last page,
    // where the new slot stands.
    ArrangeSlots();
    SetPage(lastPage);
    return slot;
}

// Clears the three plain pointers that may name this slot before it is destroyed. The item's
// record stays in the items list, and the remaining slots are not moved up: callers do that with
// ArrangeSlots.
void Inventory::DeleteSlot(size_t index) {
    QuestEngine::InventorySlotBase* slot = slots[index].get();
    if (activeSlot == slot) activeSlot = nullptr;
    if (hoveredSlot == slot) hoveredSlot = nullptr;
    if (draggedSlot == slot) draggedSlot = nullptr;
    slots.erase(slots.begin() + std::ptrdiff_t(index));
}

// The slot goes before the record it points to. An unknown name removes nothing, and the bar is
// merely arranged again.
void Inventory::RemoveItem(const std::string& name) {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i]->GetItem() && slots[i]->GetItem()->GetInfo().GetName() == name) {
            DeleteSlot(i);
            break;
        }
    }
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&name](const auto& item) { return item->GetInfo().GetName() == name; }),
                items.end());
    ArrangeSlots();
    // Pulls the view back when the last page has vanished: on page 2 with lastPage now 1 it moves
    // to page 1, while page 0 stays where it is.
    if (page >= lastPage) SetPage(lastPage);
}

bool Inventory::IsUnderCursor() const { return scene->GetLayerContainer()->IsAnyHovered(); }

std::string Inventory::GetActiveItemName() const {
    return activeSlot && activeSlot->GetItem() ? activeSlot->GetItem()->GetInfo().GetName() : std::string();
}

bool Inventory::IsGiveItemPopUpOpen() const { return popUp && popUp->IsOpen(); }

bool Inventory::IsGiveItemPopUpShown() const { return popUp && popUp->IsShown(); }

// With eight slots to a page, for example, 8 items give 7 / 8 = 0 and 9 items give 8 / 8 = 1. The
// test for an empty list also keeps the unsigned size() - 1 from wrapping round to a huge number.
void Inventory::ArrangeSlots() {
    InventoryBase::ArrangeSlots();
    // An empty bar still has its first page.
    lastPage = slots.empty() ? 0 : int32_t((slots.size() - 1) / size_t(kSlotsPerPage));
}

// Jumps without animation and does not check the range, so callers pass a page between 0 and
// lastPage. The position is negative because later pages are reached by moving the container to
// the left.
void Inventory::SetPage(int32_t newPage) {
    page = newPage;
    scrollPosition = -(kFirstSlotOffset + kSlotStep * float(page) * float(kSlotsPerPage));
    slotContainer->SetPosition(Vector2(scrollPosition, 0.0f));
}

// The slot's index divided by the page size gives its page; a name that has no slot leaves the
// page as it is.
void Inventory::ScrollToItem(const std::string& name) {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i]->GetItem() && slots[i]->GetItem()->GetInfo().GetName() == name)
            return SetPage(int32_t(i / size_t(kSlotsPerPage)));
}

// Adds half of the 73 by 64 slot, (36.5, 32), to its corner. An item without a slot gives (0, 0),
// which callers cannot tell from a real position.
Vector2 Inventory::GetSlotCentre(const std::string& name) const {
    QuestEngine::InventorySlotBase* slot = FindSlot(name);
    if (!slot) return Vector2(0.0f, 0.0f);
    return slot->GetWindow()->GetAbsolutePosition() + kSlotSize * 0.5f;
}

void Inventory::CollectItem(const std::string& name) {
    QuestEngine::InventorySlotBase* slot = AddItem(name);
    // AddItem turns the page only for a new slot. It is set here in any case before the slot's
    // position is read, since that position depends on the scroll.
    SetPage(lastPage);
    InventoryItemManager& item = *slot->GetItem();
    item.AddFlyingItem(dragLayer.get(), slot->GetWindow()->GetAbsolutePosition(), name, popUp.get());
    popUp->SetItem(&item.GetInfo());
    // Set at once, because UpdateSlots works the flag out again only in the next Update.
    itemsFlying = true;
}

void Inventory::ShowGiveItemPopUp() {
    lowerTimer = 0.0f;
    loweringDelay = kLoweringDelay;
    raised = false;
    // While the card is open the cursor no longer raises or lowers the bar; UpdateGiveItemPopUp
    // turns this back on at closing. A set lock box still holds the bar up.
    autoRaise = false;
    PlaySound(kShowPopUpSound);
    popUp->SetOpen(true);
    variables->SetVar(kPopUpShownVariable, "1");
}

// Sets only the goal and restarts the timer; UpdateRaise does the moving. The delay is how long
// the cursor may stay away before the bar goes down again.
void Inventory::SetRaised(bool raise, float delay) {
    raised = raise;
    lowerTimer = 0.0f;
    loweringDelay = delay;
}

bool Inventory::IsLocked() const { return lockBox->checked; }

// Ends the use of the active item in one of three ways. An item with every drop zone used is
// consumed whatever flyBack says; otherwise it flies back to its slot or plays its use animation.
// Without an active slot nothing happens.
void Inventory::EndItemUse(bool flyBack, bool keepFlag) {
    if (!activeSlot) return;
    applyAnimation->clear();
    InventoryItemManager& item = *activeSlot->GetItem();
    const Vector2 home = activeSlot->GetWindow()->GetAbsolutePosition();
    if (item.GetInfo().AreAllDropZonesUsed()) {
        if (Kestrix::GUIWindow* view = item.GetView().GetWindow()) view->SetParent(dragLayer.get());
        item.dragParent = dragLayer.get();
        item.SetState(InventoryItemManager::Consumed);
    } else if (flyBack) {
        item.FlyBackToSlot(home, dragLayer.get(), keepFlag, applyAnimation);
    } else {
        item.PlayUseAnimation(keepFlag, dragLayer.get(), applyAnimation);
    }
}

// The flight starts where the item's view is now and ends at its slot. The points are filled in
// before the state is set, so the item never enters the returning state with those of an earlier
// flight.
void Inventory::FlyActiveItemHome(int32_t state) {
    if (!activeSlot) return;
    InventoryItemManager& item = *activeSlot->GetItem();
    item.flightStart = item.GetView().GetPosition();
    item.flightVia = InventoryItemManager::kFlightVia;
    item.flightEnd = activeSlot->GetWindow()->GetAbsolutePosition();
    item.dragParent = dragLayer.get();
    item.SetState(state);
}

void Inventory::ReturnReleasedItem() { FlyActiveItemHome(InventoryItemManager::ReturningFaded); }

void Inventory::CancelActiveItem() { FlyActiveItemHome(InventoryItemManager::Returning); }

// Walks the slots and not the records, so the saved order is the order on the bar. The remaining
// drop zones and the count are kept, so a half-used or half-collected item comes back as it was.
void Inventory::SaveState(QuestEngine::InventoryStateList& record) const {
    record.items.clear();
    record.items.reserve(slots.size());
    for (const auto& slot : slots) {
        const InventoryItemManager& item = *slot->GetItem();
        const QuestEngine::InventoryItemInfo& info = item.GetInfo();
        // A used-up item is gone for good.
        if (info.AreAllDropZonesUsed()) continue;
        QuestEngine::InventoryState entry;
        entry.itemName = info.GetName();
        info.GetRemainingDropZones(entry.unusedDropZones);
        entry.count = int32_t(item.count);
        record.items.push_back(std::move(entry));
    }
    record.barValue = page;
    record.barFlag = lockBox->checked;
}

void Inventory::LoadState(const QuestEngine::InventoryStateList& record) {
    activeSlot = hoveredSlot = nullptr;
    draggedSlot = nullptr;
    // The slots hold plain pointers to the records, so they are emptied first.
    slots.clear();
    // A record without its slot would never be shown or updated again.
    items.clear();
    for (const QuestEngine::InventoryState& entry : record.items) {
        if (!FindItemNode(entry.itemName)) {
            Kestrix::LogError(L"Inventory: LoadState(): saved item '" + Kestrix::FromUtf8(entry.itemName) +
                              L"' is not in inventory.xml; skipped");
            continue;
        }
        // AddItem builds the record and its slot just as in play, and in doing so counts the item
        // once.
        InventoryItemManager& item = *AddItem(entry.itemName)->GetItem();
        // An item without drop zones would count as used up, and the next
        // save would lose it.
        if (!item.GetInfo().GetDropZones().empty()) item.GetInfo().SetRemainingDropZones(entry.unusedDropZones);
        // Replaces the 1 that AddItem counted: a saved count of 3 ends as 3, not 4. The icon keeps
        // a number of its own and is told separately.
        item.count = uint32_t(entry.count);
        item.GetIcon().SetCount(item.count);
        item.Hide();
    }
    // Run again even if every entry was skipped, because lastPage must fit the new list before the
    // page is clamped to it.
    ArrangeSlots();
    // A damaged save must not leave the bar on a page it cannot scroll back from.
    SetPage(std::clamp(record.barValue, int32_t(0), lastPage));
    lockBox->checked = record.barFlag;
}

// With input blocked the scene, the slots and any flights still move on, but clicks, cursor,
// raising, scrolling and the pop-up wait for the first frame without the block.
void Inventory::Update(bool inputBlocked, const Kestrix::FrameInput& input) {
    const float dt = input.timeStep;
    showAmount = std::clamp(showAmount + (shown ? 1.0f : -1.0f) * dt * kSlideRate, 0.0f, 1.0f);
    // The card stands in the bar's scene and would rise with it: a press
    // held on its button would end beside it. While a card is open the
    // bar's rise is over at once.
    if (shown && popUp->IsOpen()) showAmount = 1.0f;
    // The first two points of the curve coincide, so the bar slows down as it arrives: with
    // showAmount at 0.5 only a quarter of kHiddenDrop is left.
    barWindow->SetPosition(
        QuadraticBezier(Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), Vector2(0.0f, -kHiddenDrop), showAmount));

    SetVisible(barWindow.get(), enabled);
    scene->Update(input);
    SetEnabled(slideContainer, enabled);
    // Hover is found anew each frame by UpdateSlots; a value left from the last frame could name a
    // slot that is deleted below.
    hoveredSlot = nullptr;
    hoveredName.clear();
    // Slots answer the mouse only while the bar is up.
    SetEnabled(slotContainer, raised);

    // Finished slots go before UpdateSlots, so the pointers it collects stay good for the rest of
    // the frame.
    RemoveFinishedItems();
    UpdateSlots(inputBlocked, input);
    if (inputBlocked) return;

    HandleClick(input.leftPressed);
    if (activeSlot && !enabled) activeSlot->GetItem()->Hide();
    UpdateCursor();
    UpdateRaise(dt, input.cursor.y);
    UpdateScrolling();
    UpdateGiveItemPopUp();
    ProcessConsoleCommands();
}

void Inventory::RemoveFinishedItems() {
    bool removed = false;
    // Runs from the back, since erasing a slot shifts only those behind it, which have already
    // been looked at.
    for (size_t i = slots.size(); i-- > 0;) {
        if (slots[i]->GetItem() && slots[i]->GetItem()->state == InventoryItemManager::Gone) {
            DeleteSlot(i);
            removed = true;
        }
    }
    if (!removed) return;
    ArrangeSlots();
    if (page >= lastPage) SetPage(lastPage);
}

void Inventory::UpdateSlots(bool inputBlocked, const Kestrix::FrameInput& input) {
    itemInUseAnimation = false;
    itemsFlying = false;
    // The active slot is not remembered but found again from the items' states, so ending a use
    // only takes a change of state.
    activeSlot = nullptr;
    cursorName.clear();
    bool mustRise = false;
    // A negative page is raised to 0 before the cast, which would otherwise turn it into a huge
    // index.
    const size_t first = size_t(std::max(page, int32_t(0))) * size_t(kSlotsPerPage);
    for (size_t i = 0; i < slots.size(); ++i) {
        InventorySlot* slot = SlotAt(i);
        InventoryItemManager& item = *slot->GetItem();
        if (IsBusy(item.state)) {
            activeSlot = slot;
            cursorName = kFinger;
        }
        Kestrix::GUIWindow* window = slot->GetWindow();
        // With eight slots to a page, page 1 would cover the indexes 8 to 15.
        const bool onPage = page >= 0 && i >= first && i < first + size_t(kSlotsPerPage);
        // The flag is set before the hover test, which reads the effective state that follows from
        // it.
        SetEnabled(window, onPage);
        if (onPage && window->effectiveEnabled && window->hover) {
            hoveredName = item.GetInfo().GetDisplayName();
            hoveredSlot = slot;
        }
        const float x = window->GetAbsolutePosition().x;
        // Visibility goes by position and not by page, so the slots of both pages can be seen
        // while the bar scrolls between them.
        SetVisible(window, x > kVisibleLeft && x < kVisibleRight);
        if ((item.state == InventoryItemManager::ReturningFaded || item.state == InventoryItemManager::Returning) &&
            item.GetView().GetPosition().y < kReturnLine)
            mustRise = true;
        // A copy flying in below the return line raises the bar too, so that it finds the bar up
        // when it lands.
        for (const auto& copy : item.GetFlyingItems())
            if (copy->GetView().GetPosition().y < kReturnLine) mustRise = true;
        // A kept item's use lasts until it is back in its slot.
        if (item.state == InventoryItemManager::UsedKept || item.state == InventoryItemManager::ReturningAnimated)
            itemInUseAnimation = true;
        if (!item.GetFlyingItems().empty()) itemsFlying = true;
        slot->Update(inputBlocked, input);
    }
    // Only when the bar is not raised yet: SetRaised restarts the lowering timer and replaces the
    // delay.
    if (mustRise && !raised) SetRaised(true);
}

void Inventory::HandleClick(bool leftPressed) {
    if (!leftPressed || !hoveredSlot) return;
    // With an item in hand a click on its own slot puts it back, and a click on any other slot
    // does nothing.
    if (activeSlot) {
        if (activeSlot == hoveredSlot) PutItem(activeSlot);
        return;
    }
    if (itemInUseAnimation || !pickingAllowed) return;
    const InventoryItemManager& item = *hoveredSlot->GetItem();
    // Only an item resting in its slot is taken: a used-up one whose slot
    // waits, empty, for its last look to end would come back to the hand,
    // and one still on its way in or back is not there to take.
    if (item.state != InventoryItemManager::InBar) return;
    // With 1 of 3 parts collected the click brings up a remark in place of the item; at the full
    // count it is picked.
    if (item.count < item.GetInfo().GetMaximumCount())
        pendingComment = textTool->GetText(kPartialText);
    else
        PickItem(hoveredSlot);
}

// Runs after UpdateSlots, which emptied the name or set the finger for an active item. The pointer
// is hidden only while an item is dragged.
void Inventory::UpdateCursor() {
    cursorVisible = true;
    if (activeSlot) {
        if (activeSlot->GetItem()->state == InventoryItemManager::Dragged) cursorVisible = false;
    } else if (scrollLeftButton->hover || scrollRightButton->hover || (pickingAllowed && hoveredSlot)) {
        cursorName = kFinger;
    }
}

void Inventory::UpdateRaise(float dt, float y) {
    if (lockBox->checked) {
        SetRaised(true);
        // The lock brings the bar up in one step, without the usual rise.
        raiseAmount = 1.0f;
    } else if (autoRaise) {
        if (raised) {
            // Two lines keep the bar from flickering: it rises when the cursor drops below
            // kRaiseLine, and the timer runs only while the cursor is above kKeepLine. Coming back
            // below that line sets the timer to zero, so the full delay has to pass again.
            if (y > kKeepLine) {
                lowerTimer += dt;
                if (lowerTimer > loweringDelay) SetRaised(false);
            } else {
                lowerTimer = 0.0f;
            }
        } else if (y < kRaiseLine) {
            SetRaised(true);
        }
    }
    raiseAmount = std::clamp(raiseAmount + (raised ? 1.0f : -1.0f) * dt * kRaiseRate, 0.0f, 1.0f);
    // The curve never plays: its pose follows the position alone, so the bar
    // at rest (up or down) stands where the last change put it.
    const float position = raiseAmount * float(slideModel->animationControl->frameCount);
    // The exact comparison works because the clamp yields the same 0 or 1 each frame at rest.
    // Halfway up, a curve of 30 frames would stand at 15.
    if (position == slidePosition) return;
    slidePosition = position;
    slideModel->animationControl->position = position;
    Kestrix::Model::Update(slideModel.get(), false);
    slideContainer->SetPosition(BoxCentre(*slideModel));
}

// The page number changes at once while the slots still have to travel; scrollStart keeps the
// place the curve's offsets are added to.
void Inventory::MoveToPage(int32_t newPage) {
    page = newPage;
    scrollStart = scrollPosition;
}

void Inventory::UpdateScrolling() {
    // A stopped curve keeps its pose, and its box is read only while it plays.
    for (Kestrix::Model* curve : {scrollLeftModel.get(), scrollRightModel.get()})
        if (curve->animationControl->playing) Kestrix::Model::Update(curve, false);
    if (scrollRightModel->animationControl->playing) {
        // The curve gives an offset and not a position: from a start of -500, a box centre at -120
        // puts the container at -620. The slots are disabled meanwhile, so none is picked while it
        // slides past.
        scrollPosition = scrollStart + BoxCentre(*scrollRightModel).x;
        SetEnabled(slotContainer, false);
    } else if (scrollLeftModel->animationControl->playing) {
        scrollPosition = scrollStart + BoxCentre(*scrollLeftModel).x;
        SetEnabled(slotContainer, false);
    } else {
        // At rest the position comes from the page alone, by the same formula as in SetPage, so a
        // curve that stops slightly off leaves no error behind.
        scrollPosition = -(kFirstSlotOffset + float(page) * kSlotStep * float(kSlotsPerPage));
        SetEnabled(slotContainer, true);
    }
    slotContainer->SetPosition(Vector2(scrollPosition, 0.0f));

    const bool mayScroll = !slots.empty() && !activeSlot && pickingAllowed;
    // The button is switched before its click is read, so a click on the first page, or with an
    // item in hand, cannot turn the page.
    SetEnabled(scrollLeftButton, page > 0 && mayScroll);
    if (scrollLeftButton->enabled && scrollLeftButton->clicked) {
        MoveToPage(page - 1);
        // Going back a page moves the slots to the right, hence the right-hand curve for the left
        // button; the other button mirrors this.
        Restart(*scrollRightModel);
    }
    SetEnabled(scrollRightButton, page < lastPage && mayScroll);
    if (scrollRightButton->enabled && scrollRightButton->clicked) {
        MoveToPage(page + 1);
        Restart(*scrollLeftModel);
    }
}

// Carries out the scene's wish to close the card and lets the cursor raise the bar again. As this
// is skipped while input is blocked, a request made then is kept until the block ends.
void Inventory::UpdateGiveItemPopUp() {
    popUp->Update();
    if (popUp->IsCloseRequested()) {
        popUp->SetOpen(false);
        variables->SetVar(kPopUpShownVariable, "");
        autoRaise = true;
        itemsFlying = false;
        PlaySound(kPopUpFlySound);
    }
    // Emptied in every pass, acted on or not; a request left standing would run the closing script
    // and its sound again each frame.
    popUp->ClearCloseRequest();
}

}  // namespace TheGame
