// The platform switcher: the route laid so far is stepped back by clicks on
// its head until it follows the stored solution, then the solution's cells
// are clicked one after another up to the end cell.

#include "engine/core/math/Point.h"
#include "game/minigames/platformswitcher/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversTwo.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace MiniGameTests {

namespace PlatformSwitcherSolving {

using Kestrix::Point;
using Kestrix::Vector2;
using Cell = TheGame::PlatformSwitcher::Cell;
using Gameplay = TheGame::PlatformSwitcher::Gameplay;

std::vector<Point> Solution(const Gameplay& game) {
    std::vector<Point> cells{Gameplay::kStart};
    const std::string& path = game.GetPath();
    for (size_t at = 0; at + 2 < path.size(); at += 4) cells.emplace_back(path[at] - '0', path[at + 2] - '0');
    return cells;
}

// The route from the start cell to the head, through the cells' predecessors.
std::vector<Point> Route(Gameplay& game) {
    std::vector<Point> cells{game.GetHead()};
    while (!(cells.back() == Gameplay::kStart) && cells.size() <= size_t(Gameplay::kCells)) {
        const Cell* cell = game.GetCell(cells.back().x, cells.back().y);
        if (!cell) break;
        cells.push_back(cell->predecessor);
    }
    std::reverse(cells.begin(), cells.end());
    return cells;
}

bool ClickCell(PuzzleInput& input, Gameplay& game, const Point& at) {
    const Cell* cell = game.GetCell(at.x, at.y);
    const std::optional<Vector2> point = cell && cell->GetNormal() ? PointInside(*cell->GetNormal()) : std::nullopt;
    if (!point) return false;
    input.Click(*point);
    return true;
}

}  // namespace PlatformSwitcherSolving

bool SolvePlatformSwitcher(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace PlatformSwitcherSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    if (!game) return false;
    const std::vector<Point> solution = Solution(*game);
    for (int attempt = 0; attempt < 3 && game->GetState() == Gameplay::Playing; ++attempt) {
        std::vector<Point> route = Route(*game);
        size_t shared = 0;
        while (shared < route.size() && shared < solution.size() && route[shared] == solution[shared]) ++shared;
        // Back by the head to the last cell the solution shares.
        for (size_t k = route.size(); k > std::max<size_t>(shared, 1); --k)
            if (!ClickCell(input, *game, game->GetHead())) return false;
        for (size_t k = Route(*game).size(); k < solution.size() && game->GetState() == Gameplay::Playing; ++k) {
            if (!ClickCell(input, *game, solution[k])) return false;
            if (!(game->GetHead() == solution[k])) break;
        }
    }
    return input.FramesUntil([&] { return game->IsCompleted(); }, kMotionFrames) && !game->WasSkipped();
}

}  // namespace MiniGameTests
