#pragma once
// The saved state of a game played in place of a hidden-object scene. The
// base keeps nothing; the game's own state class writes its file.

#include <string>
#include <vector>

namespace QuestEngine {

class HoAlternativeMinigameState {
public:
    HoAlternativeMinigameState() = default;
    virtual ~HoAlternativeMinigameState() = default;
    HoAlternativeMinigameState(const HoAlternativeMinigameState&) = delete;
    HoAlternativeMinigameState& operator=(const HoAlternativeMinigameState&) = delete;

    virtual void Save(const std::wstring& path);
    virtual void Load(const std::wstring& path);

    // The files Load found damaged (a missing one is not), for the chapter
    // to keep aside before the fresh state is saved over them.
    std::vector<std::wstring> refusedFiles;
};

}  // namespace QuestEngine
