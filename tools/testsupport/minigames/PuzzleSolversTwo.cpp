#include "tools/testsupport/minigames/PuzzleSolver.h"

namespace MiniGameTests {

void AddPuzzleSolversTwo(PuzzleSolverTable&) {}

}  // namespace MiniGameTests
