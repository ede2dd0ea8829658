#pragma once
// The kept mahjong board ("ho_alternative_state_<scene>.hst", no header):
// u32 n, n tile records of five int32 (layer, block index, type, px, py),
// u32 m, m int32 waiting types in row order, int32 play state.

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

}  // namespace Mahjong

class MahjongState : public QuestEngine::HoAlternativeMinigameState {
public:
    static constexpr uint64_t kRecordSize = 20;

    MahjongState() = default;
    ~MahjongState() override = default;

    // Through the atomic writer; a failure is logged.
    void Save(const std::wstring& path) override;
    // A file that is damaged or breaks the board's rules is refused whole:
    // logged, and the state stays unusable so the board is dealt fresh.
    void Load(const std::wstring& path) override;

    // Empty when the state can be played; otherwise what is wrong with it.
    std::wstring Check() const;
    bool IsUsable() const { return usable; }

    void Sync(Kestrix::FieldArchive& archive);

    std::vector<Mahjong::TileRecord> tiles;
    std::vector<int32_t> waitingTypes;
    int32_t playState = 0;

private:
    bool usable = true;
};

}  // namespace TheGame
