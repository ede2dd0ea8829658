/*
 * Runs the puzzle frame by frame: finds the piece under the cursor, carries and turns it, lays it
 * where the board says it fits, and plays the closing once the board is full or the game is
 * skipped. The board keeps which cells are taken while each piece keeps its look, mask and fade;
 * the two must change together, or Accept refuses what Capture saved. Once finished is set,
 * Refresh stops reading input and drives the fades, laying the solution in between if the board
 * has gaps.
 */
#include "game/minigames/bonfire/Gameplay.h"

#include "engine/core/FileFields.h"
#include "game/minigames/common/RequiredLayer.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"

namespace TheGame {
namespace Bonfire {

// Indexed by piece type, and right only for the unturned masks of Piece::kMasks, since Solve lays
// each piece without turning it.
const std::array<std::pair<int32_t, int32_t>, kPieceCount> Gameplay::kSolutionCells = {{
#include "game/minigames/bonfire/SolutionCells.inc"
}};

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context)
    : RecordedGame(context),
      placeholder(MiniGameCommon::RequireLayerSprite(hostScene, name, "cell_placeholder")),
      board(placeholder),
      button(hostScene, name) {
    CreatePieces();
}

Gameplay::~Gameplay() = default;

// held and hovered point into pieces, so they are cleared before the pieces go. A new piece also
// sets its held look back to depth 500, which tells StartClosingFade that its closing has yet to
// start.
void Gameplay::CreatePieces() {
    held = hovered = nullptr;
    for (auto& piece : pieces) piece.reset();
    for (int32_t type = 0; type < kPieceCount; ++type) {
        pieces[size_t(type)] = std::make_unique<Piece>(type, hostScene, name, board.GetCellSize());
        pieces[size_t(type)]->SetFade(1);
    }
}

// A blocked frame halts the fades too. Hover, carried piece and hover cell are brought up to the
// cursor before HandleInput, so that a click acts on this frame's state.
void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    if (inputBlocked) return;
    const float dt = input.timeStep;
    if (!finished) {
        const Kestrix::Vector2& cursor = input.cursor;
        UpdateHover();
        if (held) held->MoveTo(cursor);
        if (board.IsHovered())
            board.UpdateHover(cursor);
        else
            board.HideAnchor();
        HandleInput(input);
        button.Update(input.leftDown);
    }
    bool fading = false;
    // UpdateFade stands left of the ||, or the short circuit would skip the remaining pieces as
    // soon as one was still fading.
    for (auto& piece : pieces) fading = piece->UpdateFade(dt) || fading;
    if (!finished || fading) return;
    // A skip gets here with gaps on the board, after the old pieces have faded out. Solve fills
    // it, so the next frame passes this by.
    if (!board.IsFull()) Solve();
    fading = false;
    for (auto& piece : pieces) {
        // Does nothing for a piece already closing. After a won game the fades therefore read 0
        // and completion goes out in this same frame; after Solve they read 1 and it waits.
        piece->StartClosingFade();
        fading = fading || piece->GetFade() != 0;
    }
    if (!fading) QuestEngine::MiniGameBase::Complete(closingSkipped);
}

void Gameplay::UpdateHover() {
    if (held) return;
    if (hovered) {
        if (hovered->IsUnderCursor()) return;
        if (hovered->GetLook() == LookRestHover) hovered->SetLook(LookRest);
        if (hovered->GetLook() == LookBoardHover) hovered->SetLook(LookBoard);
        hovered = nullptr;
    }
    for (auto& piece : pieces) {
        const int32_t look = piece->GetLook();
        if (piece->IsUnderCursor()) {
            if (look != LookRest && look != LookBoard) continue;
            piece->SetLook(look == LookRest ? LookRestHover : LookBoardHover);
            hovered = piece.get();
            return;
        }
        // Accept can restore a hover look while hovered is null, so such looks are dropped here
        // too.
        if (look == LookRestHover) piece->SetLook(LookRest);
        if (look == LookBoardHover) piece->SetLook(LookBoard);
    }
}

