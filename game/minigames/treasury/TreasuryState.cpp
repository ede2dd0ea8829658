#include "game/minigames/treasury/TreasuryState.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"

#include <memory>

namespace TheGame {
namespace TreasuryMinigame {

namespace {

constexpr uint32_t kInMemoryThreshold = 2097152;

std::wstring FilePath(const std::wstring& folder) { return folder + L"\\" + TreasuryState::kFileName; }

std::vector<Kestrix::Vector2> ReadPositions(const std::wstring& path) {
    const Kestrix::FileManager* files = Kestrix::FileManager::Get();
    if (!files) throw Kestrix::FileError(L"Failed to open '" + Kestrix::ShownPath(path) + L"' file");
    // The file is the player's own, saved under this path; packs never hold it.
    std::unique_ptr<Kestrix::FileBinary> file = files->OpenBinary(path, false, kInMemoryThreshold);
    const uint32_t count = Kestrix::ReadU32(*file);
    const uint64_t left = Kestrix::BytesLeft(*file);
    const std::wstring counts = L"'" + Kestrix::ShownPath(path) + L"' counts " + std::to_wstring(count) + L" caps";
    if (count > TreasuryState::kMaxPositions)
        throw Kestrix::FileError(counts + L", more than " + std::to_wstring(TreasuryState::kMaxPositions));
    if (uint64_t(count) * 8 != left)
        throw Kestrix::FileError(counts + L" but holds " + std::to_wstring(left) + L" bytes");
    std::vector<Kestrix::Vector2> positions(count);
    for (Kestrix::Vector2& at : positions) {
        at.x = Kestrix::ReadF32(*file);
        at.y = Kestrix::ReadF32(*file);
    }
    return positions;
}

}  // namespace

void TreasuryState::Save(const std::wstring& folder) {
    if (!holdsState) return;
    MiniGameStateBase::Save(folder);
    try {
        Kestrix::WriteRecordAtomically(FilePath(folder), [this](Kestrix::FileBinary& file) {
            Kestrix::WriteU32(file, static_cast<uint32_t>(positions.size()));
            for (const Kestrix::Vector2& at : positions) {
                Kestrix::WriteF32(file, at.x);
                Kestrix::WriteF32(file, at.y);
            }
        });
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(L"Saving mini game state failed: " + error.GetMessage());
    }
}

void TreasuryState::Load(const std::wstring& folder) {
    holdsState = false;
    positions.clear();
    MiniGameStateBase flags;
    try {
        if (!flags.ReadFlags(folder))
            throw Kestrix::FileError(L"'" + Kestrix::ShownPath(folder + L"\\" + MiniGameStateBase::kFileName) +
                                     L"' is missing or damaged");
        positions = ReadPositions(FilePath(folder));
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogError(L"Saved mini game state in '" + Kestrix::ShownPath(folder) +
                          L"' refused: " + error.GetMessage());
        return;
    }
    completed = flags.completed;
    skipAllowed = flags.skipAllowed;
    skipped = flags.skipped;
    holdsState = true;
}

}  // namespace TreasuryMinigame
}  // namespace TheGame
