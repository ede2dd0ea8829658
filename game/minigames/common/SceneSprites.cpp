/*
 * Reads and changes the alpha, visibility and hover state of sprites through their GUI windows.
 * The alpha functions need a sprite that has a control, while the others take null and treat it as
 * neither shown nor hovered.
 */
#include "game/minigames/common/SceneSprites.h"

#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"

#include <algorithm>

namespace TheGame {
namespace MiniGameCommon {

float WindowAlpha(const GameTools::Sprite2D* sprite) { return sprite->GetControl()->ownAlpha; }

float AddWindowAlpha(GameTools::Sprite2D* sprite, float delta) {
    const float alpha = std::clamp(WindowAlpha(sprite) + delta, 0.0f, 1.0f);
    sprite->SetAlpha(alpha);
    return alpha;
}

void Show(GameTools::Sprite2D* sprite, bool visible) {
    Kestrix::GUIWindow* window = sprite ? sprite->GetControl() : nullptr;
    // An unchanged value returns early, so repeated calls do not run UpdateVisibility again.
    if (!window || window->visible == visible) return;
    window->visible = visible;
    window->UpdateVisibility();
}

bool IsShown(const GameTools::Sprite2D* sprite) {
    return sprite && sprite->GetControl() && sprite->GetControl()->visible;
}

bool IsHovered(const GameTools::Sprite2D* sprite) {
    return sprite && sprite->GetControl() && sprite->GetControl()->hover;
}

}  // namespace MiniGameCommon
}  // namespace TheGame
