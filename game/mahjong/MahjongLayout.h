#pragma once
// The board layout file: the root's "layers", per layer an element
// "layer_<g>" with "blocks", per block an element "block_<k>" with
// "position" (two integers in half-tile units) and "type" (the face).

#include "game/mahjong/MahjongTile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TheGame {
namespace Mahjong {

constexpr int32_t kMaxLayers = 16;
constexpr int32_t kMaxTiles = 288;
constexpr int32_t kMaxOffset = 64;

// The tiles of each layer in block order. A layout the board cannot be
// built from (unreadable, an element missing for an announced count, a face
// outside 0..19 or odd in number, a position beyond 64 units, more than 288
// tiles or 16 layers) ends the game through the log's abort naming the file.
std::vector<std::vector<TileData>> ReadLayout(const std::string& path);

}  // namespace Mahjong
}  // namespace TheGame
