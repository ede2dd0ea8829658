#pragma once
// One chip of the door panel: its own number, the place it lies on and the
// two scene sprites that show it plain and selected (the scene owns them).

#include "engine/core/math/Vector2.h"

#include <cstdint>

namespace GameTools {
class Sprite2D;
}

namespace TheGame {
namespace MilitaryBaseDoor {

class MilitaryBaseDoorChip {
public:
    MilitaryBaseDoorChip(int32_t number, GameTools::Sprite2D* sprite, GameTools::Sprite2D* selection)
        : number(number), place(number), sprite(sprite), selection(selection) {}
    virtual ~MilitaryBaseDoorChip() = default;
    MilitaryBaseDoorChip(const MilitaryBaseDoorChip&) = default;
    MilitaryBaseDoorChip& operator=(const MilitaryBaseDoorChip&) = default;

    // The plain sprite's position in its parent.
    Kestrix::Vector2 GetPosition() const;
    // Both sprites go together.
    void MoveTo(const Kestrix::Vector2& position);
    bool IsHome() const { return place == number; }

    int32_t number = 0;
    int32_t place = 0;
    GameTools::Sprite2D* sprite = nullptr;
    GameTools::Sprite2D* selection = nullptr;
    // 0 still, +1 fading in, -1 fading out.
    int32_t selectionFade = 0;
};

}  // namespace MilitaryBaseDoor
}  // namespace TheGame
