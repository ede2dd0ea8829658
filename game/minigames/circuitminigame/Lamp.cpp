/*
 * Ties a lamp's lit flag to the counts of the cells beside it and to the light drawn over it.
 * SetLit changes flag and counts at once, and UpdateFade then moves the light's alpha after the
 * flag, a time step at a time.
 */
#include "game/minigames/circuitminigame/Lamp.h"

#include "engine/gui/GUIWindow.h"
#include "game/minigames/circuitminigame/Cell.h"
#include "gametools/Sprite2D.h"

namespace TheGame {
namespace CircuitMinigame {

namespace {

void Show(GameTools::Sprite2D& sprite) {
    Kestrix::GUIWindow* window = sprite.GetControl();
    if (!window) return;
    window->visible = true;
    window->UpdateVisibility();
}

}  // namespace

Lamp::Lamp() = default;
Lamp::~Lamp() {
    // The light hangs under the lamp's window.
    light.reset();
    sprite.reset();
}

void Lamp::CreateSprites(Kestrix::Shader* lampShader, Kestrix::Shader* lightShader, const Kestrix::Vector2& position,
                         const Kestrix::Vector2& size, GameTools::Sprite2D* parent) {
    // The old light goes before the sprite it hangs under is replaced.
    light.reset();
    sprite = std::make_unique<GameTools::Sprite2D>(Kestrix::Vector2(1.0f, 1.0f), lampShader, position, size);
    if (parent) sprite->SetParent(parent);
    Show(*sprite);
    light = std::make_unique<GameTools::Sprite2D>(Kestrix::Vector2(1.0f, 1.0f), lightShader,
                                                  Kestrix::Vector2(0.0f, 0.0f), size);
    light->SetParent(sprite.get());
    light->SetAlpha(0.0f);
    Show(*light);
}

void Lamp::SetLit(bool on) {
    // Setting the same state again must not count the lamp twice.
    if (lit == on) return;
    // Cells store what they still need: a 2 falls to 1 when a lamp lights and rises back when it
    // goes out.
    const int32_t change = on ? -1 : 1;
    // Going out starts from full light so that the light fades away.
    if (!on && light) light->SetAlpha(1.0f);
    if (cellA) cellA->SetRemaining(cellA->GetRemaining() + change);
    if (cellB) cellB->SetRemaining(cellB->GetRemaining() + change);
    lit = on;
}

void Lamp::UpdateFade(float dt) {
    if (light) light->AddAlpha((lit ? 1.0f : -1.0f) * dt * kFadeSpeed);
}

bool Lamp::IsUnderCursor(const Kestrix::Vector2& cursor) const {
    if (!sprite || !sprite->GetControl()) return false;
    const Kestrix::Vector2 d = cursor - sprite->GetScreenPosition();
    const Kestrix::Vector2& size = sprite->GetControl()->GetSize();
    // The shape tells the lamp's direction: 32 x 128 is vertical, 128 x 32 horizontal.
    if (size.x < size.y) return 5.0f < d.x && d.x < 27.0f && 18.0f < d.y && d.y < 77.0f;
    return 5.0f < d.y && d.y < 27.0f && 14.0f < d.x && d.x < 69.0f;
}

}  // namespace CircuitMinigame
}  // namespace TheGame
