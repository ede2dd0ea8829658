/*
 * Builds whole gestures from PuzzleInput's move, button and frame primitives, and finds solvers by
 * type name in a table filled on first use.
 */
#include "tools/testsupport/minigames/PuzzleSolver.h"

namespace MiniGameTests {

void PuzzleInput::Click(const Kestrix::Vector2& at, int button) {
    Move(at);
    Frames(1);
    Button(at, true, button);
    Frames(1);
    Button(at, false, button);
    Frames(1);
}

void PuzzleInput::Drag(const Kestrix::Vector2& from, const Kestrix::Vector2& to, int steps) {
    Move(from);
    Frames(1);
    Button(from, true);
    Frames(1);
    for (int step = 1; step <= steps; ++step) {
        // With 4 steps the shares are 0.25, 0.5, 0.75 and 1, so the last move lands on `to`.
        const float share = float(step) / float(steps);
        Move(from + (to - from) * share);
        Frames(1);
    }
    Button(to, false);
    Frames(1);
}

bool PuzzleInput::FramesUntil(const std::function<bool()>& done, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        if (done()) return true;
        Frames(1);
    }
    // Tested once more, since the last frame may have brought it about.
    return done();
}

const PuzzleSolver* FindPuzzleSolver(const std::string& type) {
    static const PuzzleSolverTable table = [] {
        PuzzleSolverTable made;
        AddPuzzleSolversOne(made);
        AddPuzzleSolversTwo(made);
        AddPuzzleSolversThree(made);
        AddStubSolver(made);
        return made;
    }();
    const auto found = table.find(type);
    // The table is never changed after it is built, so the pointer stays valid.
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace MiniGameTests
