/*
 * Makes the concrete game pieces behind the base classes a level works with, passing each
 * constructor the inputs it needs. Nothing is stored here: what is made goes back to the caller as
 * a unique_ptr. CreateSteps works the other way round: it takes pieces that already exist, turns
 * them back into their concrete types and builds the frame steps over them, so the HUD, bar,
 * dialog, scores and pop-up queue must be made first.
 */
#include "game/logic/LevelPartsFactoryImpl.h"

#include "engine/core/MessageManager.h"

#include "game/hud/Dialog.h"
#include "game/hud/EffectsFactory.h"
#include "game/hud/HintArrowsManager.h"
#include "game/hud/ScoreManager.h"
#include "game/hud/ScorePopupQueue.h"
#include "game/hud/UI.h"
#include "game/inventory/Inventory.h"
#include "game/logic/GameLogicSteps.h"
#include "game/minigames/MiniGamesFactory.h"
#include "game/shell/GameData.h"

namespace TheGame {

namespace {

// The steps need the concrete class, while the level holds its pieces by base class. The pointer
// form of dynamic_cast gives null for a foreign type instead of throwing, so a mismatch ends in
// the abort message below and not in a bad_cast.
template <typename Real, typename Base>
Real& OwnPiece(Base& piece) {
    Real* real = dynamic_cast<Real*>(&piece);
    if (!real)
        Kestrix::LogAbort(L"(LevelPartsFactoryImpl::CreateSteps): The level's HUD, bar, dialog and scores are not the "
                          L"game's own");
    return *real;
}

}  // namespace

std::unique_ptr<SceneTools::SceneEffectsFactoryBase> LevelPartsFactoryImpl::CreateEffectsFactory(
    const LevelPartsInputs& in) {
    return std::make_unique<EffectsFactory>(in.levelKeeper, in.variables, in.hiddenObjectSparkles);
}

std::unique_ptr<QuestEngine::MiniGamesFactoryBase> LevelPartsFactoryImpl::CreateMiniGamesFactory(
    const LevelPartsInputs&) {
    return std::make_unique<MiniGamesFactory>();
}

std::unique_ptr<ScoreManagerBase> LevelPartsFactoryImpl::CreateScoreManager(const LevelPartsInputs&) {
    return std::make_unique<ScoreManager>();
}

std::unique_ptr<ScorePopupQueueBase> LevelPartsFactoryImpl::CreateScorePopupQueue(const LevelPartsInputs&) {
    return std::make_unique<ScorePopupQueue>();
}

std::unique_ptr<InventoryBarBase> LevelPartsFactoryImpl::CreateInventory(const LevelPartsInputs& in) {
    // Without game data the bar is made with a null description, and the null gameData is passed
    // on as well.
    return std::make_unique<Inventory>(in.hints, in.sounds,
                                       in.gameData ? in.gameData->GetInventoryDescription() : nullptr, in.gameData,
                                       in.variables, in.textTool, in.upperWindow);
}

std::unique_ptr<UIBase> LevelPartsFactoryImpl::CreateUI(const LevelPartsInputs& in) {
    return std::make_unique<UI>(in.levelKeeper, in.textTool, in.gameData, in.sounds, in.groups, in.upperWindow,
                                in.variables);
}

std::unique_ptr<DialogBase> LevelPartsFactoryImpl::CreateDialog(const LevelPartsInputs& in) {
    return std::make_unique<Dialog>(in.textTool, in.variables, in.gameData, in.hudScene);
}

std::unique_ptr<GameLogicStepsBase> LevelPartsFactoryImpl::CreateSteps(const LevelPartsInputs& in,
                                                                       const LevelStepPieces& pieces) {
    UI& hud = OwnPiece<UI>(pieces.ui);
    Inventory& bar = OwnPiece<Inventory>(pieces.inventory);
    Dialog& dialog = OwnPiece<Dialog>(pieces.dialog);
    ScoreManager& scores = OwnPiece<ScoreManager>(pieces.scores);
    ScorePopupQueue& queue = OwnPiece<ScorePopupQueue>(pieces.queue);
    // The hint arrows are the steps' own: nothing else of the level shows them.
    auto arrows = std::make_unique<HintArrowsManager>(in.gameData, in.hintArrowsWindow);
    // Moving the unique_ptr changes the owner and not the object's address, so this reference
    // still names the arrows once the steps own them.
    HintArrowsManager& shown = *arrows;
    return std::make_unique<GameLogicSteps>(GameLogicSteps::Pieces{hud, bar, dialog, shown, scores, queue},
                                            std::move(arrows));
}

}  // namespace TheGame
