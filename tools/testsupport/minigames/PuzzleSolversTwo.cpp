/*
 * Adds the second group of solver functions to the table it is handed, leaving entries under other
 * names as the first group set them.
 */
#include "tools/testsupport/minigames/PuzzleSolver.h"

#include "tools/testsupport/minigames/solvers/SolversTwo.h"

namespace MiniGameTests {

void AddPuzzleSolversTwo(PuzzleSolverTable& table) {
    table["qk_puzzle_map"] = SolveGalley;
    table["disjoint_path_the_way"] = SolvePortalEmitter;
    table["qk_wharf_sub_puzzle_gate"] = SolvePlatformSwitcher;
    table["lynns_room_minigame"] = SolveRunesOnTheFloor;
    table["qk_military_base"] = SolveMilitaryBaseDoor;
    table["puzzle"] = SolveJigsaw;
}

}  // namespace MiniGameTests
