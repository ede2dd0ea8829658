#include "game/minigames/elementsbarrier/Button.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

#include <algorithm>

namespace TheGame {
namespace ElementsBarrier {

namespace {

constexpr float kFadeRate = 5.0f;
constexpr float kShownAlpha = 0.6f;

}  // namespace

GameTools::Sprite2D* RequireLayer(SceneTools::ScenePlayer& scene, const std::string& path, const std::string& game) {
    SceneTools::SceneLayer* layer = scene.GetLayer(path);
    GameTools::Sprite2D* sprite = layer ? layer->GetSprite() : nullptr;
    if (!sprite || !sprite->GetControl())
        Kestrix::LogAbort(L"Parent scene for minigame '" + Kestrix::ToWide(game) + L"' not contained layer '" +
                          Kestrix::ToWide(path) + L"'!");
    return sprite;
}

float AlphaOf(const GameTools::Sprite2D* sprite) { return sprite->GetControl()->ownAlpha; }

void StepAlpha(GameTools::Sprite2D* sprite, float delta) {
    sprite->SetAlpha(std::clamp(AlphaOf(sprite) + delta, 0.0f, 1.0f));
}

void Button::Attach(SceneTools::ScenePlayer& scene, const std::string& name, const std::string& game, int blockSlot) {
    normal = RequireLayer(scene, name + "_n", game);
    selected = RequireLayer(scene, name + "_s", game);
    pressed = RequireLayer(scene, name + "_u", game);
    block = blockSlot;
}

void Button::Update(float dt, bool mouseHeld) {
    const float step = kFadeRate * dt;
    const bool hovered = IsHovered();
    StepAlpha(selected, hovered ? step : -step);
    StepAlpha(pressed, hovered && mouseHeld ? step : -step);
}

bool Button::IsShown() const { return AlphaOf(normal) > kShownAlpha; }

bool Button::IsHovered() const { return normal->GetControl()->hover; }

}  // namespace ElementsBarrier
}  // namespace TheGame
