// The temple gate: a breadth-first search over which side stands on each
// place, from the board as it is, with the game's paths and its rule that a
// totem arriving beside one of the other side is driven back (such a move
// changes nothing, so the search leaves it out). Each move selects the totem
// when it is not selected already, then clicks the empty place.

#include "game/minigames/templegate/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/ShortestMoves.h"
#include "tools/testsupport/minigames/solvers/SolversThree.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace MiniGameTests {

namespace TempleGateSolving {

using Gameplay = TheGame::TempleGate::Gameplay;
using TheGame::TempleGate::TempleEdgeTable;

constexpr int32_t kPlaces = Gameplay::kPlaces;
constexpr int32_t kEmptySide = 2;

using Sides = std::array<int32_t, kPlaces>;

bool Enemies(int32_t a, int32_t b) { return (a == 0 && b == 1) || (a == 1 && b == 0); }

bool Repelled(const Sides& sides, int32_t place) {
    return std::any_of(TempleEdgeTable.begin(), TempleEdgeTable.end(), [&](const auto& edge) {
        return (edge.a == place || edge.b == place) && Enemies(sides[size_t(edge.a)], sides[size_t(edge.b)]);
    });
}

bool Won(const Sides& sides) {
    for (int32_t k = 0; k < kPlaces; ++k)
        if (sides[size_t(k)] != TheGame::TempleGate::TempleNodeTable[size_t(k)].requiredSide) return false;
    return true;
}

struct Step {
    int32_t from;
    int32_t to;
};

// The moves of a shortest solution from `start`.
std::optional<std::vector<Step>> Plan(const Sides& start) {
    return ShortestMoves<Sides, Step>(start, Won, [](const Sides& sides, const auto& add) {
        for (const auto& edge : TempleEdgeTable)
            for (const auto& [from, to] : {std::pair{edge.a, edge.b}, std::pair{edge.b, edge.a}}) {
                if (sides[size_t(from)] == kEmptySide || sides[size_t(to)] != kEmptySide) continue;
                Sides next = sides;
                next[size_t(to)] = sides[size_t(from)];
                next[size_t(from)] = kEmptySide;
                if (!Repelled(next, to)) add(Step{from, to}, next);
            }
    });
}

// A point on the place's zone that no other zone takes: the game answers
// the first zone under the pointer.
std::optional<Kestrix::Vector2> ZonePoint(const Gameplay& game, int32_t place) {
    std::vector<const GameTools::Sprite2D*> others;
    for (int32_t k = 0; k < kPlaces; ++k)
        if (k != place) others.push_back(game.GetPlaces()[size_t(k)]->zone->GetSprite());
    return PointInside(*game.GetPlaces()[size_t(place)]->zone->GetSprite(), others);
}

}  // namespace TempleGateSolving

bool SolveTempleGate(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace TempleGateSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    if (!game) return false;
    auto playing = [game] { return game->GetState() == Gameplay::Play || game->IsCompleted(); };
    if (!input.FramesUntil(playing, kSolverWaitFrames)) return false;
    Sides sides{};
    for (int32_t k = 0; k < kPlaces; ++k) sides[size_t(k)] = game->GetPlaces()[size_t(k)]->totem->row.side;
    const std::optional<std::vector<Step>> steps = Plan(sides);
    if (!steps) return false;
    for (const Step& step : *steps) {
        const bool selected = game->GetSelected() == step.from ||
                              ClickUntil(input, ZonePoint(*game, step.from),
                                         [&] { return game->GetSelected() == step.from; });
        if (!selected) return false;
        const bool moved = ClickUntil(input, ZonePoint(*game, step.to), [&] {
            return game->GetState() != Gameplay::Play || game->TotemAt(step.to) != Gameplay::kEmpty;
        });
        if (!moved || !input.FramesUntil(playing, kSolverWaitFrames)) return false;
        if (game->TotemAt(step.to) == Gameplay::kEmpty) return false;
    }
    return AwaitCompletion(input, *game);
}

}  // namespace MiniGameTests
