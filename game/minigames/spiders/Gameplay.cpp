/*
 * Runs a rock-sorting puzzle in which three spider arms carry rocks between three baskets until
 * the colours match. Refresh is a state machine: GS_WAIT reads clicks, and a click sets the timers
 * and states of the parts involved, then enters an animation state that ignores clicks until those
 * parts are done. The arms and baskets are updated after the state logic in the same frame.
 * currentArm and currentSlot hold the pair being animated and are set before their state is
 * entered. Complete(true) leads through two fade states to the solution, while Capture and Accept
 * copy the position out and back.
 */
#include "game/minigames/spiders/Gameplay.h"

#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/SceneSprites.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>

namespace TheGame {
namespace Spiders {

// The order matters, as clicks are looked up by index: 15 + b turns basket b and 18 + b takes or
// puts a rock there. For b = 1 these are "selection_bottom" and "active_zone_tong_bottom", so the
// basket rows must follow the same right, bottom, left order.
const std::array<const char*, 21> SpidersLayerNames = {
    "right/rock_1",     "right/rock_2",     "right/rock_3",     "right/rock_4",          "right/rock_5",
    "bottom/rock_1",    "bottom/rock_2",    "bottom/rock_3",    "bottom/rock_4",         "bottom/rock_5",
    "left/rock_1",      "left/rock_2",      "left/rock_3",      "left/rock_4",           "left/rock_5",
    "selection_right",  "selection_bottom", "selection_left",   "active_zone_tong_right", "active_zone_tong_bottom",
    "active_zone_tong_left"};

// Indexed by rock number and tied to RockColour: 0 to 4 are gold (colour 1), 5 to 9 bronze (colour
// 2), 10 to 14 silver (colour 0). Changing one without the other would show a rock in a colour it
// does not count as.
const std::array<const char*, 15> RockShaderTable = {
    "university_hallway_sub_doors_to_the_park/rock_gold_1",   "university_hallway_sub_doors_to_the_park/rock_gold_2",
    "university_hallway_sub_doors_to_the_park/rock_gold_3",   "university_hallway_sub_doors_to_the_park/rock_gold_4",
    "university_hallway_sub_doors_to_the_park/rock_gold_5",   "university_hallway_sub_doors_to_the_park/rock_bronze_1",
    "university_hallway_sub_doors_to_the_park/rock_bronze_2", "university_hallway_sub_doors_to_the_park/rock_bronze_3",
    "university_hallway_sub_doors_to_the_park/rock_bronze_4", "university_hallway_sub_doors_to_the_park/rock_bronze_5",
    "university_hallway_sub_doors_to_the_park/rock_silver_1", "university_hallway_sub_doors_to_the_park/rock_silver_2",
    "university_hallway_sub_doors_to_the_park/rock_silver_3", "university_hallway_sub_doors_to_the_park/rock_silver_4",
    "university_hallway_sub_doors_to_the_park/rock_silver_5"};

// The start rocks must name each rock once across all rows. Play only moves rocks about, so a
// duplicate here would stay in every captured position, and Accept would refuse it.
const std::array<RockBasketRow, 3> RockBasketTable = {{
#include "game/minigames/spiders/Baskets.inc"
}};

const std::array<SpiderArmRow, 3> SpiderArmTable = {{
#include "game/minigames/spiders/Arms.inc"
}};

namespace {

const wchar_t* const kStateNames[] = {
    L"GS_INACTIVE_ONSTART",  L"GS_WAIT",         L"GS_SPIDERS_ROTATION", L"GS_BASKET_ROTATION",
    L"GS_PICK_ANIMATION",    L"GS_EMPTY_ANIMATION_1", L"GS_EMPTY_ANIMATION_2", L"GS_PUT_ANIMATION",
    L"GS_COMPLETED",         L"GS_SKIP_FADEOUT", L"GS_SKIP_FADEIN",      L"GS_SKIP_COMPLETE"};

// Holds the sprite on one frame: playback is stopped so that the chosen frame stays. A sprite
// without a frame animation is left as it is.
void SetTextureFrame(GameTools::Sprite2D* sprite, float frame) {
    if (Kestrix::AnimationControl* animation = sprite->GetFrameAnimation()) {
        animation->position = frame;
        animation->playing = false;
    }
}

// Whether a basket's values can be; each rock the basket or its arm holds
// is counted into `seen`, and a rock held twice refuses.
bool CheckBasket(const SavedBasket& basket, std::array<int32_t, Gameplay::kRocks>& seen) {
    const int32_t carried = basket.carried;
    if (basket.armState < SpiderArm::kEmpty || basket.armState > SpiderArm::kCarrying) return false;
    // A carried value of -1 means the arm has not taken a rock yet; the rotation has to be a slot
    // index.
    if (carried < -1 || carried >= Gameplay::kRocks || basket.rotation < 0 || basket.rotation >= RockBasket::kSlots)
        return false;
    // Only a carrying arm counts its rock. After a put the arm keeps the old number in
    // carriedRock, and counting it would make the rock appear twice.
    if (basket.armState == SpiderArm::kCarrying && (carried < 0 || ++seen[size_t(carried)] > 1)) return false;
    for (const auto& [slotState, rock] : basket.slots) {
        if (slotState < RockSlot::kShowing || slotState > RockSlot::kHeld || rock < 0 || rock >= Gameplay::kRocks)
            return false;
        // An emptied slot also keeps the number of the rock taken from it, so that number must be
        // in range but is not counted.
        if (slotState != RockSlot::kEmpty && ++seen[size_t(rock)] > 1) return false;
    }
    return true;
}

}  // namespace

const wchar_t* StateName(int32_t state) {
    return state >= 0 && state <= GS_SKIP_COMPLETE ? kStateNames[state] : L"???";
}

// For example rock 7 gives 2 and rock 12 gives 0, the values a basket's colour is compared with.
int32_t Gameplay::RockColour(int32_t rock) { return rock < 5 ? 1 : rock < 10 ? 2 : 0; }

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context) : RecordedGame(context) {
    Kestrix::LogMessageText(L"Doors minigame constructor says you: Hi!");
    // Every layer first, so a missing one aborts before anything changes.
    for (const char* layer : SpidersLayerNames) LayerSprite(layer);
    LayerSprite(kCentre);
    for (const SpiderArmRow& row : SpiderArmTable)
        arms.push_back(std::make_unique<SpiderArm>(row, LayerSprite(row.arm), LayerSprite(row.rock)));
    for (const RockBasketRow& row : RockBasketTable) {
        auto basket = std::make_unique<RockBasket>(row.colour);
        for (const RockSlotRow& slotRow : row.slots) {
            // The slot is added first because ShowRock draws on the sprite the slot holds.
            basket->AddSlot(slotRow, LayerSprite(GetRockLayer(slotRow.layer)));
            ShowRock(*basket->slots.back(), slotRow.start, row.colour);
        }
        baskets.push_back(std::move(basket));
    }
    skipAllowed = true;
    for (const auto& arm : arms) {
        arm->timer = 0.0f;
        arm->state = SpiderArm::kEmpty;
    }
    SetState(GS_WAIT);
}

Gameplay::~Gameplay() { Kestrix::LogMessageText(L"qk_rocks minigame: destructor"); }

// The rock number is not checked here, so callers pass 0 to 14; without a level keeper the result
// is null.
Kestrix::Shader* Gameplay::RockShader(int32_t rock) const {
    return levelKeeper ? levelKeeper->GetShader(RockShaderTable[size_t(rock)]) : nullptr;
}

// Sets the rock and its look only; callers set the slot's timer and state themselves. Frame 1
// marks a rock lying in a basket of its own colour, frame 0 any other, so the frame must be chosen
// again whenever a rock changes basket.
void Gameplay::ShowRock(RockSlot& slot, int32_t rock, int32_t basketColour) {
    slot.sprite->SetShader(RockShader(rock));
    slot.rock = rock;
    SetTextureFrame(slot.sprite, RockColour(rock) == basketColour ? 1.0f : 0.0f);
}

void Gameplay::SetState(int32_t value) {
    Kestrix::LogMessageText(std::wstring(StateName(state)) + L" -> " + StateName(value));
    state = value;
}

// Inverse of the placing in TurnSpider, where arm k goes to side (spiderRotation + k) % 3. With
// spiderRotation 2 and basket 0, -2 % 3 is -2 in C++, and adding 3 gives arm 1; indeed (2 + 1) % 3
// is 0. Without the + 3 the index could be negative.
SpiderArm& Gameplay::ArmFacing(int32_t basket) const { return *arms[size_t(((basket - spiderRotation) % 3 + 3) % 3)]; }

bool Gameplay::IsClickedOn(const std::string& layer) const {
    return LayerSprite(layer)->GetControl()->hover && frame.leftPressed;
}

void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    // Blocked input stops the whole game, animations and skip fades included, because the updates
    // at the end are not reached either.
    if (inputBlocked) return;
    const float frameTime = TakeFrame(input).timeStep;
    switch (state) {
        case GS_WAIT:
            // One click, one action: overlapping zones must not start two animations.
            if (!TurnSpider() && !TurnBasket()) TakeOrPut();
            // Tested in the same frame as the click, so a winning put goes from GS_PUT_ANIMATION
            // to GS_COMPLETED at once and the updates below carry on its motion. IsCompleted keeps
            // a finished game that is back in GS_WAIT from completing twice.
            if (!IsCompleted() && IsWon()) {
                SetSkipAllowed(false);
                SetState(GS_COMPLETED);
                variables->SetVar(kStateVariable, "game_completed");
                Kestrix::LogMessageText(L"qk_rocks minigame: All baskets arranged. Now calling Complete(false)");
                Complete(false);
            }
            break;
        case GS_SPIDERS_ROTATION:
            if (std::none_of(arms.begin(), arms.end(), [](const auto& arm) { return arm->IsTurning(); }))
                SetState(GS_WAIT);
            break;
        case GS_BASKET_ROTATION:
            if (std::none_of(baskets.begin(), baskets.end(), [](const auto& basket) { return basket->IsTurning(); }))
                SetState(GS_WAIT);
            break;
        case GS_PICK_ANIMATION:
        case GS_PUT_ANIMATION:
            // TakeOrPut set both timers to 0 when it started the move; the slower of the two
            // decides when clicks count again.
            if (currentArm->timer >= 1.0f && currentSlot->timer >= 1.0f) {
                currentArm = nullptr;
                currentSlot = nullptr;
                SetState(GS_WAIT);
            }
            break;
        case GS_EMPTY_ANIMATION_1:
            if (currentArm->timer >= 1.0f) {
                // An empty grab has two halves, each a full run of the timer. Resetting it here
                // starts the second half; otherwise GS_EMPTY_ANIMATION_2 would end on the next
                // frame.
                currentArm->timer = 0.0f;
                currentArm->state = SpiderArm::kEmpty;
                SetState(GS_EMPTY_ANIMATION_2);
            }
            break;
        case GS_EMPTY_ANIMATION_2:
            if (currentArm->timer >= 1.0f) {
                currentArm = nullptr;
                SetState(GS_WAIT);
            }
            break;
        case GS_SKIP_FADEOUT:
            FadeOutForSkip(frameTime);
            break;
        case GS_SKIP_FADEIN:
            FadeInForSkip();
            break;
        default:
            break;
    }
    // Runs after the switch, so the timer checks above see what the previous frame's updates left,
    // and a move started by a click is updated in that same frame.
    for (const auto& arm : arms) arm->Update(frameTime);
    for (const auto& basket : baskets) basket->Update(frameTime);
}

