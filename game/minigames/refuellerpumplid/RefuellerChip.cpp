/*
 * Keeps a chip's logical cell apart from its picture: MoveTo changes the cell at once, and Update
 * then carries both sprites there over the following frames. SetCell does both together and
 * cancels a slide.
 */
#include "game/minigames/refuellerpumplid/RefuellerChip.h"

#include "game/minigames/refuellerpumplid/RefuellerGrid.h"
#include "gametools/Sprite2D.h"

#include <algorithm>
#include <cmath>

namespace TheGame {
namespace RefuellerPumpLid {

void RefuellerChip::Place(const Kestrix::Vector2& point) {
    sprite->SetPosition(point + offset);
    finishSprite->SetPosition(sprite->GetPosition() + finishDelta);
}

void RefuellerChip::Update(float frameTime, float speed) {
    if (moving) {
        // Clamping stops a long frame from overshooting: at speed 8, frames of 0.1 s give 0.8 and
        // then 1.
        progress = std::clamp(progress + frameTime * speed, 0.0f, 1.0f);
        Place(moveOrigin * (1.0f - progress) + moveTarget * progress);
        if (std::fabs(progress - 1.0f) < 0.0001f) {
            // MoveTo sets only the target, so the next slide starts from the origin stored here.
            moveOrigin = moveTarget;
            Place(moveOrigin);
            moving = false;
        }
    }
    ShowFinish();
}

void RefuellerChip::SetCell(const Kestrix::Point& value) {
    cell = value;
    moveOrigin = moveTarget = RefuellerGrid::CellToScreen(cell);
    Place(moveOrigin);
    moving = false;
    progress = 0.0f;
    ShowFinish();
}

void RefuellerChip::MoveTo(const Kestrix::Point& value) {
    cell = value;
    moveTarget = RefuellerGrid::CellToScreen(cell);
    progress = 0.0f;
    moving = true;
}

// A whole unit up or down shows or hides the mark fully, whatever its alpha was.
void RefuellerChip::ShowFinish() { finishSprite->AddAlpha(cell == finish ? 1.0f : -1.0f); }

}  // namespace RefuellerPumpLid
}  // namespace TheGame