void Gameplay::HandleInput(const Kestrix::FrameInput& input) {
    const Kestrix::Vector2& cursor = input.cursor;
    const bool left = input.leftPressed;
    if (held && ((left && button.IsHovered()) || input.rightPressed)) {
        held->Rotate();
        board.ShowPreview(held);
        sounds->Play(kRotateSound);
    }
    if (!left) return;
    if (!held) {
        if (!hovered) return;
        held = hovered;
        held->ShowHeldLook();
        held->MoveTo(cursor);
        board.ShowPreview(held);
        // The old cells are freed on lifting, so the piece can be laid across them again.
        board.Free(held->GetType());
        hovered = nullptr;
        sounds->Play(kPickupSound);
        return;
    }
    if (!board.IsHovered()) {
        // The click has already turned the piece above; without this return it would also send it
        // back to rest.
        if (button.IsHovered()) return;
        board.ClearPreview();
        // Mask and angle are kept, so the piece is still turned when it is lifted again.
        held->ShowRestingLook();
        held = hovered = nullptr;
        sounds->Play(kDropSound);
        return;
    }
    if (!board.Fits()) {
        sounds->Play(kFailSound);
        return;
    }
    // Occupy writes the previewed piece, so it has to run before ClearPreview.
    board.Occupy();
    held->PlaceAt(board.CellCentre(board.GetHoverColumn(), board.GetHoverRow()));
    held = nullptr;
    board.ClearPreview();
    sounds->Play(kDropSound);
    if (board.IsFull()) Complete(false);
}

// Reset comes first because the solution needs unturned masks and an empty board. It leaves
// finished set, so Refresh goes on with the closing.
void Gameplay::Solve() {
    Reset();
    for (int32_t type = 0; type < kPieceCount; ++type) {
        Piece* piece = pieces[size_t(type)].get();
        const auto& cell = kSolutionCells[size_t(type)];
        board.SetTarget(piece, cell.first, cell.second);
        board.Occupy();
        piece->PlaceAt(board.CellCentre(cell.first, cell.second));
    }
}

void Gameplay::Complete(bool skippedByPlayer) {
    for (auto& piece : pieces) {
        if (skippedByPlayer)
            piece->SetFade(-1);
        else
            piece->StartClosingOverShown();
    }
    finished = true;
    closingSkipped = skippedByPlayer;
}

void Gameplay::Reset() {
    board.ClearPreview();
    board.Clear();
    CreatePieces();
}

bool SavedRecord::Sync(Kestrix::FieldArchive& archive) {
    for (int32_t& cell : occupancy) archive.Field(cell);
    for (PieceRecord& piece : pieces) {
        archive.Field(piece.look);
        for (int32_t& cell : piece.mask) archive.Field(cell);
        archive.Field(piece.position);
        archive.Field(piece.angle);
        archive.Field(piece.hitArea);
    }
    archive.Field(finished);
    archive.Field(closingSkipped);
    return true;
}

SavedRecord Gameplay::Capture() const {
    SavedRecord saved;
    saved.occupancy = board.occupancy;
    for (size_t type = 0; type < saved.pieces.size(); ++type) saved.pieces[type] = pieces[type]->Record();
    saved.finished = finished;
    saved.closingSkipped = closingSkipped;
    return saved;
}

// Checks the whole record before changing anything, so a refused one leaves the game as it was.
bool Gameplay::Accept(const SavedRecord& saved) {
    std::array<int32_t, kPieceCount + 1> cellsOf{};
    for (int32_t cell : saved.occupancy) {
        if (cell < 0 || cell > kPieceCount) return false;
        ++cellsOf[size_t(cell)];
    }
    for (int32_t type = 0; type < kPieceCount; ++type) {
        const PieceRecord& record = saved.pieces[size_t(type)];
        if (record.look < 0 || record.look >= kLookCount) return false;
        for (int32_t cell : record.mask)
            if (cell != 0 && cell != 1) return false;
        // Turning moves the cells but keeps their number, so a mask saved in any of its four turns
        // passes.
        const int32_t count = Piece::CellCount(Piece::kMasks[size_t(type)]);
        if (Piece::CellCount(record.mask) != count) return false;
        // A piece shown on the board holds its cells there; any other holds
        // none, but for a closing game's pieces, whose closing look is
        // written as the resting one.
        const int32_t cells = cellsOf[size_t(type + 1)];
        // For the four-cell "t", look 3 needs four cells holding 2 and look 0 needs none; in a
        // finished game look 0 may go with none or with four.
        const bool onBoard = record.look >= LookBoard && record.look <= LookHeld;
        const bool closing = saved.finished && record.look == LookRest;
        if (cells != (onBoard ? count : 0) && !(closing && cells == count)) return false;
    }
    board.ClearPreview();
    board.occupancy = saved.occupancy;
    held = hovered = nullptr;
    for (int32_t type = 0; type < kPieceCount; ++type) pieces[size_t(type)]->Restore(saved.pieces[size_t(type)]);
    finished = saved.finished;
    closingSkipped = saved.closingSkipped;
    // The closing starts again from its fade-out, whatever point it had reached when saved.
    if (finished)
        for (auto& piece : pieces) piece->SetFade(-1);
    return true;
}

}  // namespace Bonfire
}  // namespace TheGame
