#pragma once
// The part of a mini-game's saved state that every game has: whether it may
// still be skipped, whether it was completed and whether by a skip. It lives
// in "base_info.mgs" in the game's own folder of the chapter, three bytes:
// completed, skip allowed, skipped. A game that keeps more writes its record
// into the state's stream; a kind of state derived from this one keeps that
// stream in its own file beside the flags.

#include "questengine/minigames/StateStream.h"

#include <string>
#include <vector>

namespace Kestrix {
class FieldArchive;
}

namespace QuestEngine {

class MiniGameStateBase : public StateStream {
public:
    static constexpr const wchar_t* kFileName = L"base_info.mgs";
    static constexpr size_t kFileSize = 3;

    MiniGameStateBase() = default;
    virtual ~MiniGameStateBase() = default;
    MiniGameStateBase(const MiniGameStateBase&) = delete;
    MiniGameStateBase& operator=(const MiniGameStateBase&) = delete;

    // Failures are logged; the old file stays whole.
    virtual void Save(const std::wstring& folder);
    // The three bytes or nothing: a missing file (noted), a short or long
    // one or one holding a byte other than 0 or 1 (an error) leaves the
    // flags as they were.
    virtual void Load(const std::wstring& folder);
    // Load's work, true when the three bytes were read: a game that keeps
    // more refuses its whole state without them.
    bool ReadFlags(const std::wstring& folder);

    // The game's folder in the chapter folder, false (logged) for a name that
    // is not a plain file name and so could reach outside it.
    static bool GetFolder(const std::wstring& chapterFolder, const std::string& name, std::wstring& folder);

    // The three flags' bytes, in the file's order.
    void Sync(Kestrix::FieldArchive& archive);

    bool skipAllowed = false;
    bool completed = false;
    bool skipped = false;
    // The files Load found damaged (a missing one is not), for the chapter
    // to keep aside before the fresh state is saved over them.
    std::vector<std::wstring> refusedFiles;
};

}  // namespace QuestEngine
