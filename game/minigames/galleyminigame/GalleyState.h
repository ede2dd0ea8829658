#pragma once
// The galley's saved state: the quest engine's three flags in
// "base_info.mgs" and, in "galley_minigame.mgs" beside it, a 32-bit count
// and one 20-byte record per chip (the game's stream).

#include "questengine/minigames/MiniGameStateBase.h"

#include <cstdint>
#include <string>

namespace Kestrix {
class FieldArchive;
}

namespace TheGame {
namespace GalleyMinigame {

struct GalleyChipRecord {
    static constexpr uint32_t kSize = 20;

    int32_t current = 0;
    int32_t firstHeading = 0;
    float progress = 0.0f;
    float x = 0.0f;
    float y = 0.0f;

    void Sync(Kestrix::FieldArchive& archive);
};

class GalleyState : public QuestEngine::MiniGameStateBase {
public:
    static constexpr const wchar_t* kFileName = L"galley_minigame.mgs";
    static constexpr uint32_t kRecordCount = 5;

    // Both files through the atomic writer; failures are logged and leave
    // the old files whole.
    void Save(const std::wstring& folder) override;
    // Both files whole or nothing: a missing or damaged file, or one that
    // does not hold exactly five records, is logged and leaves the state
    // holding nothing, so the chips start fresh.
    void Load(const std::wstring& folder) override;

    // The count, then the stream: the game's chip records.
    void Sync(Kestrix::FieldArchive& archive);
};

}  // namespace GalleyMinigame
}  // namespace TheGame
