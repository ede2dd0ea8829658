#pragma once
// The level's real pieces: the HUD scene with its widgets, the inventory bar,
// the dialog box, the score keeping, and the frame steps over them with the
// hint arrows they drive.

#include "game/logic/LevelParts.h"

#include <memory>

namespace TheGame {

class Dialog;
class GameLogicSteps;
class HintArrowsManager;
class Inventory;
class ScoreManager;
class ScorePopupQueue;
class UI;

// The real pieces of one level, as made for it.
struct LevelPieces {
    UI* ui = nullptr;
    Inventory* inventory = nullptr;
    Dialog* dialog = nullptr;
    ScoreManager* scores = nullptr;
    ScorePopupQueue* queue = nullptr;
    HintArrowsManager* arrows = nullptr;
    GameLogicSteps* steps = nullptr;
};

// Makes the real pieces over the level's managers, and the frame steps over
// the pieces it made last: the steps come after every other piece of the
// level.
class LevelPartsFactoryImpl : public LevelPartsFactory {
public:
    std::unique_ptr<SceneTools::SceneEffectsFactoryBase> CreateEffectsFactory(GameLogic& logic) override;
    std::unique_ptr<QuestEngine::MiniGamesFactoryBase> CreateMiniGamesFactory(GameLogic& logic) override;
    std::unique_ptr<ScoreManagerBase> CreateScoreManager(GameLogic& logic) override;
    std::unique_ptr<ScorePopupQueueBase> CreateScorePopupQueue(GameLogic& logic) override;
    std::unique_ptr<InventoryBarBase> CreateInventory(GameLogic& logic) override;
    std::unique_ptr<UIBase> CreateUI(GameLogic& logic) override;
    std::unique_ptr<DialogBase> CreateDialog(GameLogic& logic) override;
    std::unique_ptr<GameLogicStepsBase> CreateSteps(GameLogic& logic) override;

    // The pieces of the level whose steps were made last; they live as long
    // as that level does.
    const LevelPieces& GetLastPieces() const { return last_; }

private:
    // What the level being built has had made so far.
    LevelPieces made_;
    LevelPieces last_;
};

}  // namespace TheGame
