/*
 * Keeps a cap's sprite and its logical position in step, and takes the centre from the sprite's
 * current size.
 */
#include "game/minigames/treasury/Item.h"

#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"

namespace TheGame {
namespace TreasuryMinigame {

Kestrix::Vector2 Item::GetCentre() const { return position + sprite->GetControl()->GetSize() * 0.5f; }

void Item::MoveTo(const Kestrix::Vector2& at) {
    sprite->SetPosition(at);
    position = at;
}

}  // namespace TreasuryMinigame
}  // namespace TheGame
