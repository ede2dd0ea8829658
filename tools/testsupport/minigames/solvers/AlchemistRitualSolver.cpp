// The ritual: the shortest run of pushes from the moon's cell to the goal,
// found over the game's own walls, each push a click on the offered arrow.

#include "engine/gui/GUIWindow.h"
#include "game/minigames/alchemistritual/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversOne.h"

#include <cmath>
#include <map>
#include <optional>
#include <queue>
#include <vector>

namespace MiniGameTests {

namespace AlchemistRitualSolving {

using Gameplay = TheGame::AlchemistRitual::Gameplay;
using Moon = TheGame::AlchemistRitual::Moon;
using WallGrid = TheGame::AlchemistRitual::WallGrid;
using Cell = std::pair<int32_t, int32_t>;

constexpr int kSlideLimit = 300;
const Cell kSteps[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

// Where a push in `direction` leaves the moon: the cell whose side that way
// is walled, or the start when it slides off the board; none when the side
// it leaves by is walled (no arrow is offered).
bool Slide(const WallGrid& grid, Cell at, int32_t direction, Cell& stop) {
    auto sides = [&](const Cell& c) { return grid[size_t(TheGame::AlchemistRitual::kColumns * c.second + c.first)]; };
    if (sides(at)[size_t(direction)] == 0) return false;
    for (;;) {
        at.first += kSteps[direction].first;
        at.second += kSteps[direction].second;
        if (!TheGame::AlchemistRitual::IsInGrid(at.first, at.second)) {
            stop = {Gameplay::kStartCell.x, Gameplay::kStartCell.y};
            return true;
        }
        if (sides(at)[size_t(direction)] == 0) break;
    }
    stop = at;
    return true;
}

// The directions of the shortest run of pushes from `from` to the goal.
std::vector<int32_t> Pushes(const Cell& from) {
    const WallGrid grid = TheGame::AlchemistRitual::CreateWallGrid();
    const Cell goal(Gameplay::kGoalCell.x, Gameplay::kGoalCell.y);
    std::map<Cell, std::pair<Cell, int32_t>> came{{from, {from, -1}}};
    std::queue<Cell> open;
    open.push(from);
    while (!open.empty() && !came.count(goal)) {
        const Cell at = open.front();
        open.pop();
        for (int32_t d = 0; d < 4; ++d) {
            Cell to;
            if (Slide(grid, at, d, to) && came.emplace(to, std::make_pair(at, d)).second) open.push(to);
        }
    }
    std::vector<int32_t> out;
    if (!came.count(goal)) return out;
    for (Cell at = goal; came.at(at).second >= 0; at = came.at(at).first) out.insert(out.begin(), came.at(at).second);
    return out;
}

Kestrix::Vector2 MoonCentre(const Moon& moon) { return moon.GetPosition() + Kestrix::Vector2(128.0f, 128.0f); }

// A point on the arrow's selection area, within the moon's reach and off the
// other arrows' areas.
std::optional<Kestrix::Vector2> ArrowPoint(const Moon& moon, int32_t direction) {
    std::vector<const GameTools::Sprite2D*> others;
    for (int32_t d = 0; d < 4; ++d) others.push_back(moon.GetArrow(d).selection);
    const Kestrix::Vector2 centre = MoonCentre(moon);
    return PointInside(*moon.GetArrow(direction).selection, others, [&](const Kestrix::Vector2& at) {
        return std::hypot(at.x - centre.x, at.y - centre.y) < Moon::kReach;
    });
}

}  // namespace AlchemistRitualSolving

bool SolveAlchemistRitual(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace AlchemistRitualSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    if (!game) return false;
    const Moon& moon = game->GetMoon();
    auto resting = [&] { return game->IsCompleted() || (!moon.IsSliding() && !moon.IsFallingBack()); };
    if (!input.FramesUntil(resting, kSlideLimit)) return false;
    if (game->IsCompleted()) return true;
    const std::vector<int32_t> pushes = Pushes({game->GetCell().x, game->GetCell().y});
    if (pushes.empty() && !(game->GetCell() == Gameplay::kGoalCell)) return false;
    for (int32_t direction : pushes) {
        if (!input.FramesUntil(resting, kSlideLimit)) return false;
        // The arrows are offered, and take the pointer, only once it comes
        // near: it waits over the moon until the one wanted has faded in.
        input.Move(WholePixel(MoonCentre(moon)));
        std::optional<Kestrix::Vector2> at;
        if (!input.FramesUntil([&] { return (at = ArrowPoint(moon, direction)).has_value(); }, kSlideLimit))
            return false;
        input.Move(*at);
        const GameTools::Sprite2D* selection = moon.GetArrow(direction).selection;
        if (!input.FramesUntil([&] { return selection->GetControl()->hover; }, kSlideLimit)) return false;
        input.Button(*at, true);
        input.Frames(1);
        input.Button(*at, false);
        input.Frames(1);
    }
    // Standing on the goal already (a restored board), a press anywhere ends it.
    if (pushes.empty()) {
        input.Click(WholePixel(MoonCentre(moon)));
    }
    input.FramesUntil([&] { return game->IsCompleted(); }, kSlideLimit);
    return game->IsCompleted();
}

}  // namespace MiniGameTests
