/*
 * Three overlaid sprites make one button, and toggles and fades only change their alphas, roles
 * and depths. Create must give all three a window before the rest takes effect: the methods that
 * change them return at once while valid is false. A button that was never created therefore
 * ignores toggles and fades, which lets the board hold cells without pictures.
 */
#include "game/minigames/platformswitcher/Button.h"

#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderLayer.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/DataKeeper.h"

#include <utility>

namespace TheGame {
namespace PlatformSwitcher {

Button::~Button() = default;

void Button::Create(const std::string& base, Kestrix::GUIWindow* parent, const Kestrix::Vector2& position,
                    const Kestrix::Vector2& size, const GameTools::DataKeeper& keeper) {
    const struct {
        const char* suffix;
        std::unique_ptr<GameTools::Sprite2D>* sprite;
        int32_t depth;
        float alpha;
    } looks[] = {{"_n", &normal, 10, 1.0f}, {"_s", &hover, 12, 0.0f}, {"_p", &pressed, 14, 0.0f}};
    for (const auto& look : looks) {
        auto sprite = std::make_unique<GameTools::Sprite2D>(Kestrix::Vector2(1.0f, 1.0f),
                                                            keeper.GetShader(base + look.suffix), position, size);
        if (Kestrix::GUIWindow* window = sprite->GetControl()) {
            window->SetParent(parent);
            window->SetDepth(look.depth);
        }
        sprite->SetAlpha(look.alpha);
        *look.sprite = std::move(sprite);
    }
    // One picture without a window disables the whole button, so Toggle can use the windows
    // without testing them.
    valid = normal->GetControl() && hover->GetControl() && pressed->GetControl();
    onRoute = false;
}

void Button::Toggle() {
    if (!valid) return;
    std::swap(normal, pressed);
    pressed->SetAlpha(0.0f);
    normal->SetAlpha(1.0f);
    // After the swap the normal role holds the sprite at depth 14 and the pressed role the one at
    // 10. Exchanging them gives normal 10 and pressed 14 again, on either side of the hover
    // picture at 12.
    const int32_t depth = normal->GetControl()->GetDepth();
    normal->GetControl()->SetDepth(pressed->GetControl()->GetDepth());
    pressed->GetControl()->SetDepth(depth);
    onRoute = !onRoute;
}

void Button::UpdateHover(float dt, bool mouseDown) {
    if (!valid) return;
    const bool hovered = IsUnderPointer();
    const bool held = hovered && mouseDown;
    // A full fade takes 0.2 seconds; a step of 0.05 seconds changes alpha by 0.25.
    hover->AddAlpha((hovered ? 1.0f : -1.0f) * dt * 5.0f);
    pressed->AddAlpha((held ? 1.0f : -1.0f) * dt * 5.0f);
}

std::string Button::GetTextureName() const {
    const Kestrix::GUIWindow* window = normal ? normal->GetControl() : nullptr;
    const Kestrix::Model* model = window ? window->GetModel() : nullptr;
    const Kestrix::Shader* shader = model ? model->shader : nullptr;
    return shader && !shader->layers.empty() ? shader->layers.front()->path : std::string();
}

bool Button::IsUnderPointer() const { return normal && normal->GetControl() && normal->GetControl()->hover; }

void Button::ShowPlain() {
    if (!valid) return;
    normal->SetAlpha(1.0f);
    hover->SetAlpha(0.0f);
    pressed->SetAlpha(0.0f);
}

}  // namespace PlatformSwitcher
}  // namespace TheGame
