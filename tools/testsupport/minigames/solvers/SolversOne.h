#pragma once
// The solvers of the first group of puzzles, each registered under its
// factory type name. Each plays the open game by pointer alone, reading the
// board from the game and where to aim from its layers and sprites, from
// whatever state it was left or restored in.

#include "tools/testsupport/minigames/PuzzleSolver.h"

#include <array>
#include <cstdint>
#include <vector>

namespace MiniGameTests {

bool SolveAlchemistRitual(PuzzleInput& input, QuestEngine::MiniGameBase& game);
bool SolveBonfire(PuzzleInput& input, QuestEngine::MiniGameBase& game);
bool SolveCircuit(PuzzleInput& input, QuestEngine::MiniGameBase& game);
bool SolveColorMap(PuzzleInput& input, QuestEngine::MiniGameBase& game);
bool SolveElementsBarrier(PuzzleInput& input, QuestEngine::MiniGameBase& game);
bool SolveColonyOfAnts(PuzzleInput& input, QuestEngine::MiniGameBase& game);

// The barrier's shortest button presses (indices of its five buttons, each
// turning the block at `blocks[i]`) from the segments in `slots` to the one
// layout where every element fills its quarter; searched from both ends.
std::vector<int32_t> ElementsBarrierTurns(const std::array<int32_t, 16>& slots, const std::array<int32_t, 5>& blocks);

}  // namespace MiniGameTests
