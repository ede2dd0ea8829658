/*
 * Adds the third group of solvers; it runs after groups one and two, so a type name repeated here
 * would replace the solver that they had registered for it.
 */
#include "tools/testsupport/minigames/PuzzleSolver.h"
#include "tools/testsupport/minigames/solvers/SolversThree.h"

namespace MiniGameTests {

void AddPuzzleSolversThree(PuzzleSolverTable& table) {
    table["refueller_pump_lid"] = SolveRefuellerPumpLid;
    // One game under two type names.
    table["spiders_minigame"] = SolveSpiders;
    table["doors_minigame"] = SolveSpiders;
    table["temple_gate"] = SolveTempleGate;
    table["treasury_minigame"] = SolveTreasury;
    table["toms_office_drawer_minigame"] = SolveSubDrawer;
    table["tree_trunk"] = SolveTreeTrunk;
    table["weapon_cabinet_minigame"] = SolveWeaponCabinet;
}

}  // namespace MiniGameTests
