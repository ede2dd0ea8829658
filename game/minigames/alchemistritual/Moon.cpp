/*
 * Animates the moon token and decides which of its arrows may be pushed. Update advances the
 * slide, then fades the layers and enables the arrows on the open sides of the cell set by the
 * game. PickArrow reads the hover state, StartSlide begins a move from wherever the moon stands,
 * and Place cancels one.
 */
#include "game/minigames/alchemistritual/Moon.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/RequiredLayer.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace TheGame {
namespace AlchemistRitual {

namespace {

// Arrival is accepted slightly below 1, so rounding in the summed steps cannot cost another frame.
constexpr float kSlideEnd = 0.9999f;

GameTools::Sprite2D* Layer(SceneTools::ScenePlayer& scene, const std::string& path) {
    return MiniGameCommon::RequireLayerSprite(&scene, "AlchemistRitual", path);
}

}  // namespace

const Kestrix::Vector2 Moon::kHome(312.0f, 238.0f);

Moon::Moon(SceneTools::ScenePlayer& scene) {
    moon = Layer(scene, "moon_parent");
    glow = Layer(scene, "moon_parent/glow");
    for (size_t n = 0; n < arrows.size(); ++n) {
        const std::string path = "moon_parent/arrow_0" + std::to_string(n + 1);
        arrows[n].arrow = Layer(scene, path);
        arrows[n].selection = Layer(scene, path + "/arrow/selection");
        arrows[n].glow = Layer(scene, path + "/glow");
        arrows[n].light = Layer(scene, path + "/light");
    }
}

Kestrix::Vector2 Moon::GetPosition() const { return moon->GetPosition(); }

void Moon::Update(float dt, const Kestrix::Vector2& cursor) {
    if (sliding) {
        // At speed 4 a frame of 0.1 s adds 0.4, so the slide takes three such frames: 0.4, 0.8,
        // then clamped to 1.
        progress = std::clamp(progress + kSlideSpeed * dt, 0.0f, 1.0f);
        moon->SetPosition(slideStart * (1.0f - progress) + slideTarget * progress);
        if (progress >= kSlideEnd) {
            sliding = false;
            if (fallingBack) {
                moon->SetPosition(kHome);
                fallingBack = false;
            }
        }
    }
    const float fade = kFadeRate * dt;
    // Read after the slide step, so the frame that brings the moon home already fades it in.
    moon->AddAlpha(fallingBack ? -fade : fade);

    const Kestrix::Vector2 centre = moon->GetPosition() + Kestrix::Vector2(128.0f, 128.0f);
    const bool near = std::hypot(cursor.x - centre.x, cursor.y - centre.y) < kReach;
    for (size_t d = 0; d < arrows.size(); ++d) {
        MoonArrow& arrow = arrows[d];
        // Without a cell set no arrow is offered.
        const bool offered = near && cell && (*cell)[d] != 0;
        Kestrix::GUIWindow* control = arrow.arrow->GetControl();
        control->enabled = offered;
        control->UpdateEnabled();
        arrow.arrow->AddAlpha(offered ? fade : -fade);
        arrow.glow->AddAlpha(arrow.selection->GetControl()->hover ? fade : -fade);
        arrow.light->AddAlpha(-fade);
    }
}

int32_t Moon::PickArrow() {
    // Refusing while sliding means a push starts from rest, which lets the game add a cell offset
    // to the current position.
    if (sliding) return -1;
    for (size_t d = 0; d < arrows.size(); ++d) {
        if (!arrows[d].selection->GetControl()->hover) continue;
        // Full light at the click; Update then fades it out in a third of a second.
        arrows[d].light->SetAlpha(1.0f);
        return int32_t(d);
    }
    return -1;
}

void Moon::StartSlide(const Kestrix::Vector2& target, bool leavesBoard) {
    slideStart = moon->GetPosition();
    slideTarget = target;
    progress = 0.0f;
    sliding = true;
    if (leavesBoard) fallingBack = true;
}

void Moon::Place(const Kestrix::Vector2& position) {
    sliding = false;
    fallingBack = false;
    progress = 0.0f;
    moon->SetPosition(position);
}

}  // namespace AlchemistRitual
}  // namespace TheGame
