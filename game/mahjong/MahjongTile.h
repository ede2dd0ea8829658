#pragma once
// One tile of the mahjong board and one layer of tiles. The board's rules
// (which tile blocks which, the re-deal) work on the tile's plain fields,
// TileData, so that they run the same on the live board and on a copy.

#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {
namespace Mahjong {

struct TileData {
    // The face 0..19; -1 while a re-deal gives out faces.
    int32_t type = 0;
    int32_t previousType = 0;
    // Half-tile units: a tile covers two across and two down.
    int32_t px = 0;
    int32_t py = 0;
    int32_t layer = 0;
    int32_t blockIndex = 0;
    bool leftNeighbour = false;
    bool rightNeighbour = false;
    bool covered = false;

    bool IsFree() const { return !covered && !(leftNeighbour && rightNeighbour); }
};

// Where a tile of layer g at (px, py) stands under its layer's sprite, and
// how deep: lower rows and higher layers come to the front.
Kestrix::Vector2 BoardPosition(int32_t px, int32_t py, int32_t layer);
int32_t BoardDepth(int32_t px, int32_t py, int32_t layer);

class Tile : public TileData {
public:
    // Depths of the parts for a tile from the layout and one rebuilt from a
    // saved state.
    enum class Depths { Layout, Restored };

    // The seven sprites under `layerSprite`, at the tile's board position.
    Tile(const TileData& data, GameTools::Sprite2D* layerSprite, const GameTools::DataKeeper& keeper, Depths depths);
    // A tile of the waiting row: base and face only.
    Tile(int32_t type, GameTools::Sprite2D* parentSprite, const GameTools::DataKeeper& keeper,
         const Kestrix::Vector2& position, int32_t depth);
    ~Tile();
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    void SetPosition(const Kestrix::Vector2& position);
    Kestrix::Vector2 GetPosition() const;
    void SetDepth(int32_t depth);
    void SetAlpha(float alpha);
    void SetSelected(bool value);
    void ShowLock(bool overlay, bool icon);
    bool IsHovered() const;
    bool IsLockIconVisible() const;
    bool IsOverlayVisible() const;
    bool IsSelectionVisible() const;

    GameTools::Sprite2D* GetBase() const { return base.get(); }
    GameTools::Sprite2D* GetClickMask() const { return clickMask.get(); }

    bool selected = false;
    Kestrix::Vector2 startPosition;

private:
    // The base first: the others are its children and go before it.
    std::unique_ptr<GameTools::Sprite2D> base;
    std::unique_ptr<GameTools::Sprite2D> lockedOverlay;
    std::unique_ptr<GameTools::Sprite2D> selection;
    std::unique_ptr<GameTools::Sprite2D> clickMask;
    std::unique_ptr<GameTools::Sprite2D> shadow;
    std::unique_ptr<GameTools::Sprite2D> face;
    std::unique_ptr<GameTools::Sprite2D> lockIcon;
};

struct Layer {
    Layer();
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Empty, at (0, 0): the parent of the layer's tiles.
    std::unique_ptr<GameTools::Sprite2D> sprite;
    std::vector<std::unique_ptr<Tile>> tiles;
};

}  // namespace Mahjong
}  // namespace TheGame
