// The operations that change the board as a whole: the re-deal, fitting the
// board to the items still to find, and the kept state.

#include "engine/core/Error.h"
#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "engine/gui/GUIWindow.h"
#include "game/mahjong/MahjongGameplay.h"
#include "game/mahjong/MahjongState.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"

#include <algorithm>

namespace TheGame {
namespace Mahjong {

using Kestrix::Vector2;

namespace {

// Names the board's stream in messages.
constexpr const char* kStreamName = "mahjong board";

}  // namespace

// The sound plays even when no deal is found; Redeal has then set finished and the state stays
// Playing. After a good deal the tiles have new places but their old screen positions, so
// Reshuffling starts with its timer at zero.
void Gameplay::Shuffle() {
    if (playState != Playing) return;
    PlaySound("sounds/mahjong/shuffle");
    if (!Redeal()) return;
    timer = 0.0f;
    playState = Reshuffling;
}

// Passes copies of the tiles to Deal, then moves the real ones to the places it returns. Each tile
// keeps its face and its object, so a pointer such as selectedTile stays valid. SetPosition is not
// called here: the caller must start Reshuffling or set the positions itself, as SetItemCount does
// outside Playing.
bool Gameplay::Redeal() {
    std::vector<std::vector<TileData>> board;
    for (const auto& layer : layers) {
        board.emplace_back();
        for (const auto& tile : layer->tiles) board.back().push_back(*tile);
    }
    lastDeal = Deal(board);
    if (!lastDeal.dealt) {
        // The tiles left can never be cleared (stacked, or a face without
        // its partner): the game ends and what is left is searched by hand.
        Kestrix::LogError(L"Mahjong: no deal within " + std::to_wstring(kMaxDealAttempts) +
                          L" attempts clears the board of '" + Kestrix::FromUtf8(layoutFileName) + L"'");
        dealFailed = true;
        finished = true;
        return false;
    }
    // A tile may change layer, so the tiles are gathered aside instead of growing the vectors
    // being walked. The places run in the same order as the copies above, so one index i matches
    // them.
    std::vector<std::vector<std::unique_ptr<Tile>>> moved(layers.size());
    size_t i = 0;
    for (auto& layer : layers) {
        for (auto& tile : layer->tiles) {
            const Place& place = lastDeal.places[i++];
            tile->startPosition = tile->GetPosition();
            tile->px = place.px;
            tile->py = place.py;
            tile->layer = place.layer;
            moved[place.layer].push_back(std::move(tile));
        }
    }
    for (size_t g = 0; g < layers.size(); ++g) {
        layers[g]->tiles = std::move(moved[g]);
        int32_t index = 0;
        for (auto& tile : layers[g]->tiles) {
            tile->blockIndex = index++;
            tile->GetBase()->SetParent(layers[g]->sprite.get());
            tile->SetDepth(BoardDepth(tile->px, tile->py, tile->layer));
        }
    }
    UpdateBlocking();
    return true;
}

// Works out the pairs the items need and removes the surplus. With pairCount 30, e is 12. Five
// items take f from 30 to 15, so 15 pairs are needed. Of eight items, six take three pairs each
// until f is 12 and two take two each; f ends at 8 and three-pair mode is off.
void Gameplay::SetItemCount(int32_t items) {
    const int32_t waiting = static_cast<int32_t>(waitingRow.size());
    const int32_t e = 2 * pairCount / 5;
    // f: the pairs the board keeps for the items; three a piece until it
    // comes down to two fifths of the board, two a piece after.
    int64_t f = pairCount;
    int64_t left = std::max(items, 0);
    for (; left > 0 && f > e; --left) f -= 3;
    f -= 2 * left;
    // pairCount - f is the need, so g is the surplus. With 15 pairs needed, 2 tiles waiting and 20
    // pairs on the board, g is 1 + 20 - 15 = 6; clearing the row then leaves 5 to take.
    int64_t g = waiting / 2 + tileCount / 2 - removedCount / 2 + f - pairCount;
    threePairMode = f >= e;
    if (threePairMode) background->FireEvent("magic");
    if (2 * g >= waiting) {
        g -= waiting / 2;
        waitingRow.clear();
    }
    bool redealt = false;
    for (int64_t taken = 0; taken < g;) {
        UpdateBlocking();
        std::vector<std::pair<Tile*, Tile*>> candidates;
        std::vector<Tile*> byType[kFaceCount];
        for (auto& layer : layers)
            for (auto& tile : layer->tiles)
                if (tile->IsFree()) byType[tile->type].push_back(tile.get());
        // At most one pair per face is offered, so a face with many free tiles is no likelier to
        // be drawn.
        for (auto& tiles : byType)
            if (tiles.size() >= 2) candidates.emplace_back(tiles[0], tiles[1]);
        // A re-deal changes the places without removing a pair, so taken stays as it is. An empty
        // board or a failed deal ends the loop early.
        if (candidates.empty()) {
            if (!BoardHoldsTiles() || !Redeal()) break;
            redealt = true;
            continue;
        }
        const auto pair = candidates[Kestrix::RandomInt(static_cast<int32_t>(candidates.size()))];
        for (Tile* tile : {pair.first, pair.second}) {
            // The owner returned by TakeFromBoard is dropped at once, so the selection must not
            // keep pointing at the tile.
            if (selectedTile == tile) selectedTile = nullptr;
            TakeFromBoard(tile);
        }
        removedCount += 2;
        ++taken;
    }
    if (playState == PairFlying) SettlePair();
    // Reshuffling would overwrite a state such as ObjectReady, so outside Playing the tiles go
    // straight to their places.
    if (redealt) {
        if (playState == Playing) {
            timer = 0.0f;
            playState = Reshuffling;
        } else {
            for (auto& layer : layers)
                for (auto& tile : layer->tiles) tile->SetPosition(BoardPosition(tile->px, tile->py, tile->layer));
        }
    }
    UpdateBlocking();
}

std::unique_ptr<QuestEngine::HoAlternativeMinigameState> Gameplay::CreateState() const {
    return std::make_unique<MahjongState>();
}

void Gameplay::SaveState(QuestEngine::HoAlternativeMinigameState& state) const {
    BoardRecord record;
    for (size_t g = layers.size(); g-- > 0;) {
        for (const auto& tile : layers[g]->tiles)
            record.tiles.push_back(TileRecord{tile->layer, tile->blockIndex, tile->type, tile->px, tile->py});
    }
    for (const auto& tile : waitingRow) record.waitingTypes.push_back(tile->type);
    record.playState = playState;
    state.Write(kStreamName, [&record](Kestrix::FieldArchive& archive) { record.Sync(archive); });
}

// The record is read whole before the board is touched, so a refused one leaves the current board
// as it was. Thrown errors and returned faults end in the same check.
void Gameplay::LoadState(const QuestEngine::HoAlternativeMinigameState& state) {
    // A state refused on reading was logged there.
    if (!state.holdsState) return;
    BoardRecord kept;
    std::wstring fault;
    try {
        state.Read(kStreamName, [&kept, &fault](Kestrix::FieldArchive& archive) { fault = kept.ReadWhole(archive); });
    } catch (const Kestrix::FileError& error) {
        fault = error.GetMessage();
    }
    if (!fault.empty()) {
        Kestrix::LogError(L"Mahjong: the kept board is refused: " + fault);
        return;
    }
    ClearBoard();
    // One layer is made even when no tile was kept, because the waiting row's tiles use the sprite
    // of layers[0] below.
    AddLayer();
    for (const TileRecord& record : kept.tiles) {
        while (static_cast<int32_t>(layers.size()) <= record.layer) AddLayer();
        TileData data;
        data.layer = record.layer;
        data.blockIndex = record.blockIndex;
        data.type = data.previousType = record.type;
        data.px = record.px;
        data.py = record.py;
        AddTile(data, Tile::Depths::Restored);
    }
    const int32_t rowDepth = (boardWindow ? boardWindow->GetDepth() : 0) + 1;
    for (size_t j = 0; j < kept.waitingTypes.size(); ++j) {
        waitingRow.push_back(std::make_unique<Tile>(kept.waitingTypes[j], layers[0]->sprite.get(), *gameKeeper,
                                                    Vector2(kRowStart + kRowStep * static_cast<float>(j), kRowY),
                                                    rowDepth));
    }
    playState = kept.playState;
    timer = 0.0f;
    // The flight's target is not kept: the item reached its place already.
    if (playState == ObjectFlying) {
        playState = Playing;
        waitingRow.clear();
    }
    UpdateBlocking();
}

}  // namespace Mahjong
}  // namespace TheGame
