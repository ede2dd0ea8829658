#pragma once
// The treasury's saved state: the quest engine's three flags
// ("base_info.mgs") and every cap's position in "treasury_minigame.mgs",
// a 32-bit little-endian count and two floats a cap.

#include "questengine/minigames/MiniGameStateBase.h"

#include <cstdint>
#include <string>

namespace Kestrix {
class FieldArchive;
}

namespace TheGame {
namespace TreasuryMinigame {

class TreasuryState : public QuestEngine::MiniGameStateBase {
public:
    static constexpr const wchar_t* kFileName = L"treasury_minigame.mgs";
    // No board comes near this; a larger count is a damaged file.
    static constexpr uint32_t kMaxPositions = 4096;
    // A cap's x and y, as floats.
    static constexpr uint32_t kPositionSize = 8;

    // Both files through the atomic writer; a failure is logged and leaves
    // the old files whole. A state that holds nothing writes nothing.
    void Save(const std::wstring& folder) override;
    // Both files whole from the disk or nothing: a missing or damaged file
    // is logged and leaves the state holding nothing.
    void Load(const std::wstring& folder) override;

    // The count, then the stream: each cap's x and y.
    void Sync(Kestrix::FieldArchive& archive);
};

}  // namespace TreasuryMinigame
}  // namespace TheGame
