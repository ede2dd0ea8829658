// The circuit: level after level, the lit lamps off the level's stored
// solution are switched off, then the solution's lamps are lit in its
// order; the last one closes the contour.

#include "game/minigames/circuitminigame/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "engine/gui/GUIWindow.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversOne.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace MiniGameTests {

namespace CircuitSolving {

using Gameplay = TheGame::CircuitMinigame::Gameplay;
using Lamp = TheGame::CircuitMinigame::Lamp;
using LampGrid = TheGame::CircuitMinigame::LampGrid;

// Fades of half a second, a skip's lamp every third of one: generous.
constexpr int kStateLimit = 600;

// A point in the lamp's hit area and in no other lamp's.
std::optional<Kestrix::Vector2> LampPoint(const Gameplay& game, int32_t index) {
    const auto& lamps = game.GetGrid().lamps;
    const Lamp& lamp = lamps[size_t(index)];
    const Kestrix::Vector2 low = lamp.sprite->GetScreenPosition();
    return FindPoint(low, low + lamp.sprite->GetControl()->GetSize(), [&](const Kestrix::Vector2& at) {
        for (int32_t other = 0; other < LampGrid::kLamps; ++other)
            if (lamps[size_t(other)].IsUnderCursor(at) != (other == index)) return false;
        return true;
    });
}

bool Switch(PuzzleInput& input, const Gameplay& game, int32_t index) {
    const std::optional<Kestrix::Vector2> at = LampPoint(game, index);
    if (!at) return false;
    const bool was = game.GetGrid().lamps[size_t(index)].lit;
    input.Click(*at);
    // The click that closes the level's contour puts every lamp out.
    return game.GetState() != TheGame::CircuitMinigame::StatePlay || game.GetGrid().lamps[size_t(index)].lit != was;
}

}  // namespace CircuitSolving

bool SolveCircuit(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace CircuitSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    if (!game) return false;
    auto playable = [&] { return game->IsCompleted() || game->GetState() == TheGame::CircuitMinigame::StatePlay; };
    for (;;) {
        if (!input.FramesUntil(playable, kStateLimit)) return false;
        if (game->IsCompleted()) return true;
        const auto& lamps = game->GetGrid().lamps;
        for (int32_t index = 0; index < LampGrid::kLamps; ++index)
            if (lamps[size_t(index)].lit && lamps[size_t(index)].order == 0 && !Switch(input, *game, index))
                return false;
        std::vector<int32_t> solution;
        for (int32_t index = 0; index < LampGrid::kLamps; ++index)
            if (lamps[size_t(index)].order > 0) solution.push_back(index);
        std::sort(solution.begin(), solution.end(),
                  [&](int32_t a, int32_t b) { return lamps[size_t(a)].order < lamps[size_t(b)].order; });
        const int32_t level = game->GetLevel();
        for (int32_t index : solution) {
            if (game->GetState() != TheGame::CircuitMinigame::StatePlay) break;
            if (!lamps[size_t(index)].lit && !Switch(input, *game, index)) return false;
        }
        // The level is solved only when its contour closed.
        if (game->GetState() == TheGame::CircuitMinigame::StatePlay && game->GetLevel() == level) return false;
    }
}

}  // namespace MiniGameTests
