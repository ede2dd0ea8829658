/*
 * Binds a button to three layers of the scene and fades two of them by hover and mouse, while the
 * third gives the hover and tells whether the scene has shown the button; Attach has to come
 * first, as the other methods use the sprites it finds.
 */
#include "game/minigames/elementsbarrier/Button.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/RequiredLayer.h"
#include "game/minigames/common/SceneSprites.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

#include <algorithm>

namespace TheGame {
namespace ElementsBarrier {

namespace {

// Alpha per second: a full fade takes 0.2 s, and a frame of 0.1 s moves it by 0.5.
constexpr float kFadeRate = 5.0f;
constexpr float kShownAlpha = 0.6f;

}  // namespace

void Button::Attach(SceneTools::ScenePlayer& scene, const std::string& name, const std::string& game, int blockSlot) {
    normal = MiniGameCommon::RequireLayerSprite(&scene, game, name + "_n");
    selected = MiniGameCommon::RequireLayerSprite(&scene, game, name + "_s");
    pressed = MiniGameCommon::RequireLayerSprite(&scene, game, name + "_u");
    block = blockSlot;
}

// Both looks step towards their goal, so leaving the button fades them out again.
void Button::Update(float dt, bool mouseHeld) {
    const float step = kFadeRate * dt;
    const bool hovered = IsHovered();
    MiniGameCommon::AddWindowAlpha(selected, hovered ? step : -step);
    MiniGameCommon::AddWindowAlpha(pressed, hovered && mouseHeld ? step : -step);
}

bool Button::IsShown() const { return MiniGameCommon::WindowAlpha(normal) > kShownAlpha; }

bool Button::IsHovered() const { return normal->GetControl()->hover; }

}  // namespace ElementsBarrier
}  // namespace TheGame
