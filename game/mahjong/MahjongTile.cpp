/*
 * Builds each tile as a group of sprites hung under one base sprite, and turns grid coordinates
 * into pixels and depth. Position, depth and alpha are changed on the base alone, while selection
 * and locks switch the visibility of single parts. A waiting-row tile has just a base and a face,
 * so the helpers that show or query the other parts accept a null sprite.
 */
#include "game/mahjong/MahjongTile.h"

#include "engine/gui/GUIWindow.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"

#include <string>

namespace TheGame {
namespace Mahjong {

using Kestrix::Vector2;

namespace {

const Vector2 kTileSize(64.0f, 128.0f);
const Vector2 kLockIconSize(32.0f, 32.0f);

std::unique_ptr<GameTools::Sprite2D> Picture(const GameTools::DataKeeper& keeper, const std::string& shader,
                                             const Vector2& position, const Vector2& size) {
    return std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), keeper.GetShader(shader), position, size);
}

// A sprite that has no window is left as it is, without parent or depth.
void Attach(GameTools::Sprite2D& sprite, GameTools::Sprite2D* parent, int32_t depth, bool visible) {
    Kestrix::GUIWindow* window = sprite.GetControl();
    if (!window) return;
    sprite.SetParent(parent);
    window->SetDepth(depth);
    window->visible = visible;
    window->UpdateVisibility();
}

void Show(GameTools::Sprite2D* sprite, bool visible) {
    Kestrix::GUIWindow* window = sprite ? sprite->GetControl() : nullptr;
    // Returning when the flag already matches keeps UpdateVisibility to real changes, so callers
    // may repeat the same request freely.
    if (!window || window->visible == visible) return;
    window->visible = visible;
    window->UpdateVisibility();
}

bool Shown(const GameTools::Sprite2D* sprite) { return sprite && sprite->GetControl() && sprite->GetControl()->visible; }

// The type must be a real face: -1 would ask for "mahjong/block-1".
std::string FaceShader(int32_t type) { return "mahjong/block" + std::to_string(type); }

}  // namespace

Vector2 BoardPosition(int32_t px, int32_t py, int32_t layer) {
    // Two units across are 56 pixels, less than the 64 of the picture, so side neighbours overlap
    // by 8. Each layer shifts its tiles by -8 and +9 to look raised. For example px 2, py 1, layer
    // 1 gives (53, 43).
    return Vector2(static_cast<float>(28 * px - 8 * layer + 5), static_cast<float>(34 * py + 9 * layer));
}

// The layer's 500 outweighs the column and row terms as long as these differ by less than 500
// across the board. For example px 2, py 1, layer 1 gives 16 - 15 + 500 + 220 = 721.
int32_t BoardDepth(int32_t px, int32_t py, int32_t layer) { return 8 * px - 15 * py + 500 * layer + 220; }

Tile::Tile(const TileData& data, GameTools::Sprite2D* layerSprite, const GameTools::DataKeeper& keeper,
           Depths depths)
    : TileData(data) {
    // A restored tile has its click mask, selection and lock icon one step lower than a tile from
    // the layout, which puts the mask and the icon level with the face at 2.
    const bool restored = depths == Depths::Restored;
    base = Picture(keeper, "mahjong/base", BoardPosition(px, py, layer), kTileSize);
    Attach(*base, layerSprite, BoardDepth(px, py, layer), true);
    lockedOverlay = Picture(keeper, "mahjong/locked", Vector2(0.0f, 0.0f), kTileSize);
    Attach(*lockedOverlay, base.get(), 1, false);
    clickMask = std::make_unique<GameTools::Sprite2D>(keeper.GetTexturePack("mahjong/layers"), "click_mask");
    clickMask->SetPosition(Vector2(0.0f, 0.0f));
    Attach(*clickMask, base.get(), restored ? 2 : 3, true);
    selection = Picture(keeper, "mahjong/selection", Vector2(-4.0f, 2.0f), kTileSize);
    Attach(*selection, base.get(), restored ? 3 : 4, false);
    shadow = Picture(keeper, "mahjong/shadow", Vector2(10.0f, -3.0f), kTileSize);
    Attach(*shadow, base.get(), -1, true);
    face = Picture(keeper, FaceShader(type), Vector2(0.0f, 8.0f), kTileSize);
    Attach(*face, base.get(), 2, true);
    lockIcon = Picture(keeper, "mahjong/lock", Vector2(24.0f, 42.0f), kLockIconSize);
    Attach(*lockIcon, base.get(), restored ? 2 : 3, false);
    // Keeps the place the tile was built at; SetPosition does not change it.
    startPosition = base->GetPosition();
}

// The grid fields keep their default 0, since the place comes from the caller in pixels.
Tile::Tile(int32_t faceType, GameTools::Sprite2D* parentSprite, const GameTools::DataKeeper& keeper,
           const Vector2& position, int32_t depth) {
    type = faceType;
    previousType = faceType;
    base = Picture(keeper, "mahjong/base", position, kTileSize);
    Attach(*base, parentSprite, depth, true);
    face = Picture(keeper, FaceShader(type), Vector2(0.0f, 8.0f), kTileSize);
    Attach(*face, base.get(), 2, true);
    startPosition = position;
}

// Defined here because the header only forward-declares Sprite2D, and unique_ptr needs the full
// type to delete it.
Tile::~Tile() = default;

void Tile::SetPosition(const Vector2& position) { base->SetPosition(position); }

Vector2 Tile::GetPosition() const { return base->GetPosition(); }

void Tile::SetDepth(int32_t depth) {
    if (Kestrix::GUIWindow* window = base->GetControl()) window->SetDepth(depth);
}

void Tile::SetAlpha(float alpha) { base->SetAlpha(alpha); }

void Tile::SetSelected(bool value) {
    // The flag is stored even when the tile has no selection sprite, so it can differ from
    // IsSelectionVisible.
    selected = value;
    Show(selection.get(), value);
}

void Tile::ShowLock(bool overlay, bool icon) {
    Show(lockedOverlay.get(), overlay);
    Show(lockIcon.get(), icon);
}

// Hover is read from the mask's window, so a tile without a mask never counts as hovered.
bool Tile::IsHovered() const { return clickMask && clickMask->GetControl() && clickMask->GetControl()->hover; }

bool Tile::IsLockIconVisible() const { return Shown(lockIcon.get()); }

bool Tile::IsOverlayVisible() const { return Shown(lockedOverlay.get()); }

bool Tile::IsSelectionVisible() const { return Shown(selection.get()); }

Layer::Layer() : sprite(std::make_unique<GameTools::Sprite2D>(Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f))) {}

Layer::~Layer() = default;

}  // namespace Mahjong
}  // namespace TheGame
