// The bonfire: every piece lying wrong goes back off the board, then each
// piece is lifted, turned on the rotate button until it lies as the
// game's solution has it, and dropped on its solution cell.

#include "engine/gui/GUIWindow.h"
#include "game/minigames/bonfire/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversOne.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace MiniGameTests {

namespace BonfireSolving {

using Board = TheGame::Bonfire::Board;
using Gameplay = TheGame::Bonfire::Gameplay;
using Piece = TheGame::Bonfire::Piece;
namespace Bonfire = TheGame::Bonfire;

constexpr int kFadeLimit = 300;

// The board cells (row * 5 + column) the piece covers in the solution.
std::set<int32_t> SolutionCells(int32_t type) {
    std::set<int32_t> cells;
    const auto& centre = Gameplay::kSolutionCells[size_t(type)];
    const Bonfire::Mask& mask = Piece::kMasks[size_t(type)];
    for (int32_t i = 0; i < 9; ++i)
        if (mask[size_t(i)]) cells.insert((centre.second - 1 + i / 3) * Board::kSize + centre.first - 1 + i % 3);
    return cells;
}

std::set<int32_t> CellsOf(const Board& board, int32_t type) {
    std::set<int32_t> cells;
    for (int32_t i = 0; i < Board::kCells; ++i)
        if (board.occupancy[size_t(i)] == type + 1) cells.insert(i);
    return cells;
}

class BonfirePlayer {
public:
    BonfirePlayer(PuzzleInput& input, Gameplay& game) : input(input), game(game), board(game.GetBoard()) {}

    bool Play() {
        auto settled = [&] {
            if (game.IsCompleted()) return true;
            for (int32_t type = 0; type < Bonfire::kPieceCount; ++type)
                if (game.GetPiece(type).GetFade() != 0) return false;
            return true;
        };
        if (!input.FramesUntil(settled, kFadeLimit)) return false;
        if (game.IsFinished()) return input.FramesUntil([&] { return game.IsCompleted(); }, kFadeLimit);
        if (const Piece* held = game.GetHeld())
            if (!PutBack(held->GetType())) return false;
        for (int32_t type = 0; type < Bonfire::kPieceCount; ++type) {
            const std::set<int32_t> cells = CellsOf(board, type);
            if (cells.empty() || cells == SolutionCells(type)) continue;
            if (!LiftFromBoard(type) || !PutBack(type)) return false;
        }
        for (int32_t type = 0; type < Bonfire::kPieceCount; ++type) {
            if (CellsOf(board, type) == SolutionCells(type)) continue;
            if (!Lay(type)) return false;
        }
        input.FramesUntil([&] { return game.IsCompleted(); }, kFadeLimit);
        return game.IsCompleted();
    }

private:
    // A point of the board off every cell, or not on the board at all.
    bool OnBoard(const Kestrix::Vector2& at) const {
        const Kestrix::Vector2 half = board.GetCellSize() * 0.5f;
        const Kestrix::Vector2 low = board.CellCentre(0, Board::kSize - 1) - half;
        const Kestrix::Vector2 high = board.CellCentre(Board::kSize - 1, 0) + half;
        return low.x <= at.x && at.x <= high.x && low.y <= at.y && at.y <= high.y;
    }
    static const GameTools::Sprite2D* ShownLook(const Piece& piece) { return piece.GetLookSprite(piece.GetLook()); }
    std::vector<const GameTools::Sprite2D*> ButtonLooks() const {
        std::vector<const GameTools::Sprite2D*> looks;
        for (int32_t n = 0; n < 3; ++n) looks.push_back(game.GetRotateButton().GetLook(n));
        return looks;
    }

    bool LiftFromBoard(int32_t type) {
        const Piece& piece = game.GetPiece(type);
        if (piece.GetHitCells().empty()) return false;
        std::optional<Kestrix::Vector2> at = PointInside(*piece.GetHitCells().front());
        if (!at) return false;
        input.Click(*at);
        return game.GetHeld() == &piece;
    }

    // The held piece dropped where it rests off the board.
    bool PutBack(int32_t type) {
        // Its resting look is hidden while it is held: the drop is a click
        // in that look's place, off the board and the rotate button.
        const Kestrix::GUIWindow* rest = game.GetPiece(type).GetLookSprite(Bonfire::LookRest)->GetControl();
        const std::vector<const GameTools::Sprite2D*> button = ButtonLooks();
        const Kestrix::Vector2 low = rest->GetAbsolutePosition();
        auto free = [&](const Kestrix::Vector2& p) {
            return !OnBoard(p) && std::none_of(button.begin(), button.end(),
                                               [&](const GameTools::Sprite2D* look) { return TakesPointer(*look, p); });
        };
        const std::optional<Kestrix::Vector2> at = FindPoint(low, low + rest->GetSize(), free);
        if (!at) return false;
        input.Click(*at);
        return !game.GetHeld();
    }

    bool Lay(int32_t type) {
        const Piece& piece = game.GetPiece(type);
        // A piece is hovered by the look it shows: its hover look where the
        // pointer was left over it.
        std::vector<const GameTools::Sprite2D*> others;
        for (int32_t other = 0; other < Bonfire::kPieceCount; ++other)
            if (other != type) others.push_back(ShownLook(game.GetPiece(other)));
        const std::optional<Kestrix::Vector2> rest = PointInside(*ShownLook(piece), others);
        if (!rest) return false;
        input.Click(*rest);
        if (game.GetHeld() != &piece) return false;
        const std::optional<Kestrix::Vector2> turn = PointInside(
            *game.GetRotateButton().GetLook(0), {}, [&](const Kestrix::Vector2& p) { return !OnBoard(p); });
        for (int turns = 0; turns < 4 && piece.GetMask() != Piece::kMasks[size_t(type)]; ++turns) {
            if (!turn) return false;
            input.Click(*turn);
        }
        if (piece.GetMask() != Piece::kMasks[size_t(type)]) return false;
        const auto& cell = Gameplay::kSolutionCells[size_t(type)];
        const Kestrix::Vector2 centre = board.CellCentre(cell.first, cell.second);
        input.Click(WholePixel(centre));
        return !game.GetHeld() && CellsOf(board, type) == SolutionCells(type);
    }

    PuzzleInput& input;
    Gameplay& game;
    const Board& board;
};

}  // namespace BonfireSolving

bool SolveBonfire(PuzzleInput& input, QuestEngine::MiniGameBase& base) {
    using namespace BonfireSolving;
    auto* game = dynamic_cast<Gameplay*>(&base);
    return game && BonfirePlayer(input, *game).Play();
}

}  // namespace MiniGameTests
