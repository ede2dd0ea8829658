#pragma once
// The solvers of the third group of puzzles, each playing its game's open
// board to the end by pointer alone, and what they share: how long a wait
// may run, a click at a point that may not exist, the wait for completion.

#include "questengine/minigames/MiniGameBase.h"
#include "tools/testsupport/minigames/PuzzleSolver.h"

#include "engine/core/math/Point.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace TheGame {
namespace RefuellerPumpLid {
class Gameplay;
}  // namespace RefuellerPumpLid
}  // namespace TheGame

namespace MiniGameTests {

// The longest wait for one animation, turn or slide: a minute at thirty frames a second.
constexpr int kSolverWaitFrames = 1800;

// Clicks at the point; false when there is none to click.
inline bool ClickAt(PuzzleInput& input, const std::optional<Kestrix::Vector2>& at) {
    if (!at) return false;
    input.Click(*at);
    return true;
}

// A click in a frame whose input the level holds back (a fade, an item's
// flight) is lost: clicks at the point until `took` holds after one, for
// some seconds at most; false when it never does or there is no point.
inline bool ClickUntil(PuzzleInput& input, const std::optional<Kestrix::Vector2>& at, const std::function<bool()>& took) {
    for (int tries = 0; at && tries < kSolverWaitFrames / 6; ++tries) {
        input.Click(*at);
        if (took()) return true;
    }
    return false;
}

inline bool AwaitCompletion(PuzzleInput& input, const QuestEngine::MiniGameBase& game) {
    return input.FramesUntil([&] { return game.IsCompleted(); }, kSolverWaitFrames);
}

bool SolveRefuellerPumpLid(PuzzleInput& input, QuestEngine::MiniGameBase& game);
// The lamp case's chips, by cell, after one tilt in `direction` on the
// game's own walls and finishes, slid as the game slides them.
std::vector<Kestrix::Point> RefuellerTilt(const TheGame::RefuellerPumpLid::Gameplay& game,
                                          std::vector<Kestrix::Point> cells, int32_t direction);
bool SolveSpiders(PuzzleInput& input, QuestEngine::MiniGameBase& game);
bool SolveTempleGate(PuzzleInput& input, QuestEngine::MiniGameBase& game);
bool SolveTreasury(PuzzleInput& input, QuestEngine::MiniGameBase& game);
bool SolveSubDrawer(PuzzleInput& input, QuestEngine::MiniGameBase& game);
bool SolveTreeTrunk(PuzzleInput& input, QuestEngine::MiniGameBase& game);
bool SolveWeaponCabinet(PuzzleInput& input, QuestEngine::MiniGameBase& game);

}  // namespace MiniGameTests
