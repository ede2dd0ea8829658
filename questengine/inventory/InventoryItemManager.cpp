/*
 * Runs one item through its states, from arriving through the bar and dragging to being used up.
 * Public calls store flight points, parent window and answer variable, then SetState starts the
 * matching animation or flight on the view. Update, called each frame, lets StepState poll the
 * view for the end of that action and move on, then advances the view, the icon's fade and the
 * flying copies. The copies fly on their own, beside the item's state.
 */
#include "questengine/inventory/InventoryItemManager.h"

#include "engine/core/MessageManager.h"
#include "questengine/inventory/InventoryFlyingItem.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemIcon.h"
#include "questengine/inventory/InventoryNotifierBase.h"

#include <algorithm>

namespace QuestEngine {

using Kestrix::Vector2;

const Vector2 InventoryItemManager::kFlightVia(512.0f, 386.0f);
const Vector2 InventoryItemManager::kPopUpStart(512.0f, 400.0f);

// The info is created first because icon and view keep a pointer to it. With no copies in flight,
// the first Update takes the item from Arriving to InBar.
InventoryItemManager::InventoryItemManager(GameTools::XMLNode<char>* node, GUITools::GUITextTool* textTool,
                                           GameTools::DataKeeper* keeper_,
                                           SceneTools::SceneVariableManager* variables,
                                           InventoryNotifierBase* notifier_)
    : notifier(notifier_), keeper(keeper_) {
    info = std::make_unique<InventoryItemInfo>(textTool, node);
    icon = std::make_unique<InventoryItemIcon>(keeper, info.get(), variables);
    view = std::make_unique<InventoryItem>(std::string(), keeper, info.get());
    SetState(Arriving);
}

// Flying copies were given a pointer to this manager, and icon and view point into info, so they
// are destroyed while both still exist.
InventoryItemManager::~InventoryItemManager() {
    flyingItems.clear();
    view.reset();
    icon.reset();
}

void InventoryItemManager::Update(const Kestrix::FrameInput& input) {
    // The state is stepped before the view, so the end of an animation or flight is noticed one
    // frame after the view reaches it. A fade started in StepState has its fading flag set by the
    // view's update in the same frame, in time for the next check.
    StepState();
    view->Update();

    const bool landed = state == InBar;
    // A single piece shows its icon only in the bar. From two pieces on, the icon also stays while
    // a further copy is flying: with count 2 and one copy out it is shown even if the state is not
    // InBar.
    icon->shown = (count == 1 && landed) || (count >= 2 && (landed || !flyingItems.empty()));
    icon->UpdateFade(input.timeStep);

    const size_t before = flyingItems.size();
    for (auto& copy : flyingItems) copy->Step();
    // Finished copies are moved behind those still waiting or flying, whose order is kept. Whether
    // the sole remaining copy has finished must be worked out before the erase, which invalidates
    // firstDone.
    const auto firstDone = std::stable_partition(flyingItems.begin(), flyingItems.end(),
                                                 [](const auto& copy) { return !copy->IsDone(); });
    const bool lastLanded = before == 1 && firstDone != flyingItems.end();
    flyingItems.erase(firstDone, flyingItems.end());
    if (lastLanded) icon->SetCount(count);
}

// Polled once a frame. InBar, Dragged and Gone have no step here and last until a call from
// outside changes them.
void InventoryItemManager::StepState() {
    switch (state) {
        case Arriving:
            if (flyingItems.empty()) SetState(InBar);
            break;
        case UsedKept:
            if (!animatedUse) {
                if (view->GetPlaying() == InventoryItem::PlayingNone) SetState(Dragged);
            } else if (StepAnimatedUse()) {
                animatedUse = false;
                SetState(Dragged);
            }
            break;
        // Step 0 waits for the use or refuse animation, step 1 for the flight. They cannot
        // overlap, because starting a model sequence stops the view's motion.
        case ReturningAnimated:
            if (slotReturnStep == 0) {
                const bool over = animatedUse ? StepAnimatedUse() : view->GetPlaying() == InventoryItem::PlayingNone;
                if (over) {
                    animatedUse = false;
                    FlyToFlightEnd();
                    slotReturnStep = 1;
                }
            } else if (view->GetMotion() != InventoryItem::Flying) {
                SetState(InBar);
            }
            break;
        case Consumed:
            if (view->GetPlaying() == InventoryItem::PlayingNone) SetState(Gone);
            break;
        // Step 1 waits for the flight to end and starts the fade-out; step 2 waits for that fade
        // before the view is hidden.
        case ReturningFaded:
            if (fadeReturnStep == 1) {
                if (view->GetMotion() != InventoryItem::Flying) {
                    view->SetFade(false, InventoryItem::kDefaultFadeSpeed);
                    fadeReturnStep = 2;
                }
            } else if (fadeReturnStep == 2 && !view->IsFading()) {
                SetState(InBar);
            }
            break;
        case Returning:
            if (view->GetMotion() != InventoryItem::Flying) SetState(InBar);
            break;
        default: break;
    }
}

// Returns true once the whole use is over: step 0 waits for the opening, step 1 for the scene's
// answer, step 2 for the closing. While the variable is null or empty it stays in step 1.
bool InventoryItemManager::StepAnimatedUse() {
    switch (useStep) {
        case 0:
            if (view->GetPlaying() == InventoryItem::PlayingNone) useStep = 1;
            return false;
        case 1:
            // The scene answers when its own part of the use is over.
            if (useVariable && !useVariable->empty()) {
                view->SetFade(true, kCloseFadeSpeed);
                view->PlayCloseAnimation();
                // Clearing the caller's string consumes the answer, and dropping the pointer ends
                // this manager's use of it.
                useVariable->clear();
                useVariable = nullptr;
                useStep = 2;
            }
            return false;
        default: return view->GetPlaying() == InventoryItem::PlayingNone;
    }
}

// Carries out the entry actions of the new state and writes state last. Setting the current state
// again repeats those actions, restarting its animation or flight.
void InventoryItemManager::SetState(int32_t newState) {
    switch (newState) {
        case Arriving: break;
        case InBar:
        case Gone: HideView(); break;
        case Dragged: FollowCursorAgain(); break;
        case UsedKept: StartUseAnimations(); break;
        case ReturningAnimated:
            StartUseAnimations();
            slotReturnStep = 0;
            break;
        case Consumed:
            view->PlayOpenAnimation();
            view->SetFade(false, InventoryItem::kDefaultFadeSpeed);
            break;
        case ReturningFaded:
            FlyToFlightEnd();
            fadeReturnStep = 1;
            break;
        case Returning: FlyToFlightEnd(); break;
        default: Kestrix::LogAbort(L"Unknown item state in manager!");
    }
    state = newState;
}

// An animated use fades the view out while the model opens; StepAnimatedUse fades it back in with
// the closing. Otherwise the refuse shake plays and the alpha is left alone.
void InventoryItemManager::StartUseAnimations() {
    if (animatedUse) {
        view->PlayOpenAnimation();
        view->SetFade(false, InventoryItem::kDefaultFadeSpeed);
        useStep = 0;
    } else {
        view->PlayRefuseAnimation();
    }
}

// Uses whatever points were stored last, so they have to be set before a state that flies is
// entered.
void InventoryItemManager::FlyToFlightEnd() { view->FlyTo(dragParent, flightStart, flightVia, flightEnd); }

void InventoryItemManager::FollowCursorAgain() {
    view->FollowCursor(dragParent);
    view->SetFade(true, InventoryItem::kDefaultFadeSpeed);
}

void InventoryItemManager::HideView() { view->SetShown(false); }

// With a maximum of 5 the count goes from 4 to 5 and then stays at 5; with a maximum of 1 it is 1
// however often this is called.
void InventoryItemManager::AddCount() {
    const uint32_t maximum = info->GetMaximumCount();
    count = maximum == 1 ? 1 : std::min(count + 1, maximum);
    icon->SetCount(count);
}

// Leaves count and state alone, but overwrites the flight points shared with the view's own
// flights. The copy is started before it joins the list that Update steps.
void InventoryItemManager::AddFlyingItem(Kestrix::GUIWindow* parent, const Vector2& slotPoint,
                                         const std::string& partName, GiveItemPopUpWindowBase* popUp) {
    flightStart = kPopUpStart;
    flightVia = kFlightVia;
    flightEnd = slotPoint;
    auto copy = std::make_unique<InventoryFlyingItem>(this, partName, keeper, parent);
    copy->Start(popUp, slotPoint);
    flyingItems.push_back(std::move(copy));
}

// The variable is kept by pointer and read in later frames, so the string must live until the use
// is over. The members are set first because SetState reads them at once.
void InventoryItemManager::PlayUseAnimation(bool animated, Kestrix::GUIWindow* parent, std::string* variable) {
    animatedUse = animated;
    dragParent = parent;
    useVariable = variable;
    SetState(UsedKept);
}

void InventoryItemManager::FlyBackToSlot(const Vector2& slotPoint, Kestrix::GUIWindow* parent, bool animated,
                                         std::string* variable) {
    dragParent = parent;
    animatedUse = animated;
    useVariable = variable;
    // The start is taken now, although the flight begins only after the animation. If the view has
    // no set position, FlyTo starts from the cursor instead.
    flightStart = view->GetPosition();
    flightVia = kFlightVia;
    flightEnd = slotPoint;
    SetState(ReturningAnimated);
}

// Hides the large view only; in the bar state the icon may be shown, depending on the count.
void InventoryItemManager::Hide() { SetState(InBar); }

void InventoryItemManager::NotifyArrival() {
    if (notifier) notifier->OnItemArrived(*this);
}

}  // namespace QuestEngine
