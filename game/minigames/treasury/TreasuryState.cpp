#include "game/minigames/treasury/TreasuryState.h"

#include "engine/core/FileFields.h"
#include "game/minigames/common/MiniGameState.h"

namespace TheGame {
namespace TreasuryMinigame {

namespace {

std::wstring FilePath(const std::wstring& folder) { return folder + L"\\" + TreasuryState::kFileName; }

}  // namespace

void TreasuryState::Save(const std::wstring& folder) {
    if (!holdsState) return;
    MiniGameCommon::SaveFlagsAndFields(*this, folder, FilePath(folder));
}

void TreasuryState::Load(const std::wstring& folder) {
    positions.clear();
    holdsState = MiniGameCommon::LoadFlagsAndFields(*this, folder, FilePath(folder));
    if (!holdsState) positions.clear();
}

void TreasuryState::Sync(Kestrix::FieldArchive& archive) {
    positions.resize(MiniGameCommon::SyncExactCount(archive, positions.size(), 8, kMaxPositions, L"caps"));
    for (Kestrix::Vector2& at : positions) archive.Field(at);
}

}  // namespace TreasuryMinigame
}  // namespace TheGame
