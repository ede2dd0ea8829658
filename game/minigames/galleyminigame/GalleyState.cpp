/*
 * Moves the chip records between a byte buffer and the state file, with one Sync routine serving
 * both directions. Saving takes the count from the buffer's size, while loading accepts the stream
 * only if count and length both fit, before the buffer is filled.
 */
#include "game/minigames/galleyminigame/GalleyState.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/PathUtils.h"
#include "game/minigames/common/MiniGameState.h"

namespace TheGame {
namespace GalleyMinigame {

namespace {

std::wstring FilePath(const std::wstring& folder) { return folder + L"\\" + GalleyState::kFileName; }

}  // namespace

void GalleyState::Save(const std::wstring& folder) {
    MiniGameCommon::SaveFlagsAndFields(*this, folder, FilePath(folder));
}

void GalleyState::Load(const std::wstring& folder) {
    MiniGameCommon::LoadFlagsAndFields(*this, folder, FilePath(folder));
}

void GalleyState::Sync(Kestrix::FieldArchive& archive) {
    const uint32_t count =
        archive.Count(bytes.size() / GalleyChipRecord::kSize, GalleyChipRecord::kSize, L"chip records");
    if (archive.IsLoading()) {
        // Measured after the count has been read, so it covers the records alone: 5 times 20 gives
        // 100.
        const uint64_t left = Kestrix::BytesLeft(archive.GetFile());
        if (count != kRecordCount || left != uint64_t(count) * GalleyChipRecord::kSize)
            throw Kestrix::FileError(L"'" + Kestrix::ShownPath(archive.GetFile().GetPath()) + L"' holds " +
                                     std::to_wstring(count) + L" chip records in " + std::to_wstring(left) +
                                     L" bytes, not five in 100");
        bytes.resize(size_t(left));
    }
    if (!bytes.empty()) archive.Bytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The order of these calls is the layout of a record; five fields of four bytes make up kSize.
void GalleyChipRecord::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(current);
    archive.Field(firstHeading);
    archive.Field(progress);
    archive.Field(x);
    archive.Field(y);
}

}  // namespace GalleyMinigame
}  // namespace TheGame
