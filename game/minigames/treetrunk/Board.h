#pragma once
// The light on the tree trunk: it enters at the start points of the start
// cell, runs along the lines it meets and across into neighbours; the board
// is solved when it reaches the finish and every chip carries some.

#include "game/minigames/treetrunk/Cell.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TheGame {
namespace TreeTrunk {

struct Endpoint {
    Cell* cell = nullptr;
    // Board points of the cell, 0 to 11.
    std::vector<int32_t> points;
};

// Unlights every line, then lights every line the light reaches from the
// start. A turning chip lets no light in. True when the board is solved.
bool EvaluateBoard(const std::vector<std::unique_ptr<Cell>>& cells, const Endpoint& start, const Endpoint& finish);

}  // namespace TreeTrunk
}  // namespace TheGame
