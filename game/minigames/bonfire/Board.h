#pragma once
// The 5 x 5 board: which piece lies on each cell, the 3 x 3 preview that
// follows the cursor under a held piece, and the fit test behind it.

#include "engine/core/math/Vector2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace GameTools {
class Sprite2D;
}
namespace Kestrix {
class Shader;
}

namespace TheGame {
namespace Bonfire {

class Piece;

class Board {
public:
    static constexpr int32_t kSize = 5;
    static constexpr int32_t kCells = kSize * kSize;

    // Under the scene's placeholder, the board's lower-left cell.
    explicit Board(GameTools::Sprite2D* placeholder);
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Follows the cursor over the board while a preview is shown.
    void UpdateHover(const Kestrix::Vector2& cursor);
    void TestFit();
    void ShowPreview(Piece* piece);
    void ClearPreview();
    // Writes the previewed piece into the cells its mask covers round the hover cell.
    void Occupy();
    // What Occupy writes for `piece` centred on (column, row).
    void SetTarget(Piece* piece, int32_t column, int32_t row);
    // Frees every cell holding the piece of `type`.
    void Free(int32_t type);
    bool IsFull() const;
    bool IsHovered() const;
    // The centre of a cell in GUI space, rows counted from the top.
    Kestrix::Vector2 CellCentre(int32_t column, int32_t row) const;
    void HideAnchor();
    void Clear() { occupancy.fill(0); }

    const Kestrix::Vector2& GetCellSize() const { return cellSize; }
    int32_t GetHoverColumn() const { return hoverColumn; }
    int32_t GetHoverRow() const { return hoverRow; }
    bool Fits() const { return fits; }
    const Piece* GetPreviewed() const { return previewed; }
    const std::vector<std::unique_ptr<GameTools::Sprite2D>>& GetPreviewCells() const { return previewCells; }
    GameTools::Sprite2D* GetAnchor() const { return anchor.get(); }

    std::array<int32_t, kCells> occupancy{};

private:
    std::unique_ptr<GameTools::Sprite2D> PlainQuad(const Kestrix::Vector2& size) const;
    void Colour(GameTools::Sprite2D& cell, bool red) const;

    GameTools::Sprite2D* placeholder = nullptr;
    Kestrix::Vector2 cellSize;
    // Borrowed from the shader manager, released last.
    Kestrix::Shader* plain = nullptr;
    std::unique_ptr<GameTools::Sprite2D> area;
    std::unique_ptr<GameTools::Sprite2D> anchor;
    Piece* previewed = nullptr;
    std::vector<std::unique_ptr<GameTools::Sprite2D>> previewCells;
    int32_t hoverColumn = -1;
    int32_t hoverRow = -1;
    bool fits = false;
};

}  // namespace Bonfire
}  // namespace TheGame
