#pragma once
// The saved state of a game played in place of a hidden-object scene: the
// game's record in the state's stream. The base writes no file; the game's
// own kind of state keeps the stream in its file.

#include "questengine/minigames/StateStream.h"

#include <string>
#include <vector>

namespace QuestEngine {

class HoAlternativeMinigameState : public StateStream {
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
