#include "game/shell/GameProfileAccess.h"

#include "game/shell/Profile.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"

namespace TheGame {

DifficultySettings* GameProfileAccess::GetDifficulty(GameFramework::ProfileBase& profile) {
    auto* game = dynamic_cast<Profile*>(&profile);
    if (!game) return nullptr;
    const QuestEngine::DifficultySettings& kept = game->difficulty;
    choice.modeText = kept.mode;
    choice.hintMode = kept.hintMode;
    choice.skipMode = kept.skipMode;
    choice.sparklesOnHiddenObjects = kept.sparklesOnHiddenObjects;
    choice.sparklesInScenes = kept.sparklesInScenes;
    choice.hiddenObjectPenalty = kept.hiddenObjectPenalty;
    return &choice;
}

void GameProfileAccess::StoreDifficulty(GameFramework::ProfileBase& profile) {
    auto* game = dynamic_cast<Profile*>(&profile);
    if (!game) return;
    QuestEngine::DifficultySettings& kept = game->difficulty;
    kept.mode = choice.modeText;
    kept.hintMode = choice.hintMode;
    kept.skipMode = choice.skipMode;
    kept.sparklesOnHiddenObjects = choice.sparklesOnHiddenObjects;
    kept.sparklesInScenes = choice.sparklesInScenes;
    kept.hiddenObjectPenalty = choice.hiddenObjectPenalty;
    game->Save();
}

ChapterSummary GameProfileAccess::GetChapter(GameFramework::ProfileBase& profile, int32_t chapter) {
    ChapterSummary summary;
    auto* game = dynamic_cast<Profile*>(&profile);
    if (!game) return summary;
    QuestEngine::EditionState& edition =
        chapter == QuestEngine::ProfileHOG::BonusChapter ? game->bonusChapter : game->mainChapter;
    summary.playTime = edition.playTime;
    if (edition.hintSystem) {
        QuestEngine::QuestGraph& graph = edition.hintSystem->GetQuestGraph();
        graph.ComputeProgress();
        summary.finalQuestDone = graph.GetFinalQuest() && graph.GetFinalQuest()->IsDone();
        summary.progress = graph.GetProgress() > 0 ? static_cast<uint32_t>(graph.GetProgress()) : 0u;
    }
    return summary;
}

uint32_t GameProfileAccess::GetTotalScore(GameFramework::ProfileBase& profile) {
    auto* game = dynamic_cast<Profile*>(&profile);
    return game && game->totalScore > 0 ? static_cast<uint32_t>(game->totalScore) : 0u;
}

}  // namespace TheGame