// The rocks fade out, then come back as the solution.
void Gameplay::FadeOutForSkip(float frameTime) {
    bool faded = false;
    for (const auto& basket : baskets)
        for (const auto& slot : basket->slots) {
            slot->timer = 0.0f;
            slot->state = RockSlot::kHeld;
            // AddAlpha stands before the || so that it runs for every slot; the other way round,
            // the first faded rock would stop the rest from fading. At 4 per unit of time, a full
            // alpha of 1 is gone after steps adding up to 0.25.
            faded = slot->sprite->AddAlpha(-4.0f * frameTime) < 0.0001f || faded;
        }
    if (!faded) return;
    for (const auto& basket : baskets)
        for (const auto& slot : basket->slots) {
            // The rocks are exchanged only now, while they cannot be seen. kShowing replaces the
            // kHeld state that was set again on each fading frame.
            ShowRock(*slot, slot->row->solution, basket->colour);
            slot->timer = 0.0f;
            slot->state = RockSlot::kShowing;
        }
    SetState(GS_SKIP_FADEIN);
}

// Only watches the alpha and does not raise it. One slot above 0.9999 is enough, since all of them
// were set to kShowing in the same frame.
void Gameplay::FadeInForSkip() {
    bool shown = false;
    for (const auto& basket : baskets)
        for (const auto& slot : basket->slots) shown = shown || MiniGameCommon::WindowAlpha(slot->sprite) > 0.9999f;
    if (!shown) return;
    variables->SetVar(kStateVariable, "skip_done");
    SetState(GS_SKIP_COMPLETE);
}

