#pragma once
// The saved state of a game played in place of a hidden-object scene. The
// base keeps nothing; the game's own state class writes its file.

#include <string>

namespace QuestEngine {

class HoAlternativeMinigameState {
public:
    HoAlternativeMinigameState() = default;
    virtual ~HoAlternativeMinigameState() = default;
    HoAlternativeMinigameState(const HoAlternativeMinigameState&) = delete;
    HoAlternativeMinigameState& operator=(const HoAlternativeMinigameState&) = delete;

    virtual void Save(const std::wstring& path);
    virtual void Load(const std::wstring& path);
};

}  // namespace QuestEngine
