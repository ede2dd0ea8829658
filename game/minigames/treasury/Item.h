#pragma once
// A cap of the treasury board: a scene layer (with its selection and
// highlight children) that the player drags, where it stands now, where the
// solution puts it and where a skip's glide started from.

#include "engine/core/math/Vector2.h"

#include <cstdint>

namespace GameTools {
class Sprite2D;
}

namespace TheGame {
namespace TreasuryMinigame {

class Item {
public:
    // The middle of the cap, where its chains end.
    Kestrix::Vector2 GetCentre() const;
    // The sprite and the logical position together.
    void MoveTo(const Kestrix::Vector2& at);

    int32_t index = 0;
    // The scene's sprites, not owned.
    GameTools::Sprite2D* sprite = nullptr;
    GameTools::Sprite2D* select = nullptr;
    GameTools::Sprite2D* highlight = nullptr;
    Kestrix::Vector2 position;
    Kestrix::Vector2 final;
    Kestrix::Vector2 skipStart;
};

}  // namespace TreasuryMinigame
}  // namespace TheGame
