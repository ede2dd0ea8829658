// The ant colony: the fewest slides from the ant's cell to a slide that
// ends on a goal cell, planned over the game's maze with its own rule of
// where a slide stops, each slide a press on the arrow that travels with
// the ant.

#include "engine/gui/GUIWindow.h"
#include "game/minigames/colonyofants/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversOne.h"

#include <map>
#include <optional>
#include <queue>
#include <vector>

namespace MiniGameTests {

namespace ColonyOfAntsSolving {

using Gameplay = TheGame::ColonyOfAntsMinigame::Gameplay;
using Cell = std::pair<int32_t, int32_t>;

// A slide of many cells takes 0.3 s a cell.
constexpr int kWalkLimit = 1000;
// The arrows by direction code (1 right, 2 up, 3 left, 4 down): left,
// right, up, down in the game's list.
constexpr size_t kArrowOf[5] = {0, 1, 2, 0, 3};

Cell Offset(int32_t direction) {
    switch (direction) {
        case Gameplay::Right: return {1, 0};
        case Gameplay::Up: return {0, 1};
        case Gameplay::Left: return {-1, 0};
        default: return {0, -1};
    }
}

// Where a slide stops: at a wall, or at the first junction after a step.
Cell Slide(Cell at, int32_t direction) {
    const Cell step = Offset(direction);
    const bool across = direction == Gameplay::Right || direction == Gameplay::Left;
    for (int32_t steps = 0;; ++steps) {
        const int32_t tx = 2 * at.first, ty = 2 * at.second;
        if (!Gameplay::IsOpen(tx + step.first, ty + step.second)) break;
        const bool sideOpen = across ? Gameplay::IsOpen(tx, ty + 1) || Gameplay::IsOpen(tx, ty - 1)
                                     : Gameplay::IsOpen(tx - 1, ty) || Gameplay::IsOpen(tx + 1, ty);
        if (steps > 0 && sideOpen) break;
        at.first += step.first;
        at.second += step.second;
    }
    return at;
}

bool IsGoal(const Cell& at) { return Gameplay::MazeAt(2 * at.first, 2 * at.second) == '*'; }

std::vector<int32_t> Slides(const Cell& from) {
    std::map<Cell, std::pair<Cell, int32_t>> came{{from, {from, 0}}};
    std::queue<Cell> open;
    open.push(from);
    while (!open.empty()) {
        const Cell at = open.front();
        open.pop();
        for (int32_t d = Gameplay::Right; d <= Gameplay::Down; ++d) {
            const Cell to = Slide(at, d);
            if (IsGoal(to)) {
                std::vector<int32_t> out{d};
                for (Cell back = at; came.at(back).second != 0; back = came.at(back).first)
                    out.insert(out.begin(), came.at(back).second);
                return out;
            }
            if (came.emplace(to, std::make_pair(at, d)).second) open.push(to);
        }
    }
    return {};
}

// The arrow's rectangle where the game tests it: each look's window moved
// by the arrow's own position, borders included.
bool OverArrow(const TheGame::ColonyOfAntsMinigame::ArrowButton& arrow, const Kestrix::Vector2& at) {
    for (size_t k = 0; k < 3; ++k) {
        const Kestrix::GUIWindow* window = arrow.GetSprite(k)->GetControl();
        const Kestrix::Vector2 low = window->GetPosition() + arrow.GetPosition();
        const Kestrix::Vector2 high = low + window->GetSize();
        if (low.x <= at.x && at.x <= high.x && low.y <= at.y && at.y <= high.y) return true;
    }
    return false;
}

// On the arrow as drawn and as the game tests it, and off every other arrow.
std::optional<Kestrix::Vector2> ArrowPoint(const Gameplay& game, size_t arrow) {
    return PointInside(*game.GetButton(arrow).GetSprite(0), {}, [&](const Kestrix::Vector2& at) {
        for (size_t other = 0; other < 4; ++other)
            if (OverArrow(game.GetButton(other), at) != (other == arrow)) return false;
        return true;
    });
}

}  // namespace ColonyOfAntsSolving

bool SolveColonyOfAnts(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace ColonyOfAntsSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    if (!game) return false;
    auto standing = [&] { return !game->IsMoving(); };
    if (!input.FramesUntil([&] { return game->IsCompleted() || standing(); }, kWalkLimit)) return false;
    if (!game->IsCompleted()) {
        const std::vector<int32_t> slides = Slides({game->GetCell().x, game->GetCell().y});
        if (slides.empty()) return false;
        for (int32_t direction : slides) {
            if (!input.FramesUntil(standing, kWalkLimit) || game->IsCompleted()) return false;
            const std::optional<Kestrix::Vector2> at = ArrowPoint(*game, kArrowOf[direction]);
            if (!at) return false;
            input.Click(*at);
        }
    }
    // The ant walks on to the goal after the win.
    input.FramesUntil(standing, kWalkLimit);
    return game->IsCompleted();
}

}  // namespace MiniGameTests
