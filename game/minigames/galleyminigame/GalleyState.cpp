#include "game/minigames/galleyminigame/GalleyState.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"

#include <memory>

namespace TheGame {
namespace GalleyMinigame {

namespace {

constexpr uint32_t kInMemoryThreshold = 2097152;

std::wstring FilePath(const std::wstring& folder) { return folder + L"\\" + GalleyState::kFileName; }

std::vector<GalleyChipRecord> ReadRecords(const std::wstring& path) {
    const Kestrix::FileManager* files = Kestrix::FileManager::Get();
    if (!files) throw Kestrix::FileError(L"Failed to open '" + Kestrix::ShownPath(path) + L"' file");
    std::unique_ptr<Kestrix::FileBinary> file = files->OpenBinary(path, false, kInMemoryThreshold);
    const uint32_t count = Kestrix::ReadCount(*file, GalleyChipRecord::kSize, L"chip records");
    if (count != GalleyState::kRecordCount || Kestrix::BytesLeft(*file) != uint64_t(count) * GalleyChipRecord::kSize)
        throw Kestrix::FileError(L"'" + Kestrix::ShownPath(path) + L"' holds " + std::to_wstring(count) +
                                 L" chip records in " + std::to_wstring(Kestrix::BytesLeft(*file)) +
                                 L" bytes, not five in 100");
    std::vector<GalleyChipRecord> records(count);
    for (GalleyChipRecord& record : records) {
        record.current = Kestrix::ReadI32(*file);
        record.firstHeading = Kestrix::ReadI32(*file);
        record.progress = Kestrix::ReadF32(*file);
        record.x = Kestrix::ReadF32(*file);
        record.y = Kestrix::ReadF32(*file);
    }
    return records;
}

}  // namespace

void GalleyState::Save(const std::wstring& folder) {
    if (!holdsState) return;
    MiniGameStateBase::Save(folder);
    try {
        Kestrix::WriteRecordAtomically(FilePath(folder), [this](Kestrix::FileBinary& file) {
            Kestrix::WriteU32(file, static_cast<uint32_t>(records.size()));
            for (const GalleyChipRecord& record : records) {
                Kestrix::WriteI32(file, record.current);
                Kestrix::WriteI32(file, record.firstHeading);
                Kestrix::WriteF32(file, record.progress);
                Kestrix::WriteF32(file, record.x);
                Kestrix::WriteF32(file, record.y);
            }
        });
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(L"Saving mini game state failed: " + error.GetMessage());
    }
}

void GalleyState::Load(const std::wstring& folder) {
    holdsState = false;
    records.clear();
    MiniGameStateBase flags;
    try {
        if (!flags.ReadFlags(folder))
            throw Kestrix::FileError(L"'" + Kestrix::ShownPath(folder + L"\\" + MiniGameStateBase::kFileName) +
                                     L"' is missing or damaged");
        records = ReadRecords(FilePath(folder));
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogError(L"Saved mini game state in '" + Kestrix::ShownPath(folder) + L"' refused: " +
                          error.GetMessage());
        return;
    }
    completed = flags.completed;
    skipAllowed = flags.skipAllowed;
    skipped = flags.skipped;
    holdsState = true;
}

}  // namespace GalleyMinigame
}  // namespace TheGame