bool Gameplay::TurnSpider() {
    if (!IsClickedOn(kCentre)) return false;
    // Goes 0, 1, 2 and back to 0. At 1, arms 0, 1 and 2 turn to sides 1, 2 and 0. A carrying arm
    // keeps its rock, which is how a rock gets from one basket to another.
    spiderRotation = (spiderRotation + 1) % 3;
    for (size_t k = 0; k < arms.size(); ++k) arms[k]->Turn((spiderRotation + int32_t(k)) % 3);
    sounds->Play(kRotateSound);
    SetState(GS_SPIDERS_ROTATION);
    return true;
}

bool Gameplay::TurnBasket() {
    for (size_t b = 0; b < baskets.size(); ++b) {
        if (!IsClickedOn(SpidersLayerNames[15 + b])) continue;
        baskets[b]->Turn();
        sounds->Play(kRotateSound);
        SetState(GS_BASKET_ROTATION);
        return true;
    }
    return false;
}

// Returns true whenever a zone was clicked, even if nothing could move. Arm and front slot give
// four cases: put, refused put, take and empty grab.
bool Gameplay::TakeOrPut() {
    for (size_t b = 0; b < baskets.size(); ++b) {
        if (!hostScene->IsMouseClickedOnLayer(SpidersLayerNames[18 + b])) continue;
        SpiderArm& arm = ArmFacing(int32_t(b));
        RockSlot& slot = baskets[b]->Front();
        const bool carrying = arm.state == SpiderArm::kCarrying;
        const bool empty = slot.state == RockSlot::kEmpty;
        if (carrying && empty) {
            // Must come before the arm changes: the slot gets its rock number from the arm, and
            // its frame from this basket's colour.
            ShowRock(slot, arm.carriedRock, baskets[b]->colour);
            slot.timer = 0.0f;
            slot.state = RockSlot::kShowing;
            arm.timer = 0.0f;
            arm.state = SpiderArm::kEmpty;
            currentArm = &arm;
            currentSlot = &slot;
            sounds->Play(kGetSound);
            SetState(GS_PUT_ANIMATION);
        } else if (carrying) {
            // The arm is full and so is the slot: only the sound plays, and the state stays
            // GS_WAIT.
            sounds->Play(kCantGetSound);
        } else if (!empty) {
            arm.timer = 0.0f;
            arm.state = SpiderArm::kCarrying;
            // slot.rock is kept after the take, so kEmpty alone tells that the rock has gone.
            arm.SetCarriedRock(slot.rock, RockShader(slot.rock));
            currentArm = &arm;
            slot.timer = 0.0f;
            slot.state = RockSlot::kEmpty;
            currentSlot = &slot;
            sounds->Play(kGetSound);
            SetState(GS_PICK_ANIMATION);
        } else {
            arm.timer = 0.0f;
            arm.state = SpiderArm::kEmptyGrab;
            currentArm = &arm;
            currentSlot = nullptr;
            sounds->Play(kCantGetSound);
            SetState(GS_EMPTY_ANIMATION_1);
        }
        return true;
    }
    return false;
}

