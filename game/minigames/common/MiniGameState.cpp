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

// The stream of "minigame.mgs"; FileError for a count that does not match
// what follows it.
std::vector<uint8_t> ReadStream(Kestrix::FileBinary& file, const std::wstring& path) {
    const uint32_t count = Kestrix::ReadU32(file);
    const uint64_t left = Kestrix::BytesLeft(file);
    const std::wstring counts = L"'" + Kestrix::ShownPath(path) + L"' counts " + std::to_wstring(count) + L" bytes";
    if (count > MiniGameState::kMaxStreamSize)
        throw Kestrix::FileError(counts + L", more than " + std::to_wstring(MiniGameState::kMaxStreamSize));
    if (count != left) throw Kestrix::FileError(counts + L" but holds " + std::to_wstring(left));
    std::vector<uint8_t> stream(count);
    if (count) file.Read(1, stream.data(), count);
    return stream;
}

}  // namespace

void MiniGameState::Save(const std::wstring& folder) {
    if (!holdsState) return;
    SaveFlagsAndRecord(*this, folder, FilePath(folder), [this](Kestrix::FileBinary& file) {
        Kestrix::WriteU32(file, static_cast<uint32_t>(bytes.size()));
        if (!bytes.empty()) file.Write(static_cast<uint32_t>(bytes.size()), bytes.data(), 1);
    });
}

void MiniGameState::Load(const std::wstring& folder) {
    const std::wstring path = FilePath(folder);
    bytes.clear();
    holdsState = LoadFlagsAndRecord(*this, folder, path,
                                    [this, &path](Kestrix::FileBinary& file) { bytes = ReadStream(file, path); });
    if (!holdsState) bytes.clear();
}

void SaveFlagsAndRecord(QuestEngine::MiniGameStateBase& state, const std::wstring& folder, const std::wstring& path,
                        const std::function<void(Kestrix::FileBinary&)>& write) {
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
    try {
        if (!flags.ReadFlags(folder))
            throw Kestrix::FileError(L"'" +
                                     Kestrix::ShownPath(folder + L"\\" + QuestEngine::MiniGameStateBase::kFileName) +
                                     L"' is missing or damaged");
        const Kestrix::FileManager* files = Kestrix::FileManager::Get();
        if (!files) throw Kestrix::FileError(L"Failed to open '" + Kestrix::ShownPath(path) + L"' file");
        // The player's own file, saved under this path; packs never hold it.
        std::unique_ptr<Kestrix::FileBinary> file = files->OpenBinary(path, false, kInMemoryThreshold);
        read(*file);
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogError(L"Saved mini game state in '" + Kestrix::ShownPath(folder) +
                          L"' refused: " + error.GetMessage());
        return false;
    }
    state.completed = flags.completed;
    state.skipAllowed = flags.skipAllowed;
    state.skipped = flags.skipped;
    return true;
}

}  // namespace MiniGameCommon
}  // namespace TheGame
