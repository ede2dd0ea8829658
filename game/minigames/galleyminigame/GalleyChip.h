#pragma once
// One chip of the galley: its four pictures (owned), the point it heads for
// and the point it stands on, and how far along its current leg it is.

#include "gametools/Sprite2D.h"

#include <cstdint>
#include <memory>

namespace TheGame {
namespace GalleyMinigame {

struct GalleyChip {
    std::unique_ptr<GameTools::Sprite2D> main;
    // Shown while the chip is selected or hovered.
    std::unique_ptr<GameTools::Sprite2D> highlight;
    // Shown while the chip stands on its goal.
    std::unique_ptr<GameTools::Sprite2D> home;
    // The chip's hover area.
    std::unique_ptr<GameTools::Sprite2D> clickCircle;
    int32_t goal = 0;
    int32_t current = 0;
    // 0 until the chip first moves; only kept in the saved state.
    int32_t firstHeading = 0;
    // Seconds on the current leg; stays above 0 after a stop between points.
    float progress = 0.0f;

    bool IsHome() const { return current == goal && progress < 0.0001f; }
};

}  // namespace GalleyMinigame
}  // namespace TheGame
