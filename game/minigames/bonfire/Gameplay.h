#pragma once
// The bonfire: six flat pieces to be laid on a 5 x 5 board so that they
// cover it. A piece is lifted and dropped with the left button and turned
// with the right one or the rotate button; a drop is taken only where every
// covered cell lies free on the board. A full board, or a skip that lays
// the stored solution, closes with every piece's closing look fading in.

#include "game/minigames/bonfire/Board.h"
#include "game/minigames/bonfire/Piece.h"
#include "game/minigames/bonfire/RotateButton.h"
#include "game/minigames/common/MiniGameBase.h"

#include <array>
#include <memory>
#include <utility>

namespace TheGame {
namespace Bonfire {

// The board's saved fields, in the order of its stream.
struct SavedRecord {
    // The piece (1..7) on each cell, 0 for none.
    std::array<int32_t, Board::kCells> occupancy{};
    std::array<PieceRecord, kPieceCount> pieces{};
    bool finished = false;
    bool closingSkipped = false;

    bool Sync(Kestrix::FieldArchive& archive);
};

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    // The board cell (column, row from the top) each piece's centre takes in the solution.
    static const std::array<std::pair<int32_t, int32_t>, kPieceCount> kSolutionCells;
    static constexpr const char* kRotateSound = "sounds/scenes/qk_jungle_minigame/rotate";
    static constexpr const char* kPickupSound = "sounds/scenes/qk_jungle_minigame/pickup";
    static constexpr const char* kDropSound = "sounds/scenes/qk_jungle_minigame/drop";
    static constexpr const char* kFailSound = "sounds/scenes/qk_jungle_minigame/fail";

    // Aborts naming the first layer the scene lacks.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // Starts the closing; the quest engine hears of it when the fades end.
    void Complete(bool skipped) override;
    // Every piece back off the board, fading in anew.
    void Reset() override;
    SavedRecord Capture() const override;
    // Looks 0..6, masks of 0 and 1 with the piece's cell count, and the
    // board holding exactly the cells of the pieces lying on it.
    bool Accept(const SavedRecord& saved) override;

    const Board& GetBoard() const { return board; }
    const Piece& GetPiece(int32_t type) const { return *pieces[size_t(type)]; }
    const Piece* GetHeld() const { return held; }
    const Piece* GetHovered() const { return hovered; }
    const RotateButton& GetRotateButton() const { return button; }
    bool IsFinished() const { return finished; }

private:
    void CreatePieces();
    void UpdateHover();
    void HandleInput(const Kestrix::FrameInput& input);
    void Solve();

    GameTools::Sprite2D* placeholder = nullptr;
    Board board;
    RotateButton button;
    std::array<std::unique_ptr<Piece>, kPieceCount> pieces;
    Piece* held = nullptr;
    Piece* hovered = nullptr;
    bool finished = false;
    // The game's own record of how it closes, saved with the board.
    bool closingSkipped = false;
};

}  // namespace Bonfire
}  // namespace TheGame
