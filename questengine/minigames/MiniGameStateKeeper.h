#pragma once
// What the mini-games manager needs of the player's profile: the current
// chapter's hint system, and keeping the state of a game that closes so the
// next opening of the same game resumes it.

namespace QuestEngine {

class MiniGameBase;
class MiniGameCompletionListener;

class MiniGameStateKeeper {
public:
    virtual ~MiniGameStateKeeper() = default;
    // Null when the chapter has none.
    virtual MiniGameCompletionListener* GetCurrentHintSystem() = 0;
    virtual void StoreMiniGameState(MiniGameBase& game) = 0;
    // The kept state, or the game's folder on the disk, or nothing.
    virtual void RestoreMiniGameState(MiniGameBase& game) = 0;
};

}  // namespace QuestEngine
