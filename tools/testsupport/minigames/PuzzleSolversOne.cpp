/*
 * Registers the first group of solvers by assignment, each under the type name that a level's
 * "type" attribute must match letter for letter.
 */
#include "tools/testsupport/minigames/PuzzleSolver.h"
#include "tools/testsupport/minigames/solvers/SolversOne.h"

namespace MiniGameTests {

void AddPuzzleSolversOne(PuzzleSolverTable& table) {
    table["alchemist_ritual"] = SolveAlchemistRitual;
    table["bonfire"] = SolveBonfire;
    table["second_floor_minigame"] = SolveCircuit;
    table["color_map"] = SolveColorMap;
    table["lynn_barrier_minigame"] = SolveElementsBarrier;
    table["university_hallway_ants_minigame"] = SolveColonyOfAnts;
}

}  // namespace MiniGameTests