bool Gameplay::IsWon() const {
    // An emptied slot still names its old rock, so matching colours are not enough. Any rock of
    // the right colour will do, whatever the solution row says.
    for (const auto& basket : baskets)
        for (const auto& slot : basket->slots)
            if (RockColour(slot->rock) != basket->colour || slot->state == RockSlot::kEmpty) return false;
    return true;
}

void Gameplay::Complete(bool skippedByPlayer) {
    Kestrix::LogMessageText(std::wstring(L"qk_rocks minigame: overriden Complete(") + (skippedByPlayer ? L"1" : L"0") +
                            L")");
    // A skip drops whatever is being carried without returning it to a slot; the fade later fills
    // every slot from the solution. Refresh does not stop for a completed game, so the fades still
    // run after the base has been told.
    if (skippedByPlayer) {
        for (const auto& arm : arms) {
            arm->timer = 0.0f;
            arm->state = SpiderArm::kEmpty;
        }
        for (const auto& basket : baskets)
            for (const auto& slot : basket->slots) {
                slot->timer = 0.0f;
                slot->state = RockSlot::kHeld;
            }
        SetState(GS_SKIP_FADEOUT);
        SetSkipAllowed(false);
    }
    MiniGameCommon::MiniGameBase::Complete(skippedByPlayer);
}

