#pragma once
// The maze's 9 x 9 cells, column-major, each with one flag a direction:
// open (the chip may leave that way) or walled. Only the border is walled
// until the configuration adds its walls.

#include "engine/core/math/Point.h"
#include "engine/core/math/Vector2.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace TheGame {
namespace RefuellerPumpLid {

class RefuellerGrid {
public:
    static constexpr int32_t kSize = 9;
    // Up, right, down, left: the directions' cell steps (y grows upwards).
    static const std::array<Kestrix::Point, 4> kSteps;

    RefuellerGrid();

    static bool Contains(const Kestrix::Point& cell) {
        return cell.x >= 0 && cell.y >= 0 && cell.x < kSize && cell.y < kSize;
    }
    // The cell's point in GUI units; the grid is slightly sheared.
    static Kestrix::Vector2 CellToScreen(const Kestrix::Point& cell);
    static Kestrix::Point Next(const Kestrix::Point& cell, int32_t direction);

    bool IsOpen(const Kestrix::Point& cell, int32_t direction) const {
        return flags[Index(cell)][size_t(direction)] != 0;
    }
    void SetWall(const Kestrix::Point& cell, int32_t direction) { flags[Index(cell)][size_t(direction)] = 0; }

private:
    static size_t Index(const Kestrix::Point& cell) { return size_t(cell.x * kSize + cell.y); }

    std::array<std::array<uint8_t, 4>, kSize * kSize> flags;
};

}  // namespace RefuellerPumpLid
}  // namespace TheGame
