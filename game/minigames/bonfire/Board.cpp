/*
 * Shows where a piece would lie on a square board and records which squares are taken. ShowPreview
 * builds nine quads for the piece's 3 x 3 mask, UpdateHover moves them with the cursor, and
 * TestFit marks the conflicts. Occupy and Free then change the occupancy. The hovered column and
 * row are the square under the middle of the mask; rows count from the top, while GUI y runs
 * upwards.
 */
#include "game/minigames/bonfire/Board.h"

#include "engine/core/Require.h"
#include "engine/core/math/Color.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/bonfire/Piece.h"
#include "gametools/Sprite2D.h"

#include <algorithm>
#include <cmath>

namespace TheGame {
namespace Bonfire {

namespace {

constexpr float kAnchorAlpha = 0.3f;
constexpr float kCoveredAlpha = 0.4f;

}  // namespace

Board::Board(GameTools::Sprite2D* cell) : placeholder(cell), cellSize(cell->GetControl()->GetSize()) {
    plain = Kestrix::Require<Kestrix::ShaderManager>(L"Bonfire::Board")
                .GetShader(Kestrix::ShaderDescriptor(), Kestrix::ShaderShared, true, true);
    // One sprite as large as the whole board, so a single hover flag answers for every square.
    area = std::make_unique<GameTools::Sprite2D>(Kestrix::Vector2(0.0f, 0.0f),
                                                 Kestrix::Vector2(cellSize.x * kSize, cellSize.y * kSize));
    area->SetParent(placeholder);
    // Without a size of its own, the anchor serves as the parent that moves all the preview quads
    // together.
    anchor = PlainQuad(Kestrix::Vector2(0.0f, 0.0f));
    anchor->SetParent(placeholder);
    anchor->SetAlpha(kAnchorAlpha);
}

Board::~Board() {
    // The quads go before the anchor they hang on, and all sprites before the shader some were
    // made with.
    previewCells.clear();
    anchor.reset();
    area.reset();
    // The manager may already be gone at shutdown, so it is fetched again and tested.
    if (Kestrix::ShaderManager* shaders = Kestrix::ShaderManager::Get()) shaders->ReleaseShader(plain);
}

std::unique_ptr<GameTools::Sprite2D> Board::PlainQuad(const Kestrix::Vector2& size) const {
    return std::make_unique<GameTools::Sprite2D>(Kestrix::Vector2(1.0f, 1.0f), plain, Kestrix::Vector2(0.0f, 0.0f),
                                                 size);
}

void Board::Colour(GameTools::Sprite2D& cell, bool red) const {
    // Yellow or red; the alpha is kept, so quads outside the mask stay invisible.
    cell.SetColor(Kestrix::Color(1.0f, red ? 0.0f : 1.0f, 0.0f, cell.GetColor().a));
}

bool Board::IsHovered() const { return area->GetControl()->hover; }

void Board::HideAnchor() { anchor->SetAlpha(0.0f); }

void Board::UpdateHover(const Kestrix::Vector2& cursor) {
    if (!previewed) return;
    anchor->SetAlpha(1.0f);
    const Kestrix::Vector2 origin = placeholder->GetControl()->GetAbsolutePosition();
    // The hover test takes the board's right and upper borders too; they
    // belong to the last column and the top row.
    const int32_t column = std::clamp(int32_t(std::trunc((cursor.x - origin.x) / cellSize.x)), 0, kSize - 1);
    const int32_t fromBottom = std::clamp(int32_t(std::trunc((cursor.y - origin.y) / cellSize.y)), 0, kSize - 1);
    const int32_t row = kSize - 1 - fromBottom;
    // ClearPreview sets both to -1, so the first hover of a new preview always gets past this.
    if (column == hoverColumn && row == hoverRow) return;
    // One square left and down, which puts the middle quad under the cursor.
    anchor->SetPosition(Kestrix::Vector2(float(column - 1) * cellSize.x, float(fromBottom - 1) * cellSize.y));
    hoverColumn = column;
    hoverRow = row;
    // TestFit only paints red, so the marks of the previous square are wiped first.
    for (const auto& cell : previewCells) Colour(*cell, false);
    TestFit();
}

void Board::TestFit() {
    fits = true;
    if (!previewed) return;
    const Mask& mask = previewed->GetMask();
    for (int32_t i = 0; i < 9; ++i) {
        if (!mask[size_t(i)]) continue;
        // Mask index 5 is column 2, row 1: the square to the right of the hovered one.
        const int32_t column = hoverColumn - 1 + i % 3;
        const int32_t row = hoverRow - 1 + i / 3;
        const bool off = column < 0 || column >= kSize || row < 0 || row >= kSize;
        // The bounds test must come first, as it guards the index.
        if (off || occupancy[size_t(row * kSize + column)] != 0) {
            // SetTarget names a piece without building quads, so there may be none to colour.
            if (size_t(i) < previewCells.size()) Colour(*previewCells[size_t(i)], true);
            fits = false;
        }
    }
}

void Board::ShowPreview(Piece* piece) {
    ClearPreview();
    const Mask& mask = piece->GetMask();
    for (int32_t i = 0; i < 9; ++i) {
        auto cell = PlainQuad(cellSize);
        cell->SetParent(anchor.get());
        // The mask's first row is its top, hence the flipped y: index 0 stands two squares up.
        cell->SetPosition(Kestrix::Vector2(cellSize.x * float(i % 3), cellSize.y * float(2 - i / 3)));
        cell->SetColor(Kestrix::Color(1.0f, 1.0f, 0.0f, mask[size_t(i)] ? kCoveredAlpha : 0.0f));
        previewCells.push_back(std::move(cell));
    }
    previewed = piece;
    // Stays false until a hover has tested a square.
    fits = false;
}

void Board::ClearPreview() {
    previewCells.clear();
    previewed = nullptr;
    fits = false;
    hoverColumn = -1;
    hoverRow = -1;
}

// Aims Occupy at a given square without a cursor, a preview or a fit test.
void Board::SetTarget(Piece* piece, int32_t column, int32_t row) {
    previewed = piece;
    hoverColumn = column;
    hoverRow = row;
}

void Board::Occupy() {
    if (!previewed) return;
    const Mask& mask = previewed->GetMask();
    for (int32_t i = 0; i < 9; ++i) {
        const int32_t column = hoverColumn - 1 + i % 3;
        const int32_t row = hoverRow - 1 + i / 3;
        if (!mask[size_t(i)] || column < 0 || column >= kSize || row < 0 || row >= kSize) continue;
        // Stored one higher than the type, because 0 means an empty square.
        occupancy[size_t(row * kSize + column)] = previewed->GetType() + 1;
    }
}

// Clears by type, so all squares holding that type are emptied together.
void Board::Free(int32_t type) {
    for (int32_t& cell : occupancy)
        if (cell == type + 1) cell = 0;
}

bool Board::IsFull() const {
    return std::all_of(occupancy.begin(), occupancy.end(), [](int32_t cell) { return cell != 0; });
}

Kestrix::Vector2 Board::CellCentre(int32_t column, int32_t row) const {
    // Row 0 is the top, so its centre lies kSize - 1 squares and a half above the board's lower
    // edge.
    return Kestrix::Vector2(float(column) * cellSize.x + cellSize.x / 2.0f,
                            float(kSize - 1 - row) * cellSize.y + cellSize.y / 2.0f) +
           placeholder->GetScreenPosition();
}

}  // namespace Bonfire
}  // namespace TheGame
