// The tilt maze: the shortest list of tilts from the chips' present cells,
// found by a search over the board's own walls and finishes with the game's
// slide rule, each tilt pressed on its button and waited out.

#include "game/minigames/refuellerpumplid/Gameplay.h"
#include "scenetools/ScenePlayer.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/ShortestMoves.h"
#include "tools/testsupport/minigames/solvers/SolversThree.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace MiniGameTests {

namespace RefuellerPumpLidSolving {

using Kestrix::Point;
using Gameplay = TheGame::RefuellerPumpLid::Gameplay;
using RefuellerGrid = TheGame::RefuellerPumpLid::RefuellerGrid;

using Cells = std::vector<Point>;

bool Done(const Gameplay& game, const Cells& cells) {
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i] != game.GetChips()[i]->finish) return false;
    return true;
}

Cells Present(const Gameplay& game) {
    Cells cells;
    for (const auto& chip : game.GetChips()) cells.push_back(chip->cell);
    return cells;
}

struct CellsLess {
    bool operator()(const Cells& a, const Cells& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](const Point& p, const Point& q) {
            return p.x != q.x ? p.x < q.x : p.y < q.y;
        });
    }
};

// The tilts of a shortest solution from the chips' present cells.
std::optional<std::vector<int32_t>> Plan(const Gameplay& game) {
    return ShortestMoves<Cells, int32_t, CellsLess>(
        Present(game), [&](const Cells& cells) { return Done(game, cells); },
        [&](const Cells& cells, const auto& add) {
            for (int32_t d = 0; d < 4; ++d) add(d, RefuellerTilt(game, cells, d));
        });
}

}  // namespace RefuellerPumpLidSolving

// The cells after one tilt, slid step by step as the game slides them: front
// chips first, a chip on its finish never leaves it, a finish is entered
// even through a wall.
std::vector<Kestrix::Point> RefuellerTilt(const TheGame::RefuellerPumpLid::Gameplay& game,
                                          std::vector<Kestrix::Point> cells, int32_t d) {
    using TheGame::RefuellerPumpLid::RefuellerGrid;
    const auto& chips = game.GetChips();
    std::vector<size_t> order(cells.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (bool moved = true; moved;) {
        moved = false;
        auto key = [&](size_t i) {
            const Kestrix::Point& c = cells[i];
            return d == 0 ? -c.y : d == 1 ? -c.x : d == 2 ? c.y : c.x;
        };
        std::vector<size_t> front = order;
        std::stable_sort(front.begin(), front.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
        for (size_t k = 0; k < front.size(); ++k) {
            const size_t i = front[k];
            if (cells[i] == chips[i]->finish) continue;
            const Kestrix::Point next = RefuellerGrid::Next(cells[i], d);
            const bool held = std::any_of(front.begin(), front.begin() + std::ptrdiff_t(k),
                                          [&](size_t other) { return cells[other] == next; });
            if (held) continue;
            if (!game.GetGrid().IsOpen(cells[i], d) && next != chips[i]->finish) continue;
            cells[i] = next;
            moved = true;
        }
    }
    return cells;
}

bool SolveRefuellerPumpLid(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace RefuellerPumpLidSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    if (!game || !game->GetHostScene()) return false;
    auto idle = [game] {
        return game->GetState() == Gameplay::kIdle &&
               std::none_of(game->GetChips().begin(), game->GetChips().end(),
                            [](const auto& chip) { return chip->moving; });
    };
    if (!input.FramesUntil(idle, kSolverWaitFrames)) return false;
    const std::optional<std::vector<int32_t>> tilts = Plan(*game);
    if (!tilts) return false;
    for (int32_t d : *tilts) {
        const std::string button = std::string("button_") + TheGame::RefuellerPumpLid::RefuellerButtonNumbers[size_t(d)];
        const Cells before = Present(*game);
        const bool tilted = ClickUntil(input, PointOnLayer(*game->GetHostScene(), button), [&] {
            return game->GetState() != Gameplay::kIdle || Present(*game) != before;
        });
        if (!tilted || !input.FramesUntil(idle, kSolverWaitFrames)) return false;
    }
    return AwaitCompletion(input, *game);
}

}  // namespace MiniGameTests
