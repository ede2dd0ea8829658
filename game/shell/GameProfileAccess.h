#pragma once
// The menu's access to the game's own profile: the difficulty record, each
// chapter's quest progress and play time, and the total score. A profile of
// another class shows nothing and keeps no difficulty.

#include "game/shell/GameMainMenu.h"

namespace TheGame {

class GameProfileAccess : public MenuProfileAccess {
public:
    // The profile's own record: the menu writes its choice straight into it.
    QuestEngine::DifficultySettings* GetDifficulty(GameFramework::ProfileBase& profile) override;
    // The profile is saved at once: no level may end before the program does.
    void StoreDifficulty(GameFramework::ProfileBase& profile) override;
    ChapterSummary GetChapter(GameFramework::ProfileBase& profile, int32_t chapter) override;
    uint32_t GetTotalScore(GameFramework::ProfileBase& profile) override;
};

}  // namespace TheGame
