/*
 * Runs the chip puzzle frame by frame: Refresh stores the input, finds the chip under the cursor,
 * acts on a click and then steps the glow, swap, placement and selection fades. A chip's place
 * number changes at once while its sprites follow only after fading out, so saving and winning go
 * by the numbers. Resets, skips and accepted records just write places and set placementFade to
 * -1; UpdatePlacement moves the sprites later. The hovered, selected and swap pointers point into
 * chips, whose size is fixed after the constructor.
 */
#include "game/minigames/militarybasedoor/Gameplay.h"

#include "engine/core/FileFields.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/SceneSprites.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"

#include <algorithm>

namespace TheGame {
namespace MilitaryBaseDoor {

using MiniGameCommon::AddWindowAlpha;
using MiniGameCommon::WindowAlpha;

namespace {

// Layer names count from one: index 0 gives _1 and index 15 gives _16.
std::string ChipLayer(int32_t index) { return "_" + std::to_string(index + 1); }

}  // namespace

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context) : RecordedGame(context) {
    chips.reserve(kChipCount);
    for (int32_t i = 0; i < kChipCount; ++i) {
        GameTools::Sprite2D* plain = LayerSprite(ChipLayer(i));
        chips.emplace_back(i, plain, LayerSprite(ChipLayer(i) + "_induced"));
    }
    // Places come from the placeholder layers because the chips' own sprites move during play,
    // while nothing here moves a placeholder.
    for (int32_t i = 0; i < kChipCount; ++i) places[i] = LayerSprite(ChipLayer(i) + "_placeholder")->GetPosition();
    glow = LayerSprite("pressed_glow");
    SetStartArrangement();
}

void Gameplay::SetStartArrangement() {
    for (MilitaryBaseDoorChip& chip : chips) chip.place = MilitaryBaseDoorStartTable[chip.number];
    placementFade = -1;
}

void Gameplay::SetSolvedArrangement() {
    for (MilitaryBaseDoorChip& chip : chips) chip.place = chip.number;
    placementFade = -1;
}

// A blocked frame is skipped whole, so fades pause along with clicks. Hover is updated before the
// click so that a press acts on the chip under the cursor in this same frame.
void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    if (inputBlocked) return;
    TakeFrame(input);
    UpdateHover();
    HandleClick();
    UpdateAnimations();
}

void Gameplay::Complete(bool skippedByPlayer) {
    if (skippedByPlayer) SetSolvedArrangement();
    MiniGameCommon::MiniGameBase::Complete(skippedByPlayer);
}

// Leaves a selected chip selected and lets a running swap finish its fades.
void Gameplay::Reset() { SetStartArrangement(); }

void Gameplay::UpdateHover() {
    if (hovered && hovered->sprite->GetControl()->hover) return;
    MilitaryBaseDoorChip* previous = hovered;
    hovered = nullptr;
    for (MilitaryBaseDoorChip& chip : chips) {
        if (&chip != previous && chip.sprite->GetControl()->hover) {
            hovered = &chip;
            break;
        }
    }
    // Also set on each frame without a hovered chip, which keeps the glow fading out.
    hoverChanged = true;
}

void Gameplay::HandleClick() {
    if (IsSwapping()) return;
    if (!frame.leftPressed) return;
    if (hovered && !selected) {
        sounds->Play(kSelectSound);
        selected = hovered;
        selected->selectionFade = 1;
    } else if (hovered && hovered != selected) {
        sounds->Play(kMoveSound);
        swapFirst = hovered;
        swapSecond = selected;
        // Exchanged before any fade, so a record captured mid-swap already holds the new places.
        std::swap(swapFirst->place, swapSecond->place);
        swapFadingOut = true;
        selected->selectionFade = -1;
        selected = nullptr;
    } else if (selected) {
        // The selected chip again, or beside every chip.
        selected->selectionFade = -1;
        selected = nullptr;
    }
}

void Gameplay::UpdateAnimations() {
    const float step = kFadeSpeed * frame.timeStep;
    UpdateGlow(step);
    UpdateSwap(step);
    UpdatePlacement(step);
    UpdateSelections(step);
}

