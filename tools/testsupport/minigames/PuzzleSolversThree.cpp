#include "tools/testsupport/minigames/PuzzleSolver.h"
#include "tools/testsupport/minigames/solvers/SolversThree.h"

namespace MiniGameTests {

void AddPuzzleSolversThree(PuzzleSolverTable&) {}

}  // namespace MiniGameTests
