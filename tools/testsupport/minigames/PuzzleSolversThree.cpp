#include "tools/testsupport/minigames/PuzzleSolver.h"

namespace MiniGameTests {

void AddPuzzleSolversThree(PuzzleSolverTable&) {}

}  // namespace MiniGameTests
