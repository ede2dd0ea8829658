#include "tools/testsupport/minigames/PuzzleSolver.h"

#include "tools/testsupport/minigames/solvers/SolversTwo.h"

namespace MiniGameTests {

void AddPuzzleSolversTwo(PuzzleSolverTable&) {
}

}  // namespace MiniGameTests
