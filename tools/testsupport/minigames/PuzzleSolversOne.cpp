#include "tools/testsupport/minigames/PuzzleSolver.h"

namespace MiniGameTests {

void AddPuzzleSolversOne(PuzzleSolverTable&) {}

}  // namespace MiniGameTests
