/*
 * Builds the board by starting with open cells and closing the sides that the text rows mark. Each
 * wall is written to both cells that share it, so it stops a slide from either direction.
 */
#include "game/minigames/alchemistritual/WallGrid.h"

#include <string>

namespace TheGame {
namespace AlchemistRitual {

namespace {

const char* const kWallRows[] = {
#include "game/minigames/alchemistritual/WallRows.inc"
};

void Wall(WallGrid& grid, int32_t x, int32_t y, int32_t side) {
    if (IsInGrid(x, y)) grid[size_t(kColumns * y + x)][size_t(side)] = 0;
}

}  // namespace

WallGrid CreateWallGrid() {
    WallGrid grid(size_t(kColumns * kRows), CellSides{1, 1, 1, 1});
    // The first row describes y = 10, just above the board; its underscores close only the tops of
    // row 9, as Wall ignores cells outside.
    int32_t y = kRows;
    for (const char* row : kWallRows) {
        const std::string text(row);
        for (int32_t j = 0; j < int32_t(text.size()); ++j) {
            const char c = text[size_t(j)];
            if (c == '_' || c == 'L') {
                Wall(grid, j, y, 2);
                Wall(grid, j, y - 1, 0);
            }
            if (c == '|' || c == 'L') {
                Wall(grid, j - 1, y, 1);
                Wall(grid, j, y, 3);
            }
        }
        --y;
    }
    return grid;
}

}  // namespace AlchemistRitual
}  // namespace TheGame
