#pragma once
// The board's rules on plain tile fields: which tiles block which, and the
// re-deal that gives the faces on the board new places so that the board can
// be cleared by removing free pairs.

#include "game/mahjong/MahjongTile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace TheGame {
namespace Mahjong {

constexpr int32_t kFaceCount = 20;
constexpr int32_t kMaxDealAttempts = 1000;

inline TileData& DataOf(TileData& tile) { return tile; }
inline TileData& DataOf(const std::unique_ptr<Tile>& tile) { return *tile; }

// Neighbours count within a layer; covering looks only at the layer right
// above. With `unassignedOnly` only tiles without a face (-1) block.
template <class Layers>
void ComputeBlocking(Layers& layers, bool unassignedOnly) {
    for (size_t g = 0; g < layers.size(); ++g) {
        for (auto& entry : layers[g]) {
            TileData& t = DataOf(entry);
            t.leftNeighbour = t.rightNeighbour = t.covered = false;
            for (auto& other : layers[g]) {
                const TileData& u = DataOf(other);
                if (&u == &t || (unassignedOnly && u.type != -1) || std::abs(u.py - t.py) > 1) continue;
                if (u.px == t.px - 2) t.leftNeighbour = true;
                if (u.px == t.px + 2) t.rightNeighbour = true;
            }
            if (g + 1 >= layers.size()) continue;
            for (auto& other : layers[g + 1]) {
                const TileData& u = DataOf(other);
                if (unassignedOnly && u.type != -1) continue;
                if (std::abs(u.px - t.px) <= 1 && std::abs(u.py - t.py) <= 1) t.covered = true;
            }
        }
    }
}

struct Place {
    int32_t layer = 0;
    int32_t px = 0;
    int32_t py = 0;
};

struct DealResult {
    bool dealt = false;
    int32_t attempts = 0;
    // For every tile in board order (layers in order, each in list order)
    // the place it moves to; its face stays.
    std::vector<Place> places;
    // The pairs of places in the order the deal gave them out: removing them
    // in this order clears the board.
    std::vector<std::pair<Place, Place>> order;
};

// Draws from the engine's shared generator. Fails (dealt false) when no
// attempt within the cap succeeds, as for a board whose last tiles are
// stacked or a face without its partner.
DealResult Deal(std::vector<std::vector<TileData>> layers);

}  // namespace Mahjong
}  // namespace TheGame
