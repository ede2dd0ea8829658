#include "game/minigames/treasury/TreasuryState.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/PathUtils.h"
#include "game/minigames/common/MiniGameState.h"

namespace TheGame {
namespace TreasuryMinigame {

namespace {

std::wstring FilePath(const std::wstring& folder) { return folder + L"\\" + TreasuryState::kFileName; }

// The count, then two floats a cap; FileError when the count is beyond the
// cap or other than the bytes that follow it.
std::vector<Kestrix::Vector2> ReadPositions(Kestrix::FileBinary& file, const std::wstring& path) {
    const uint32_t count = Kestrix::ReadU32(file);
    const uint64_t left = Kestrix::BytesLeft(file);
    const std::wstring counts = L"'" + Kestrix::ShownPath(path) + L"' counts " + std::to_wstring(count) + L" caps";
    if (count > TreasuryState::kMaxPositions)
        throw Kestrix::FileError(counts + L", more than " + std::to_wstring(TreasuryState::kMaxPositions));
    if (uint64_t(count) * 8 != left)
        throw Kestrix::FileError(counts + L" but holds " + std::to_wstring(left) + L" bytes");
    std::vector<Kestrix::Vector2> positions(count);
    for (Kestrix::Vector2& at : positions) {
        at.x = Kestrix::ReadF32(file);
        at.y = Kestrix::ReadF32(file);
    }
    return positions;
}

}  // namespace

void TreasuryState::Save(const std::wstring& folder) {
    if (!holdsState) return;
    MiniGameCommon::SaveFlagsAndRecord(*this, folder, FilePath(folder), [this](Kestrix::FileBinary& file) {
        Kestrix::WriteU32(file, static_cast<uint32_t>(positions.size()));
        for (const Kestrix::Vector2& at : positions) {
            Kestrix::WriteF32(file, at.x);
            Kestrix::WriteF32(file, at.y);
        }
    });
}

void TreasuryState::Load(const std::wstring& folder) {
    const std::wstring path = FilePath(folder);
    positions.clear();
    holdsState = MiniGameCommon::LoadFlagsAndRecord(
        *this, folder, path, [this, &path](Kestrix::FileBinary& file) { positions = ReadPositions(file, path); });
    if (!holdsState) positions.clear();
}

}  // namespace TreasuryMinigame
}  // namespace TheGame
