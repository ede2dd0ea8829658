#pragma once
// The solvers of the second group of puzzles, each under its factory type
// name in the table (see PuzzleSolversTwo.cpp).

#include "tools/testsupport/minigames/PuzzleSolver.h"

namespace MiniGameTests {

// A puzzle's frames run at least this long for one motion to end: generous,
// for a frame of 1/30 s in the whole game.
constexpr int kMotionFrames = 3000;

bool SolveGalley(PuzzleInput& input, QuestEngine::MiniGameBase& game);
bool SolvePortalEmitter(PuzzleInput& input, QuestEngine::MiniGameBase& game);
bool SolvePlatformSwitcher(PuzzleInput& input, QuestEngine::MiniGameBase& game);
bool SolveRunesOnTheFloor(PuzzleInput& input, QuestEngine::MiniGameBase& game);
bool SolveMilitaryBaseDoor(PuzzleInput& input, QuestEngine::MiniGameBase& game);
bool SolveJigsaw(PuzzleInput& input, QuestEngine::MiniGameBase& game);

}  // namespace MiniGameTests
