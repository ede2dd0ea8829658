/*
 * Saves and loads the cap positions as a byte stream beside the engine's flags. Save and Load hand
 * this object to the shared helpers with the folder and the file path, and Sync describes the
 * fields.
 */
#include "game/minigames/treasury/TreasuryState.h"

#include "engine/core/FileFields.h"
#include "game/minigames/common/MiniGameState.h"

namespace TheGame {
namespace TreasuryMinigame {

namespace {

std::wstring FilePath(const std::wstring& folder) { return folder + L"\\" + TreasuryState::kFileName; }

}  // namespace

void TreasuryState::Save(const std::wstring& folder) {
    MiniGameCommon::SaveFlagsAndFields(*this, folder, FilePath(folder));
}

void TreasuryState::Load(const std::wstring& folder) {
    MiniGameCommon::LoadFlagsAndFields(*this, folder, FilePath(folder));
}

void TreasuryState::Sync(Kestrix::FieldArchive& archive) {
    const uint32_t count =
        MiniGameCommon::SyncExactCount(archive, bytes.size() / kPositionSize, kPositionSize, kMaxPositions, L"caps");
    // Sized from the count before the stream is handled, so the buffer has room: 3 caps take 24
    // bytes.
    bytes.resize(size_t(count) * kPositionSize);
    if (!bytes.empty()) archive.Bytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

}  // namespace TreasuryMinigame
}  // namespace TheGame
