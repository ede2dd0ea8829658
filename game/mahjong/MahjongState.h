#pragma once
// The kept mahjong board ("ho_alternative_state_<scene>.hst", no header):
// the game's stream as it is, u32 n, n tile records of five int32 (layer,
// block index, type, px, py), u32 m, m int32 waiting types in row order,
// int32 play state.

#include "questengine/minigames/HoAlternativeMinigameState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestrix {
class FieldArchive;
}

namespace TheGame {

namespace Mahjong {

struct TileRecord {
    int32_t layer = 0;
    int32_t blockIndex = 0;
    int32_t type = 0;
    int32_t px = 0;
    int32_t py = 0;
};

// The board as the game keeps it in its state's stream.
struct BoardRecord {
    static constexpr uint64_t kTileSize = 20;

    void Sync(Kestrix::FieldArchive& archive);
    // Reads the record whole: empty when it fills the stream and keeps the
    // board's rules, otherwise what is wrong with it. A stream that ends
    // early or counts more than it holds raises FileError.
    std::wstring ReadWhole(Kestrix::FieldArchive& archive);
    // Empty when the board can be played; otherwise what is wrong with it.
    std::wstring Check() const;

    std::vector<TileRecord> tiles;
    std::vector<int32_t> waitingTypes;
    int32_t playState = 0;
};

}  // namespace Mahjong

class MahjongState : public QuestEngine::HoAlternativeMinigameState {
public:
    MahjongState() = default;
    ~MahjongState() override = default;

    // The stream through the atomic writer; a failure is logged. A state
    // that holds nothing writes nothing.
    void Save(const std::wstring& path) override;
    // A file that is damaged or breaks the board's rules is refused whole:
    // logged, and the state holds nothing so the board is dealt fresh.
    void Load(const std::wstring& path) override;
};

}  // namespace TheGame
