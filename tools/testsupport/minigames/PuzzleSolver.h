#pragma once
// Puzzles played to their end as a player plays them: the pointer moved and
// its buttons pressed in GUI space (y up), frames run between, so one
// solution serves a puzzle's own test world and the whole game alike. A
// solver reads where to click from the open game's own layers and board,
// never from fixed screen positions.

#include "engine/core/math/Vector2.h"

#include <functional>
#include <map>
#include <string>

namespace QuestEngine {
class MiniGameBase;
}

namespace MiniGameTests {

// What a solver plays through. Button and pointer changes reach the game at
// its next frame.
class PuzzleInput {
public:
    virtual ~PuzzleInput() = default;
    virtual void Move(const Kestrix::Vector2& at) = 0;
    // Button 0 is the left one, 1 the right one.
    virtual void Button(const Kestrix::Vector2& at, bool down, int button = 0) = 0;
    virtual void Frames(int count) = 0;

    // A frame hovering the point, one with the button down, one released.
    void Click(const Kestrix::Vector2& at, int button = 0);
    // Pressed at `from`, moved there in `steps` frames, released at `to`.
    void Drag(const Kestrix::Vector2& from, const Kestrix::Vector2& to, int steps = 8);
    // Frames until `done` holds, at most `limit`; whether it came to hold.
    bool FramesUntil(const std::function<bool()>& done, int limit);
};

// Plays the open game until it completes; false when it could not (the
// game is not of the solver's class, or it did not complete in time).
using PuzzleSolver = std::function<bool(PuzzleInput& input, QuestEngine::MiniGameBase& game)>;
using PuzzleSolverTable = std::map<std::string, PuzzleSolver>;

// The solver of a factory type name ("bonfire", "script_stub", ...); null
// when there is none.
const PuzzleSolver* FindPuzzleSolver(const std::string& type);

// Each group of puzzles adds its solvers under their type names.
void AddPuzzleSolversOne(PuzzleSolverTable& table);
void AddPuzzleSolversTwo(PuzzleSolverTable& table);
void AddPuzzleSolversThree(PuzzleSolverTable& table);
// "script_stub": its host scene's "solve" button, or the three clicks of a
// "latch".
void AddStubSolver(PuzzleSolverTable& table);

}  // namespace MiniGameTests