void Gameplay::UpdateGlow(float step) {
    if (hoverChanged) {
        // The glow may move only at zero alpha, so it fades out over the old spot first; the
        // fade-in starts a frame after the move.
        if (AddWindowAlpha(glow, -step) > 0.0f) return;
        if (hovered) {
            const Kestrix::Vector2 glowSize = glow->GetControl()->GetSize();
            const Kestrix::Vector2 chipSize = hovered->sprite->GetControl()->GetSize();
            // Centres the glow on the chip: 40 wide over a chip 32 wide, it starts 4 to the left.
            glow->SetPosition(hovered->GetPosition() - (glowSize - chipSize) * 0.5f);
        }
        hoverChanged = false;
    } else if (hovered) {
        AddWindowAlpha(glow, step);
    }
}

void Gameplay::UpdateSwap(float step) {
    if (!IsSwapping()) return;
    if (swapFadingOut) {
        AddWindowAlpha(swapFirst->sprite, -step);
        AddWindowAlpha(swapSecond->sprite, -step);
        if (WindowAlpha(swapFirst->sprite) > 0.0f) return;
        swapFadingOut = false;
        const Kestrix::Vector2 first = swapFirst->GetPosition();
        swapFirst->MoveTo(swapSecond->GetPosition());
        swapSecond->MoveTo(first);
        return;
    }
    AddWindowAlpha(swapFirst->sprite, step);
    AddWindowAlpha(swapSecond->sprite, step);
    if (WindowAlpha(swapFirst->sprite) < 1.0f) return;
    swapFirst = swapSecond = nullptr;
    // A skip during this swap has already completed the game, which must not be completed a second
    // time.
    if (IsCompleted()) return;
    for (const MilitaryBaseDoorChip& chip : chips)
        if (!chip.IsHome()) return;
    Complete(false);
}

void Gameplay::UpdatePlacement(float step) {
    // A reset or a skip during a swap would move the swapped chips twice, so
    // the chips are laid out once the swap's fades have ended.
    if (placementFade == 0 || IsSwapping()) return;
    for (MilitaryBaseDoorChip& chip : chips) AddWindowAlpha(chip.sprite, static_cast<float>(placementFade) * step);
    // With no swap running all chips fade alike, so the first one's alpha stands for the rest.
    const float alpha = WindowAlpha(chips.front().sprite);
    if (alpha <= 0.0f) {
        for (MilitaryBaseDoorChip& chip : chips) chip.MoveTo(places[chip.place]);
        placementFade = 1;
    } else if (alpha >= 1.0f) {
        placementFade = 0;
    }
}

void Gameplay::UpdateSelections(float step) {
    for (MilitaryBaseDoorChip& chip : chips) {
        if (chip.selectionFade == 0) continue;
        const float alpha = AddWindowAlpha(chip.selection, static_cast<float>(chip.selectionFade) * step);
        if (alpha <= 0.0f || alpha >= 1.0f) chip.selectionFade = 0;
    }
}

static_assert(std::tuple_size_v<decltype(SavedRecord::values)> == size_t(Gameplay::kChipCount),
              "a place for every chip");

SavedRecord Gameplay::Capture() const {
    SavedRecord saved;
    for (int32_t i = 0; i < kChipCount; ++i) saved.values[i] = chips[i].place;
    return saved;
}

bool Gameplay::Accept(const SavedRecord& saved) {
    // Two chips on one place would leave another place empty for good.
    std::array<bool, kChipCount> taken{};
    // Everything is checked before any place is written, so a refused record leaves the board as
    // it was. The range test comes first because it guards the index into taken.
    for (int32_t place : saved.values) {
        if (place < 0 || place >= kChipCount || taken[place]) return false;
        taken[place] = true;
    }
    for (int32_t i = 0; i < kChipCount; ++i) chips[i].place = saved.values[i];
    placementFade = -1;
    return true;
}

}  // namespace MilitaryBaseDoor
}  // namespace TheGame
