#pragma once
// The pieces of the weapon cabinet's lock: seven slots joined by grooves and
// five chips that slide along them. Their pictures are layers of the
// puzzle's own scene.

#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace GameTools {
class Sprite2D;
}

namespace TheGame {
namespace WeaponCabinet {

struct Slot {
    bool HasNeighbour(int32_t other) const;

    GameTools::Sprite2D* selection = nullptr;
    GameTools::Sprite2D* glow = nullptr;
    int32_t index = 0;
    std::vector<int32_t> neighbours;
    bool free = true;
    Kestrix::Vector2 position;
};

struct Chip {
    static constexpr float kSpeed = 1.5f;

    GameTools::Sprite2D* chip = nullptr;
    GameTools::Sprite2D* glow = nullptr;
    GameTools::Sprite2D* light = nullptr;
    GameTools::Sprite2D* selection = nullptr;
    int32_t index = 0;
    Slot* slot = nullptr;
    Kestrix::Vector2 start;
    Kestrix::Vector2 target;
    bool moving = false;
    float progress = 0.0f;
    Kestrix::Vector2 glowOffset;
    Kestrix::Vector2 lightOffset;
    float visibleAlpha = 1.0f;
    bool selected = false;
    bool inPlace = false;
    bool idle = true;
};

}  // namespace WeaponCabinet
}  // namespace TheGame
