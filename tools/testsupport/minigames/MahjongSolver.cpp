#include "tools/testsupport/minigames/MahjongSolver.h"

#include "game/mahjong/MahjongGameplay.h"
#include "game/mahjong/MahjongRules.h"
#include "gametools/Sprite2D.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"
#include "tools/testsupport/minigames/solvers/SolversTwo.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace MiniGameTests {

namespace MahjongSolving {

using Kestrix::Vector2;
using Gameplay = TheGame::Mahjong::Gameplay;
using Tile = TheGame::Mahjong::Tile;
using TileData = TheGame::Mahjong::TileData;

// Positions searched before the search settles for the first free pair.
constexpr size_t kSearchLimit = 200000;

using Board = std::vector<std::vector<TileData>>;
// A tile's place: layer, then index in its layer.
using Spot = std::pair<size_t, size_t>;
using Pair = std::pair<Spot, Spot>;

Board CopyBoard(const Gameplay& game) {
    Board board;
    for (const auto& layer : game.GetLayers()) {
        board.emplace_back();
        for (const auto& tile : layer->tiles) board.back().push_back(*tile);
    }
    return board;
}

// Depth-first over the removals of free pairs, higher layers first, boards
// once found dead not tried again.
class PairSearch {
public:
    explicit PairSearch(Board start) : board(std::move(start)) {
        for (const auto& layer : board) removed.emplace_back(layer.size(), false);
    }

    // The pairs in an order that clears the board; when the search found
    // none, the first free pair alone, to be searched again after it.
    std::vector<Pair> Order() {
        std::vector<Pair> order;
        if (Clear(order)) return order;
        std::vector<Pair> pairs = FreePairs();
        if (pairs.size() > 1) pairs.resize(1);
        return pairs;
    }

private:
    bool Exhausted() const { return visited >= kSearchLimit; }

    std::vector<Pair> FreePairs() {
        Board left(board.size());
        std::vector<std::vector<size_t>> index(board.size());
        for (size_t g = 0; g < board.size(); ++g)
            for (size_t i = 0; i < board[g].size(); ++i)
                if (!removed[g][i]) {
                    left[g].push_back(board[g][i]);
                    index[g].push_back(i);
                }
        TheGame::Mahjong::ComputeBlocking(left, false);
        std::vector<Spot> free;
        for (size_t g = left.size(); g-- > 0;)
            for (size_t i = 0; i < left[g].size(); ++i)
                if (left[g][i].IsFree()) free.emplace_back(g, index[g][i]);
        std::vector<Pair> pairs;
        for (size_t a = 0; a < free.size(); ++a)
            for (size_t b = a + 1; b < free.size(); ++b)
                if (Face(free[a]) == Face(free[b])) pairs.emplace_back(free[a], free[b]);
        return pairs;
    }
    int32_t Face(const Spot& spot) const { return board[spot.first][spot.second].type; }
    bool Empty() const {
        for (const auto& layer : removed)
            for (bool gone : layer)
                if (!gone) return false;
        return true;
    }
    std::string Key() const {
        std::string key;
        for (const auto& layer : removed)
            for (bool gone : layer) key += gone ? '1' : '0';
        return key;
    }
    bool Clear(std::vector<Pair>& order) {
        if (Empty()) return true;
        if (++visited >= kSearchLimit || !dead.insert(Key()).second) return false;
        for (const Pair& pair : FreePairs()) {
            removed[pair.first.first][pair.first.second] = removed[pair.second.first][pair.second.second] = true;
            order.push_back(pair);
            if (Clear(order)) return true;
            order.pop_back();
            removed[pair.first.first][pair.first.second] = removed[pair.second.first][pair.second.second] = false;
            if (Exhausted()) return false;
        }
        return false;
    }

    Board board;
    std::vector<std::vector<bool>> removed;
    std::set<std::string> dead;
    size_t visited = 0;
};

// The tile at a place of the board, matched by its half-tile position.
const Tile* Find(const Gameplay& game, const TileData& data) {
    for (const auto& layer : game.GetLayers())
        for (const auto& tile : layer->tiles)
            if (tile->layer == data.layer && tile->px == data.px && tile->py == data.py) return tile.get();
    return nullptr;
}

// A point of the tile's click area that no other tile of its layer or above
// takes first.
std::optional<Vector2> TilePoint(const Gameplay& game, const Tile& tile) {
    if (!tile.GetClickMask()) return std::nullopt;
    return PointInside(*tile.GetClickMask(), {}, [&](const Vector2& p) {
        for (const auto& layer : game.GetLayers())
            for (const auto& other : layer->tiles)
                if (other.get() != &tile && other->layer >= tile.layer && other->GetClickMask() &&
                    TakesPointer(*other->GetClickMask(), p))
                    return false;
        return true;
    });
}

bool Ready(PuzzleInput& input, const Gameplay& game) {
    return input.FramesUntil([&] {
        return game.IsFinished() || game.GetPlayState() == TheGame::Mahjong::Playing;
    }, kMotionFrames);
}

}  // namespace MahjongSolving

bool SolveMahjong(PuzzleInput& input, TheGame::Mahjong::Gameplay& game) {
    using namespace MahjongSolving;
    for (int plan = 0; plan < 200 && Ready(input, game) && !game.IsFinished(); ++plan) {
        const Board board = CopyBoard(game);
        PairSearch search(board);
        std::vector<Pair> order = search.Order();
        // No free pair left: the board is re-dealt by its shuffle button.
        if (order.empty()) {
            const SceneTools::ScenePlayer* background = game.GetBackgroundScene();
            const std::optional<Vector2> shuffle =
                background ? PointOnLayer(*background, Gameplay::kShuffleButton) : std::nullopt;
            if (!shuffle) break;
            input.Click(*shuffle);
            continue;
        }
        for (const Pair& pair : order) {
            if (!Ready(input, game) || game.IsFinished()) break;
            const int32_t before = game.GetRemovedCount();
            const Tile* first = Find(game, board[pair.first.first][pair.first.second]);
            const Tile* second = Find(game, board[pair.second.first][pair.second.second]);
            // A re-deal moved the faces: the rest is planned anew.
            if (!first || !second || first->type != second->type) break;
            const std::optional<Vector2> a = TilePoint(game, *first), b = TilePoint(game, *second);
            if (!a || !b) break;
            input.Click(*a);
            input.Click(*b);
            if (game.GetRemovedCount() != before + 2) break;
        }
    }
    // The game sees its board empty on the frame after the last pair settled.
    input.FramesUntil([&] {
        if (game.IsFinished()) return true;
        for (const auto& layer : game.GetLayers())
            if (!layer->tiles.empty()) return game.GetPlayState() == TheGame::Mahjong::Playing;
        return false;
    }, kMotionFrames);
    return game.IsBoardCleared();
}

}  // namespace MiniGameTests
