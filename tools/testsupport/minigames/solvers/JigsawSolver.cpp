// The jigsaw: once it has woken, a loose piece is picked up by a click on
// its picture, and put down by a click that lays it on its home, the pointer
// keeping the offset it took the piece with; the game completes itself once
// every piece has settled.

#include "engine/gui/GUIWindow.h"
#include "game/minigames/puzzleminigame/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversTwo.h"

#include <memory>
#include <optional>
#include <vector>

namespace MiniGameTests {

namespace JigsawSolving {

using Kestrix::Vector2;
using Gameplay = TheGame::PuzzleMiniGame::Gameplay;
using PuzzlePiece = TheGame::PuzzleMiniGame::PuzzlePiece;

bool Loose(const PuzzlePiece& piece) {
    return piece.state == TheGame::PuzzleMiniGame::Idle || piece.state == TheGame::PuzzleMiniGame::Returning;
}

// A point of the piece's picture where no piece above it is hit, so the
// click picks this one.
std::optional<Vector2> PickPoint(const Gameplay& game, const PuzzlePiece& piece) {
    return PointInside(*piece.sprite, {}, [&](const Vector2& p) {
        for (const auto& other : game.GetPieces())
            if (other.get() != &piece && !other->IsFixed() && other->GetDepth() > piece.GetDepth() &&
                TakesPointer(*other->sprite, p))
                return false;
        return true;
    });
}

}  // namespace JigsawSolving

bool SolveJigsaw(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace JigsawSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    // Dormant until its scene variable wakes it; awake, its pieces have popped up.
    if (!game || !input.FramesUntil([&] {
            for (const auto& piece : game->GetPieces())
                if (piece->state == TheGame::PuzzleMiniGame::New || piece->state == TheGame::PuzzleMiniGame::Popping)
                    return false;
            return true;
        }, kMotionFrames))
        return false;
    for (int attempt = 0; attempt < 4 * int(Gameplay::kPieceCount) && !game->IsCompleted(); ++attempt) {
        if (!input.FramesUntil([&] {
                for (const auto& piece : game->GetPieces())
                    if (piece->state == TheGame::PuzzleMiniGame::Returning) return false;
                return true;
            }, kMotionFrames))
            return false;
        if (!game->GetHeld()) {
            std::optional<Vector2> at;
            for (const auto& piece : game->GetPieces())
                if (Loose(*piece) && (at = PickPoint(*game, *piece))) break;
            if (!at) break;
            input.Click(*at);
        }
        const PuzzlePiece* held = game->GetHeld();
        if (!held) continue;
        // The pointer where it lays the piece's corner on its home.
        const Vector2 home = held->board->GetAbsolutePosition() + held->home + held->grabOffset;
        input.Click(WholePixel(home));
    }
    return input.FramesUntil([&] { return game->IsCompleted(); }, kMotionFrames) && !game->WasSkipped();
}

}  // namespace MiniGameTests
