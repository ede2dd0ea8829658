/*
 * Casts the framework's profile to the game's own class and serves the menu from it. When the cast
 * gives null, each method falls back to null, no action, an empty summary or zero. The difficulty
 * record is handed out as a pointer into the profile, while a chapter summary is a copy.
 */
#include "game/shell/GameProfileAccess.h"

#include "game/shell/Profile.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"

namespace TheGame {

QuestEngine::DifficultySettings* GameProfileAccess::GetDifficulty(GameFramework::ProfileBase& profile) {
    auto* game = GameProfile(&profile);
    return game ? &game->difficulty : nullptr;
}

void GameProfileAccess::StoreDifficulty(GameFramework::ProfileBase& profile) {
    if (auto* game = GameProfile(&profile)) game->Save();
}

ChapterSummary GameProfileAccess::GetChapter(GameFramework::ProfileBase& profile, int32_t chapter) {
    ChapterSummary summary;
    auto* game = GameProfile(&profile);
    if (!game) return summary;
    // Any number other than the bonus chapter's reads the main chapter.
    QuestEngine::EditionState& edition =
        chapter == QuestEngine::ProfileHOG::BonusChapter ? game->bonusChapter : game->mainChapter;
    summary.playTime = edition.playTime;
    // Without a hint system only the play time is filled in.
    if (edition.hintSystem) {
        QuestEngine::QuestGraph& graph = edition.hintSystem->GetQuestGraph();
        graph.ComputeProgress();
        summary.finalQuestDone = graph.GetFinalQuest() && graph.GetFinalQuest()->IsDone();
        // Negative progress becomes 0 instead of wrapping to a huge unsigned number.
        summary.progress = graph.GetProgress() > 0 ? static_cast<uint32_t>(graph.GetProgress()) : 0u;
    }
    return summary;
}

uint32_t GameProfileAccess::GetTotalScore(GameFramework::ProfileBase& profile) {
    auto* game = GameProfile(&profile);
    return game && game->totalScore > 0 ? static_cast<uint32_t>(game->totalScore) : 0u;
}

}  // namespace TheGame
