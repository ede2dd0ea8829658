#pragma once
// A puzzle's solver played through a managed game: the manager's frames
// under a puzzle input, counted, with the test's own look after each.

#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/PuzzleSolver.h"

#include <functional>
#include <string>

namespace MiniGameTests {

struct SolverRun {
    // The solver's answer: the game reported completion.
    bool solved = false;
    // Frames the solver ran.
    int frames = 0;
};

// Plays the solver of the factory type `type` on the open game; `afterFrame`
// runs after every frame.
template <class Game>
SolverRun PlaySolver(ManagedGame<Game>& level, const std::string& type,
                     const std::function<void(Game&)>& afterFrame = nullptr) {
    SolverRun run;
    Game* game = level.Open();
    const PuzzleSolver* solver = FindPuzzleSolver(type);
    if (!game || !solver) return run;
    WorldPuzzleInput input(level.world, [&] {
        level.Step();
        ++run.frames;
        if (afterFrame) afterFrame(*game);
    });
    run.solved = (*solver)(input, *game);
    return run;
}

}  // namespace MiniGameTests
