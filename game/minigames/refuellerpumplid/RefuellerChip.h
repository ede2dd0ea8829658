#pragma once
// One chip of the lamp-case maze: the cell it stands on, its start and
// finish, and the slide between two cells. The two sprites belong to the
// host scene: the chip itself and the mark shown while it rests on its finish.

#include "engine/core/math/Point.h"
#include "engine/core/math/Vector2.h"

namespace GameTools {
class Sprite2D;
}

namespace TheGame {
namespace RefuellerPumpLid {

class RefuellerChip {
public:
    // Both sprites for a screen point of a cell.
    void Place(const Kestrix::Vector2& point);
    // One frame of the slide at `speed` moves a second.
    void Update(float frameTime, float speed);
    // Straight onto a cell, with no slide.
    void SetCell(const Kestrix::Point& value);
    // A slide from where the chip stands to the next cell.
    void MoveTo(const Kestrix::Point& value);
    // The finish mark shows exactly while the chip rests on its finish.
    void ShowFinish();

    GameTools::Sprite2D* sprite = nullptr;
    GameTools::Sprite2D* finishSprite = nullptr;
    Kestrix::Point cell;
    Kestrix::Point start;
    Kestrix::Point finish;
    Kestrix::Vector2 moveOrigin;
    Kestrix::Vector2 moveTarget;
    float progress = 0.0f;
    bool moving = false;
    Kestrix::Vector2 offset;
    Kestrix::Vector2 finishDelta;
};

}  // namespace RefuellerPumpLid
}  // namespace TheGame
