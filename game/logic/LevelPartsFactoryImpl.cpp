#include "game/logic/LevelPartsFactoryImpl.h"

#include "engine/core/MessageManager.h"

#include "game/hud/Dialog.h"
#include "game/hud/EffectsFactory.h"
#include "game/hud/HintArrowsManager.h"
#include "game/hud/ScoreManager.h"
#include "game/hud/ScorePopupQueue.h"
#include "game/hud/UI.h"
#include "game/inventory/Inventory.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicSteps.h"
#include "game/minigames/MiniGamesFactory.h"
#include "game/shell/GameData.h"

namespace TheGame {

std::unique_ptr<SceneTools::SceneEffectsFactoryBase> LevelPartsFactoryImpl::CreateEffectsFactory(GameLogic& logic) {
    return std::make_unique<EffectsFactory>(logic.GetParts().levelKeeper, &logic.GetVariables(),
                                            &logic.GetDifficulty().hiddenObjectSparkles);
}

std::unique_ptr<QuestEngine::MiniGamesFactoryBase> LevelPartsFactoryImpl::CreateMiniGamesFactory(GameLogic&) {
    return std::make_unique<MiniGamesFactory>();
}

std::unique_ptr<ScoreManagerBase> LevelPartsFactoryImpl::CreateScoreManager(GameLogic&) {
    auto scores = std::make_unique<ScoreManager>();
    made_.scores = scores.get();
    return scores;
}

std::unique_ptr<ScorePopupQueueBase> LevelPartsFactoryImpl::CreateScorePopupQueue(GameLogic&) {
    auto queue = std::make_unique<ScorePopupQueue>();
    made_.queue = queue.get();
    return queue;
}

std::unique_ptr<InventoryBarBase> LevelPartsFactoryImpl::CreateInventory(GameLogic& logic) {
    const LevelLogicParts& parts = logic.GetParts();
    auto inventory = std::make_unique<Inventory>(
        logic.GetHintSystem(), parts.sounds, parts.gameData ? parts.gameData->GetInventoryDescription() : nullptr,
        parts.gameData, &logic.GetVariables(), parts.textTool, parts.upperWindow);
    made_.inventory = inventory.get();
    return inventory;
}

std::unique_ptr<UIBase> LevelPartsFactoryImpl::CreateUI(GameLogic& logic) {
    const LevelLogicParts& parts = logic.GetParts();
    auto ui = std::make_unique<UI>(parts.levelKeeper, parts.textTool, parts.gameData, parts.sounds, logic.GetGroups(),
                                   parts.upperWindow, &logic.GetVariables());
    made_.ui = ui.get();
    return ui;
}

std::unique_ptr<DialogBase> LevelPartsFactoryImpl::CreateDialog(GameLogic& logic) {
    const LevelLogicParts& parts = logic.GetParts();
    auto dialog = std::make_unique<Dialog>(parts.textTool, &logic.GetVariables(), parts.gameData,
                                           made_.ui ? made_.ui->GetScene() : nullptr);
    made_.dialog = dialog.get();
    return dialog;
}

std::unique_ptr<GameLogicStepsBase> LevelPartsFactoryImpl::CreateSteps(GameLogic& logic) {
    LevelPieces made = made_;
    made_ = LevelPieces();
    if (!made.ui || !made.inventory || !made.dialog || !made.scores || !made.queue)
        Kestrix::LogAbort(L"(LevelPartsFactoryImpl::CreateSteps): The level's HUD, bar, dialog and scores are made "
                          L"before its steps");
    // The hint arrows are the steps' own: nothing else of the level shows them.
    auto arrows = std::make_unique<HintArrowsManager>(logic.GetParts().gameData,
                                                      logic.GetLayerWindow(GameLogic::HintArrowsWindow));
    made.arrows = arrows.get();
    auto steps = std::make_unique<GameLogicSteps>(
        GameLogicSteps::Pieces{*made.ui, *made.inventory, *made.dialog, *made.arrows, *made.scores, *made.queue},
        std::move(arrows));
    made.steps = steps.get();
    last_ = made;
    return steps;
}

}  // namespace TheGame
