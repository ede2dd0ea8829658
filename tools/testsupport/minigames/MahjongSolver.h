#pragma once
// The mahjong board cleared as a player clears it: pairs of free tiles of
// one face clicked one after the other, in an order searched on a copy of
// the board so that it can be cleared to the last pair.

#include "tools/testsupport/minigames/PuzzleSolver.h"

namespace TheGame {
namespace Mahjong {
class Gameplay;
}
}  // namespace TheGame

namespace MiniGameTests {

// Clicks pairs until the board is empty; waits out each pair's flight, a
// found item's flight (which the level's panel starts) and a re-deal. True
// once the board was cleared by play.
bool SolveMahjong(PuzzleInput& input, TheGame::Mahjong::Gameplay& board);

}  // namespace MiniGameTests
