/*
 * Stores which sides of each cell are open and turns cells into neighbours and screen points. The
 * border is walled from construction, which keeps slides on the board.
 */
#include "game/minigames/refuellerpumplid/RefuellerGrid.h"

namespace TheGame {
namespace RefuellerPumpLid {

const std::array<Kestrix::Point, 4> RefuellerGrid::kSteps = {{
#include "game/minigames/refuellerpumplid/Steps.inc"
}};

RefuellerGrid::RefuellerGrid() {
    for (auto& cell : flags) cell = {1, 1, 1, 1};
    for (int32_t i = 0; i < kSize; ++i) {
        SetWall(Kestrix::Point(0, i), 3);
        SetWall(Kestrix::Point(kSize - 1, i), 1);
        SetWall(Kestrix::Point(i, 0), 2);
        SetWall(Kestrix::Point(i, kSize - 1), 0);
    }
}

Kestrix::Vector2 RefuellerGrid::CellToScreen(const Kestrix::Point& cell) {
    // Cell (4,6) gives x = 182 + 154 = 336 and y = 166 + 0.5 + 270.75 = 437.25.
    return Kestrix::Vector2(182.0f + 38.5f * float(cell.x), 166.0f + 0.125f * float(cell.x) + 45.125f * float(cell.y));
}

// Makes no range check: right of (8,0) is (9,0), so callers must test before indexing with the
// result.
Kestrix::Point RefuellerGrid::Next(const Kestrix::Point& cell, int32_t direction) {
    return Kestrix::Point(cell.x + kSteps[size_t(direction)].x, cell.y + kSteps[size_t(direction)].y);
}

}  // namespace RefuellerPumpLid
}  // namespace TheGame
