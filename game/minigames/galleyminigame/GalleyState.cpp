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
    if (!holdsState) return;
    MiniGameCommon::SaveFlagsAndFields(*this, folder, FilePath(folder));
}

void GalleyState::Load(const std::wstring& folder) {
    records.clear();
    holdsState = MiniGameCommon::LoadFlagsAndFields(*this, folder, FilePath(folder));
    if (!holdsState) records.clear();
}

void GalleyState::Sync(Kestrix::FieldArchive& archive) {
    const uint32_t count = archive.Count(records.size(), GalleyChipRecord::kSize, L"chip records");
    if (archive.IsLoading()) {
        const uint64_t left = Kestrix::BytesLeft(archive.GetFile());
        if (count != kRecordCount || left != uint64_t(count) * GalleyChipRecord::kSize)
            throw Kestrix::FileError(L"'" + Kestrix::ShownPath(archive.GetFile().GetPath()) + L"' holds " +
                                     std::to_wstring(count) + L" chip records in " + std::to_wstring(left) +
                                     L" bytes, not five in 100");
        records.assign(count, GalleyChipRecord());
    }
    for (GalleyChipRecord& record : records) {
        archive.Field(record.current);
        archive.Field(record.firstHeading);
        archive.Field(record.progress);
        archive.Field(record.x);
        archive.Field(record.y);
    }
}

}  // namespace GalleyMinigame
}  // namespace TheGame
