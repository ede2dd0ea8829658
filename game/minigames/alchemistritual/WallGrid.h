#pragma once
// The ritual's hidden board: 15 x 10 cells, each with four sides (0 up,
// 1 right, 2 down, 3 left in GUI space, y upwards), 1 open and 0 walled.

#include <array>
#include <cstdint>
#include <vector>

namespace TheGame {
namespace AlchemistRitual {

constexpr int32_t kColumns = 15;
constexpr int32_t kRows = 10;

using CellSides = std::array<uint8_t, 4>;
// Cell (x, y) at 15·y + x.
using WallGrid = std::vector<CellSides>;

// Every side open, then the walls drawn by the board's eleven text rows.
WallGrid CreateWallGrid();

inline bool IsInGrid(int32_t x, int32_t y) { return x >= 0 && x < kColumns && y >= 0 && y < kRows; }

}  // namespace AlchemistRitual
}  // namespace TheGame
