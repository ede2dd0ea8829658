#pragma once
// The level's real pieces: the HUD scene with its widgets, the inventory bar,
// the dialog box, the score keeping, and the frame steps over them with the
// hint arrows they drive.

#include "game/logic/LevelParts.h"

#include <memory>

namespace TheGame {

// Makes the real pieces from the inputs it is handed, and the frame steps
// over the real pieces the level holds; it keeps nothing of what it made.
class LevelPartsFactoryImpl : public LevelPartsFactory {
public:
    std::unique_ptr<SceneTools::SceneEffectsFactoryBase> CreateEffectsFactory(const LevelPartsInputs& in) override;
    std::unique_ptr<QuestEngine::MiniGamesFactoryBase> CreateMiniGamesFactory(const LevelPartsInputs& in) override;
    std::unique_ptr<ScoreManagerBase> CreateScoreManager(const LevelPartsInputs& in) override;
    std::unique_ptr<ScorePopupQueueBase> CreateScorePopupQueue(const LevelPartsInputs& in) override;
    std::unique_ptr<InventoryBarBase> CreateInventory(const LevelPartsInputs& in) override;
    std::unique_ptr<UIBase> CreateUI(const LevelPartsInputs& in) override;
    std::unique_ptr<DialogBase> CreateDialog(const LevelPartsInputs& in) override;
    // The pieces must be ones this factory made; others stop the game.
    std::unique_ptr<GameLogicStepsBase> CreateSteps(const LevelPartsInputs& in, const LevelStepPieces& pieces) override;
};

}  // namespace TheGame
