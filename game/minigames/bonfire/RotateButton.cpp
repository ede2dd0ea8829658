/*
 * Shows one of three button looks to match the cursor and the mouse button, with state as the
 * index of the look shown.
 */
#include "game/minigames/bonfire/RotateButton.h"

#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/RequiredLayer.h"
#include "gametools/Sprite2D.h"

namespace TheGame {
namespace Bonfire {

RotateButton::RotateButton(const SceneTools::ScenePlayer* scene, const std::string& game) {
    for (size_t n = 0; n < looks.size(); ++n) {
        looks[n] = MiniGameCommon::RequireContainerSprite(scene, game, "button_0" + std::to_string(n + 1));
        looks[n]->SetAlpha(n == 0 ? 1.0f : 0.0f);
    }
}

bool RotateButton::IsHovered() const { return looks[size_t(state)]->GetControl()->hover; }

// Hovering with the mouse held counts as pressed, even if the press began elsewhere. The look
// still shown is tested, before any swap.
void RotateButton::Update(bool mouseDown) {
    int32_t next = state;
    if (IsHovered())
        next = mouseDown ? 2 : 1;
    else
        next = 0;
    if (next == state) return;
    looks[size_t(state)]->SetAlpha(0.0f);
    looks[size_t(next)]->SetAlpha(1.0f);
    state = next;
}

}  // namespace Bonfire
}  // namespace TheGame
