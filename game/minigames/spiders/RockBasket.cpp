/*
 * Moves the rock slots of one basket round a ring and fades the rocks in and out. The rule behind
 * it is that slot i stands at position (rotation + i) mod 5; Turn and Place set positions by it
 * and Front inverts it. Turn starts an animated step while Place jumps to the resting pose. Update
 * changes timers and alpha but no animation, so something else has to advance the models before
 * IsTurning becomes false.
 */
#include "game/minigames/spiders/RockBasket.h"

#include "engine/graphics/AnimationControl.h"
#include "gametools/Sprite2D.h"

namespace TheGame {
namespace Spiders {

namespace {

// WholeRange makes the frame count from the model's start, so position 3 rests on frame 15.
void StandAt(RockSlot& slot) {
    Kestrix::AnimationControl* animation = slot.sprite->GetModelAnimation();
    if (!animation) return;
    animation->sequenceId = Kestrix::AnimationControl::WholeRange;
    animation->position = float(RockBasket::kFramesPerPosition * slot.position);
    animation->playing = false;
}

}  // namespace

void RockBasket::AddSlot(const RockSlotRow& row, GameTools::Sprite2D* sprite) {
    auto slot = std::make_unique<RockSlot>();
    slot->row = &row;
    slot->sprite = sprite;
    slot->position = int32_t(slots.size());
    if (Kestrix::AnimationControl* animation = sprite->GetModelAnimation())
        for (int32_t k = 0; k < kSlots; ++k)
            animation->AddSequence(k, uint32_t(kFramesPerPosition * k), uint32_t(kFramesPerPosition * (k + 1)));
    StandAt(*slot);
    slots.push_back(std::move(slot));
}

void RockBasket::Turn() {
    rotation = (rotation + 1) % kSlots;
    for (size_t i = 0; i < slots.size(); ++i) {
        RockSlot& slot = *slots[i];
        // The sequence comes from the old position, so this has to precede the update below: a
        // slot leaving 4 plays frames 20 to 25 and becomes 0.
        if (Kestrix::AnimationControl* animation = slot.sprite->GetModelAnimation()) {
            animation->sequenceId = slot.position;
            animation->position = 0.0f;
            animation->playing = true;
            animation->finished = false;
        }
        slot.position = (rotation + int32_t(i)) % kSlots;
    }
}

void RockBasket::Place(int32_t newRotation) {
    rotation = newRotation;
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i]->position = (rotation + int32_t(i)) % kSlots;
        StandAt(*slots[i]);
    }
}

void RockBasket::Update(float frameTime) {
    for (const auto& slot : slots) {
        slot->timer += 4.0f * frameTime;
        if (slot->state == RockSlot::kShowing)
            slot->sprite->AddAlpha(4.0f * frameTime);
        else if (slot->state == RockSlot::kEmpty)
            slot->sprite->AddAlpha(-4.0f * frameTime);
    }
}

bool RockBasket::IsTurning() const {
    for (const auto& slot : slots) {
        const Kestrix::AnimationControl* animation = slot->sprite->GetModelAnimation();
        if (animation && animation->playing) return true;
    }
    return false;
}

// With rotation 1 this gives slot (5 - 1) % 5 = 4; the outer modulo turns rotation 0 into slot 0
// instead of 5.
RockSlot& RockBasket::Front() const {
    // The slot at position 0: (-rotation) mod 5, taken non-negative.
    return *slots[size_t((kSlots - rotation % kSlots) % kSlots)];
}

}  // namespace Spiders
}  // namespace TheGame
