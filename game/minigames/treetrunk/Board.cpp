/*
 * Traces light through the chips with a work list of chip and entry point, converting between
 * board points and each chip's own points at its present turn. It rewrites the lit flags from
 * scratch on each call, then judges the board by them.
 */
#include "game/minigames/treetrunk/Board.h"

#include <utility>

namespace TheGame {
namespace TreeTrunk {

// Point 0 on side 0 faces side 3, whose points are 6 and 7; the crossing makes it 7. Applied twice
// it returns the first point.
int32_t PartnerPoint(int32_t q) {
    const int32_t across = (q / 2 + 3) % kSides;
    return q % 2 == 0 ? 2 * across + 1 : 2 * across;
}

bool EvaluateBoard(const std::vector<std::unique_ptr<Cell>>& cells, const Endpoint& start, const Endpoint& finish) {
    for (const std::unique_ptr<Cell>& cell : cells)
        for (Line& line : cell->lines) line.lit = false;
    // Light entering a chip at a board point; a work list rather than
    // recursion, so a long path cannot exhaust the stack.
    std::vector<std::pair<Cell*, int32_t>> entering;
    if (start.cell)
        for (int32_t point : start.points) entering.emplace_back(start.cell, point);
    while (!entering.empty()) {
        const auto [cell, board] = entering.back();
        entering.pop_back();
        if (cell->turning) continue;
        const int32_t own = cell->OwnPoint(board);
        for (Line& line : cell->lines) {
            // A lit line is not followed again, so each line is lit at most once and the loop ends
            // even when the lines form a ring.
            if (line.lit || (line.from != own && line.to != own)) continue;
            line.lit = true;
            const int32_t leaving = cell->BoardPoint(line.from == own ? line.to : line.from);
            if (Cell* next = cell->neighbours[leaving / 2]) entering.emplace_back(next, PartnerPoint(leaving));
        }
    }
    // Without a finish cell or finish points the board is never solved.
    Cell* end = finish.cell;
    if (!end || end->turning) return false;
    bool reached = false;
    for (int32_t point : finish.points) reached = reached || end->HasLitLineAt(end->OwnPoint(point));
    if (!reached) return false;
    for (const std::unique_ptr<Cell>& cell : cells)
        if (cell->turning || !cell->HasLitLine()) return false;
    return true;
}

}  // namespace TreeTrunk
}  // namespace TheGame
