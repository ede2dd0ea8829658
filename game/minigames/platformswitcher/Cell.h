#pragma once
// A cell of the platform switcher's board: a button of its colour's
// pictures, and the cell the route entered it from ((0, 0) when it is not on
// the route; the start cell records itself).

#include "engine/core/math/Point.h"
#include "game/minigames/platformswitcher/Button.h"

#include <cstdint>

namespace TheGame {
namespace PlatformSwitcher {

class Cell : public Button {
public:
    // 'r', 'g' and 'b' make a red, green or blue cell; any other letter a
    // colourless cell without pictures.
    void Create(char letter, Kestrix::GUIWindow* parent, const Kestrix::Vector2& position,
                const Kestrix::Vector2& size, const GameTools::DataKeeper& keeper);

    bool IsOnRouteRecord() const { return predecessor.x != 0 || predecessor.y != 0; }

    Kestrix::Point predecessor{0, 0};
    // 0 none, 1 red, 2 green, 3 blue.
    int32_t colour = 0;
};

}  // namespace PlatformSwitcher
}  // namespace TheGame
