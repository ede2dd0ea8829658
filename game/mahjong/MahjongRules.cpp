/*
 * Finds a new arrangement of the tiles that can be cleared, by playing the board through in
 * advance. Deal counts the pairs of each face and repeats Attempt, which blanks all faces and
 * gives them out again to free tiles, pair by pair. The faces so placed are then turned into a
 * place for each original tile, so the caller moves tiles and does not repaint them.
 */
#include "game/mahjong/MahjongRules.h"

#include "engine/core/math/Random.h"

#include <array>

namespace TheGame {
namespace Mahjong {

namespace {

using Counts = std::array<int32_t, kFaceCount>;

Place PlaceOf(const TileData& tile) { return Place{tile.layer, tile.px, tile.py}; }

// One attempt: pairs of free unassigned tiles get a face each, the faces
// picked at random among those with pairs left, until every tile has one.
bool Attempt(std::vector<std::vector<TileData>>& layers, const Counts& pairs,
             std::vector<std::pair<Place, Place>>& order) {
    Counts remaining = pairs;
    order.clear();
    for (auto& layer : layers)
        for (TileData& tile : layer) tile.type = -1;
    ComputeBlocking(layers, true);
    std::vector<TileData*> freeTiles;
    for (;;) {
        int32_t left = 0;
        for (int32_t count : remaining) left += count;
        // Tiles are still without a face here, so running out of pairs means some face was odd in
        // number and lost a tile to the halving. Otherwise the draw below would never end.
        if (left == 0) return false;
        int32_t type = 0;
        do {
            type = Kestrix::RandomInt(kFaceCount);
        } while (remaining[type] == 0);
        freeTiles.clear();
        size_t others = 0;
        for (size_t g = layers.size(); g-- > 0;) {
            for (TileData& tile : layers[g]) {
                if (tile.type != -1) continue;
                if (tile.IsFree())
                    freeTiles.push_back(&tile);
                else
                    ++others;
            }
        }
        const int32_t free = static_cast<int32_t>(freeTiles.size());
        if (free < 2) return false;
        const int32_t first = Kestrix::RandomInt(free);
        int32_t second = first;
        while (second == first) second = Kestrix::RandomInt(free);
        freeTiles[first]->type = type;
        freeTiles[second]->type = type;
        order.emplace_back(PlaceOf(*freeTiles[first]), PlaceOf(*freeTiles[second]));
        // Now counts all tiles still without a face: 6 covered and 4 free give 6 + 2 = 8.
        others += freeTiles.size() - 2;
        --remaining[type];
        ComputeBlocking(layers, true);
        if (others == 0) return true;
    }
}

}  // namespace

DealResult Deal(std::vector<std::vector<TileData>> layers) {
    DealResult result;
    Counts pairs{};
    size_t tiles = 0;
    for (auto& layer : layers) {
        for (TileData& tile : layer) {
            ++pairs[tile.type];
            tile.previousType = tile.type;
            ++tiles;
        }
    }
    for (int32_t& count : pairs) count /= 2;
    // Attempt would report failure for an empty board, so it is settled here.
    if (tiles == 0) {
        result.dealt = true;
        return result;
    }
    while (!result.dealt && result.attempts < kMaxDealAttempts) {
        ++result.attempts;
        result.dealt = Attempt(layers, pairs, result.order);
    }
    if (!result.dealt) {
        result.order.clear();
        return result;
    }
    // The places each face was given, in board order; the tiles of that face
    // take them in board order too.
    std::array<std::vector<Place>, kFaceCount> reserved;
    for (auto& layer : layers)
        for (const TileData& tile : layer) reserved[tile.type].push_back(PlaceOf(tile));
    std::array<size_t, kFaceCount> taken{};
    // Faces 3, 5, 5, 3 dealt as 5, 3, 3, 5 give the places of tiles 1, 0, 3, 2.
    for (auto& layer : layers)
        for (const TileData& tile : layer) result.places.push_back(reserved[tile.previousType][taken[tile.previousType]++]);
    return result;
}

}  // namespace Mahjong
}  // namespace TheGame
