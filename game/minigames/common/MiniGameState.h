#pragma once
// The saved state of a game on the common base: the quest engine's three
// flags ("base_info.mgs") and the game's stream, kept in "minigame.mgs"
// beside it as a 32-bit little-endian count and the bytes.

#include "engine/core/FileFields.h"
#include "questengine/minigames/MiniGameStateBase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kestrix {
class FileBinary;
}

namespace TheGame {
namespace MiniGameCommon {

class MiniGameState : public QuestEngine::MiniGameStateBase {
public:
    static constexpr const wchar_t* kFileName = L"minigame.mgs";
    // No game's board comes near this; a larger count is a damaged file.
    static constexpr uint32_t kMaxStreamSize = 64 * 1024;

    // Both files through the atomic writer; a failure is logged and leaves
    // the old files whole. A state that holds nothing writes nothing.
    void Save(const std::wstring& folder) override;
    // Both files whole or nothing: a missing or damaged file, a count beyond
    // the cap or other than the bytes that follow it is logged and leaves
    // the state holding nothing, so the game keeps its fresh board.
    void Load(const std::wstring& folder) override;

    // The count, then the stream's bytes.
    void Sync(Kestrix::FieldArchive& archive);
};

// For states that keep a file of their own beside the flags: the flags
// ("base_info.mgs"), then the record `write` makes at `path`, each through the
// atomic writer; a failure is logged and leaves the old files whole.
void SaveFlagsAndRecord(QuestEngine::MiniGameStateBase& state, const std::wstring& folder, const std::wstring& path,
                        const std::function<void(Kestrix::FileBinary&)>& write);
// The flags and the record at `path` (read from the disk by `read`, which
// raises FileError for a damaged one) whole, or neither: false, logged, and
// the state's flags untouched.
bool LoadFlagsAndRecord(QuestEngine::MiniGameStateBase& state, const std::wstring& folder, const std::wstring& path,
                        const std::function<void(Kestrix::FileBinary&)>& read);

// The same for a state whose own file is its stream as its Sync frames it:
// a state that holds no stream writes nothing, and one holds a stream after
// loading only when both files were read whole.
template <typename State>
void SaveFlagsAndFields(State& state, const std::wstring& folder, const std::wstring& path) {
    if (!state.holdsState) return;
    SaveFlagsAndRecord(state, folder, path, [&state](Kestrix::FileBinary& file) { Kestrix::SaveFields(state, file); });
}
template <typename State>
void LoadFlagsAndFields(State& state, const std::wstring& folder, const std::wstring& path) {
    state.bytes.clear();
    state.holdsState = LoadFlagsAndRecord(state, folder, path,
                                          [&state](Kestrix::FileBinary& file) { Kestrix::LoadFields(state, file); });
    if (!state.holdsState) state.bytes.clear();
}

// The u32 count of a record's `unit` ahead of its items: saving writes
// `size`; loading answers the count read, and raises FileError naming the
// file for a count beyond `max` or one whose items of `itemSize` bytes would
// not fill exactly the bytes that follow it.
uint32_t SyncExactCount(Kestrix::FieldArchive& archive, size_t size, uint64_t itemSize, uint32_t max,
                        const wchar_t* unit);

}  // namespace MiniGameCommon
}  // namespace TheGame
