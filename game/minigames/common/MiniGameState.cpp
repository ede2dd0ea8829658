/*
 * Keeps a mini-game's state on disk as two files, the engine's flags and a counted byte stream,
 * and takes them back as a pair. Save and Load go through the header's templates, which call
 * SaveFlagsAndRecord or LoadFlagsAndRecord with a callback for the stream. Sync serves both
 * directions. Loading reads the flags into a scratch object and copies them to the caller's state
 * only after the record has been read.
 */
#include "game/minigames/common/MiniGameState.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"

#include <memory>

namespace TheGame {
namespace MiniGameCommon {

namespace {

constexpr uint32_t kInMemoryThreshold = 2097152;

std::wstring FilePath(const std::wstring& folder) { return folder + L"\\" + MiniGameState::kFileName; }

}  // namespace

void MiniGameState::Save(const std::wstring& folder) { SaveFlagsAndFields(*this, folder, FilePath(folder)); }

void MiniGameState::Load(const std::wstring& folder) { LoadFlagsAndFields(*this, folder, FilePath(folder)); }

void MiniGameState::Sync(Kestrix::FieldArchive& archive) {
    // When saving, the count returned is the present size and the resize changes nothing. When
    // loading, it is the file's count, already checked against the cap and the bytes present, so a
    // damaged count never sizes the buffer.
    bytes.resize(SyncExactCount(archive, bytes.size(), 1, kMaxStreamSize, L"bytes"));
    if (!bytes.empty()) archive.Bytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

uint32_t SyncExactCount(Kestrix::FieldArchive& archive, size_t size, uint64_t itemSize, uint32_t max,
                        const wchar_t* unit) {
    uint32_t count = static_cast<uint32_t>(size);
    archive.Field(count);
    if (!archive.IsLoading()) return count;
    // Measured after the count has been read, so its own four bytes are not included.
    const uint64_t left = Kestrix::BytesLeft(archive.GetFile());
    const std::wstring counts = L"'" + Kestrix::ShownPath(archive.GetFile().GetPath()) + L"' counts " +
                                std::to_wstring(count) + L" " + unit;
    if (count > max) throw Kestrix::FileError(counts + L", more than " + std::to_wstring(max));
    // The product is taken in 64 bits, so a large count cannot wrap to a matching size. With
    // one-byte items, a count of 13 fails over 9 bytes and over 14 alike.
    if (count * itemSize != left)
        throw Kestrix::FileError(counts + L" but holds " + std::to_wstring(left) + L" bytes");
    return count;
}

void SaveFlagsAndRecord(QuestEngine::MiniGameStateBase& state, const std::wstring& folder, const std::wstring& path,
                        const std::function<void(Kestrix::FileBinary&)>& write) {
    // The qualified name calls the base version directly; a virtual call would come back through
    // MiniGameState::Save to this function and recurse without end.
    state.QuestEngine::MiniGameStateBase::Save(folder);
    try {
        Kestrix::WriteRecordAtomically(path, write);
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(L"Saving mini game state failed: " + error.GetMessage());
    }
}

bool LoadFlagsAndRecord(QuestEngine::MiniGameStateBase& state, const std::wstring& folder, const std::wstring& path,
                        const std::function<void(Kestrix::FileBinary&)>& read) {
    QuestEngine::MiniGameStateBase flags;
    bool flagsRead = false;
    try {
        flagsRead = flags.ReadFlags(folder);
        if (!flagsRead)
            throw Kestrix::FileError(L"'" +
                                     Kestrix::ShownPath(folder + L"\\" + QuestEngine::MiniGameStateBase::kFileName) +
                                     L"' is missing or damaged");
        const Kestrix::FileManager* files = Kestrix::FileManager::Get();
        if (!files) throw Kestrix::FileError(L"Failed to open '" + Kestrix::ShownPath(path) + L"' file");
        // The player's own file, saved under this path; packs never hold it.
        std::unique_ptr<Kestrix::FileBinary> file = files->OpenBinary(path, false, kInMemoryThreshold);
        // A throw here can leave the caller's stream partly filled; LoadFlagsAndFields clears it
        // when this function answers false.
        read(*file);
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogError(L"Saved mini game state in '" + Kestrix::ShownPath(folder) +
                          L"' refused: " + error.GetMessage());
        // The damaged one of the two: the flags', or the record that is there.
        if (!flagsRead)
            state.refusedFiles.insert(state.refusedFiles.end(), flags.refusedFiles.begin(), flags.refusedFiles.end());
        else if (Kestrix::IsFile(path))
            state.refusedFiles.push_back(path);
        return false;
    }
    state.completed = flags.completed;
    state.skipAllowed = flags.skipAllowed;
    state.skipped = flags.skipped;
    state.file = path;
    return true;
}

}  // namespace MiniGameCommon
}  // namespace TheGame
