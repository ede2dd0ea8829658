/*
 * Drives one arm of the spider as two sprites, the arm and its rock, that are always given the
 * same step so that they move as one. Turn starts the walk to the next basket, Place sets both at
 * rest, and IsTurning reports whether either still runs. The state is set from outside; Update
 * turns it into texture frame and alpha on each call.
 */
#include "game/minigames/spiders/SpiderArm.h"

#include "engine/graphics/AnimationControl.h"
#include "gametools/Sprite2D.h"

namespace TheGame {
namespace Spiders {

namespace {

void SetTextureFrame(GameTools::Sprite2D* sprite, float frame) {
    if (Kestrix::AnimationControl* animation = sprite->GetFrameAnimation()) {
        animation->position = frame;
        animation->playing = false;
    }
}

}  // namespace

// Both sprites must be non-null, and the row must outlive the arm, which keeps a reference to it.
SpiderArm::SpiderArm(const SpiderArmRow& row_, GameTools::Sprite2D* arm_, GameTools::Sprite2D* rock_)
    : row(row_), arm(arm_), rock(rock_), position(row_.position) {
    for (GameTools::Sprite2D* sprite : {arm, rock}) {
        if (Kestrix::AnimationControl* animation = sprite->GetModelAnimation())
            for (int32_t k = 0; k < 3; ++k)
                animation->AddSequence(k, uint32_t(kFramesPerPosition * k), uint32_t(kFramesPerPosition * (k + 1)));
        SetTextureFrame(sprite, 0.0f);
    }
    Place(position);
}

void SpiderArm::Turn(int32_t newPosition) {
    for (GameTools::Sprite2D* sprite : {arm, rock}) {
        Kestrix::AnimationControl* animation = sprite->GetModelAnimation();
        if (!animation) continue;
        // The walk belongs to the position being left, so `position` changes after the loop: from
        // 2 the layers play frames 20 to 30.
        animation->sequenceId = position;
        animation->position = 0.0f;
        animation->playing = true;
        animation->finished = false;
    }
    position = newPosition;
}

void SpiderArm::Place(int32_t newPosition) {
    position = newPosition;
    for (GameTools::Sprite2D* sprite : {arm, rock}) {
        Kestrix::AnimationControl* animation = sprite->GetModelAnimation();
        if (!animation) continue;
        animation->sequenceId = Kestrix::AnimationControl::WholeRange;
        animation->position = float(kFramesPerPosition * position);
        animation->playing = false;
    }
}

// Changes picture and index only; the rock fades in once the state is kCarrying.
void SpiderArm::SetCarriedRock(int32_t rockIndex, Kestrix::Shader* shader) {
    rock->SetShader(shader);
    carriedRock = rockIndex;
}

void SpiderArm::Update(float frameTime) {
    timer += 4.0f * frameTime;
    // At 4 per second a full fade takes a quarter of a second. kEmptyGrab leaves the texture frame
    // and the rock's alpha as they were.
    if (state == kEmpty) {
        arm->SetAlpha(1.0f);
        SetTextureFrame(arm, 0.0f);
        rock->AddAlpha(-4.0f * frameTime);
    } else if (state == kEmptyGrab) {
        arm->SetAlpha(1.0f);
    } else if (state == kCarrying) {
        arm->SetAlpha(1.0f);
        SetTextureFrame(arm, 1.0f);
        rock->AddAlpha(4.0f * frameTime);
    }
}

bool SpiderArm::IsTurning() const {
    for (GameTools::Sprite2D* sprite : {arm, rock}) {
        const Kestrix::AnimationControl* animation = sprite->GetModelAnimation();
        if (animation && animation->playing) return true;
    }
    return false;
}

}  // namespace Spiders
}  // namespace TheGame
