// The tree trunk: every chip is clicked round to the turn the skip brings
// it to, count 0, one click a sixth; each turn is waited out before the
// next, and the game may find the light through earlier.

#include "game/minigames/treetrunk/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversThree.h"

#include <vector>

namespace MiniGameTests {

namespace TreeTrunkSolving {

using Cell = TheGame::TreeTrunk::Cell;
using Gameplay = TheGame::TreeTrunk::Gameplay;
using TheGame::TreeTrunk::kSides;

// A point on the chip's selection that no neighbour's selection takes.
std::optional<Kestrix::Vector2> ChipPoint(const Gameplay& game, const Cell& cell) {
    std::vector<const GameTools::Sprite2D*> others;
    for (const auto& other : game.GetCells())
        if (other.get() != &cell) others.push_back(other->selection);
    return PointInside(*cell.selection, others);
}

}  // namespace TreeTrunkSolving

bool SolveTreeTrunk(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace TreeTrunkSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    if (!game || !game->GetHostScene()) return false;
    // The close-up's script lets the chips turn.
    const SceneTools::ScenePlayer& scene = *game->GetHostScene();
    if (!input.FramesUntil([&] { return !scene.GetVar(Gameplay::kCanStartVariable).empty(); }, kSolverWaitFrames))
        return false;
    auto resting = [game] {
        for (const auto& cell : game->GetCells())
            if (cell->turning) return false;
        return true;
    };
    for (const auto& cell : game->GetCells()) {
        for (int32_t click = 0; click < kSides && cell->turnCount != 0; ++click) {
            if (!input.FramesUntil(resting, kSolverWaitFrames)) return false;
            if (game->IsCompleted()) return true;
            const int32_t before = cell->turnCount;
            if (cell->locked ||
                !ClickUntil(input, ChipPoint(*game, *cell), [&] { return cell->turnCount != before; }))
                return false;
        }
        if (cell->turnCount != 0) return false;
    }
    return input.FramesUntil(resting, kSolverWaitFrames) && AwaitCompletion(input, *game);
}

}  // namespace MiniGameTests
