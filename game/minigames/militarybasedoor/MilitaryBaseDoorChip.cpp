/*
 * Positions live in the sprites themselves; moving a chip leaves its place number untouched, so
 * callers keep the two in step.
 */
#include "game/minigames/militarybasedoor/MilitaryBaseDoorChip.h"

#include "gametools/Sprite2D.h"

namespace TheGame {
namespace MilitaryBaseDoor {

Kestrix::Vector2 MilitaryBaseDoorChip::GetPosition() const { return sprite->GetPosition(); }

void MilitaryBaseDoorChip::MoveTo(const Kestrix::Vector2& position) {
    sprite->SetPosition(position);
    selection->SetPosition(position);
}

}  // namespace MilitaryBaseDoor
}  // namespace TheGame