// The order of these calls is the layout of the saved data, so moving or adding a field changes
// how existing saves are read.
void SavedBasket::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(armState);
    archive.Field(carried);
    archive.Field(rotation);
    for (auto& slot : slots) {
        archive.Field(slot.first);
        archive.Field(slot.second);
    }
}

// Returns true whatever the values are; Accept checks their ranges.
bool SavedRecord::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(spiderRotation);
    for (SavedBasket& basket : baskets) basket.Sync(archive);
    return true;
}

SavedRecord Gameplay::Capture() const {
    SavedRecord record;
    record.spiderRotation = spiderRotation;
    for (size_t b = 0; b < baskets.size(); ++b) {
        SavedBasket& saved = record.baskets[b];
        // Arm b is stored beside basket b by index only. It faces that basket just when
        // spiderRotation is 0.
        saved.armState = arms[b]->state;
        saved.carried = arms[b]->carriedRock;
        saved.rotation = baskets[b]->rotation;
        for (size_t i = 0; i < baskets[b]->slots.size(); ++i)
            saved.slots[i] = {baskets[b]->slots[i]->state, baskets[b]->slots[i]->rock};
    }
    return record;
}

bool Gameplay::Accept(const SavedRecord& record) {
    if (record.spiderRotation < 0 || record.spiderRotation > 2) return false;
    const std::array<SavedBasket, 3>& saved = record.baskets;
    // Each rock once, in a slot that holds it or an arm that carries it.
    std::array<int32_t, kRocks> seen{};
    for (const SavedBasket& basket : saved)
        if (!CheckBasket(basket, seen)) return false;
    // CheckBasket refuses a rock held twice, and this count refuses one that is missing. All
    // checks come before the first change, so a refused record leaves the current position
    // untouched.
    if (std::count(seen.begin(), seen.end(), 1) != kRocks) return false;
    spiderRotation = record.spiderRotation;
    for (size_t k = 0; k < arms.size(); ++k) arms[k]->Place((spiderRotation + int32_t(k)) % 3);
    for (size_t b = 0; b < baskets.size(); ++b) {
        SpiderArm& arm = *arms[b];
        arm.state = saved[b].armState;
        arm.timer = 0.0f;
        // An arm that never took a rock keeps its layer's material; it is hidden while empty.
        if (saved[b].carried >= 0) arm.SetCarriedRock(saved[b].carried, RockShader(saved[b].carried));
        // Set again outside the condition so that -1 is restored as well.
        arm.carriedRock = saved[b].carried;
        baskets[b]->Place(saved[b].rotation);
        for (size_t i = 0; i < baskets[b]->slots.size(); ++i) {
            RockSlot& slot = *baskets[b]->slots[i];
            // Empty slots are given their old rock too; the state set below marks them as empty.
            ShowRock(slot, saved[b].slots[i].second, baskets[b]->colour);
            slot.timer = 0.0f;
            slot.state = saved[b].slots[i].first;
        }
    }
    return true;
}

}  // namespace Spiders
}  // namespace TheGame
