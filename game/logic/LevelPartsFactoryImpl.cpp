#include "game/logic/LevelPartsFactoryImpl.h"

#include "engine/core/MessageManager.h"

#include "game/hud/GroupTitle.h"
#include "game/hud/GroupsDisplayList.h"

#include "game/hud/EffectsFactory.h"
#include "game/hud/PopupItemsManager.h"
#include "game/hud/RapidClickPenalty.h"
#include "game/inventory/GiveItemPopUpWindow.h"
#include "game/inventory/InventorySlot.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicSteps.h"
#include "game/minigames/MiniGamesFactory.h"
#include "game/shell/GameData.h"
#include "game/shell/ProfileScoreState.h"
#include "questengine/inventory/InventoryItemManager.h"
#include "questengine/progress/ChapterRecords.h"

namespace TheGame {

QuestEngine::Group* LevelUI::PickRandomOpenGroup() const {
    return GetItemList() ? GetItemList()->PickRandomOpenGroup() : nullptr;
}

bool LevelUI::HighlightGroupTitle(const QuestEngine::Group* group, float& x, float& y) {
    GroupTitle* title = GetItemList() ? GetItemList()->FindTitle(group) : nullptr;
    if (!title) return false;
    title->StartPulse();
    const Kestrix::Vector2 centre = title->GetCentre();
    x = centre.x;
    y = centre.y;
    return true;
}

bool LevelUI::IsPenaltyPlaying() const { return GetPenalty() && GetPenalty()->IsPlaying(); }

void LevelUI::HidePopupItems() {
    if (GetPopups()) GetPopups()->HideAll();
}

std::string LevelInventory::GetActiveItemName() const {
    const InventorySlot* slot = GetActiveSlot();
    return slot && slot->GetItem() ? slot->GetItem()->GetInfo().GetName() : std::string();
}

bool LevelInventory::IsGiveItemPopUpOpen() const { return GetPopUp() && GetPopUp()->IsOpen(); }

void LevelDialog::Start(const std::string& name, bool modal, int32_t position) {
    QuestEngine::DialogSaveState record;
    record.active = true;
    record.modal = modal;
    record.name = name;
    record.position = position;
    RestoreState(record);
}

void LevelScoreManager::Restore(const ProfileScoreState& state) { awardedBonusIds = state.bookkeepingNames; }

void LevelScoreManager::Save(ProfileScoreState& state) const { state.bookkeepingNames = awardedBonusIds; }

std::unique_ptr<SceneTools::SceneEffectsFactoryBase> LevelPartsFactoryImpl::CreateEffectsFactory(GameLogic& logic) {
    return std::make_unique<EffectsFactory>(logic.GetParts().levelKeeper, &logic.GetVariables(),
                                            &logic.GetDifficulty().hiddenObjectSparkles);
}

std::unique_ptr<QuestEngine::MiniGamesFactoryBase> LevelPartsFactoryImpl::CreateMiniGamesFactory(GameLogic&) {
    return std::make_unique<MiniGamesFactory>();
}

std::unique_ptr<ScoreManagerBase> LevelPartsFactoryImpl::CreateScoreManager(GameLogic&) {
    auto scores = std::make_unique<LevelScoreManager>();
    made_.scores = scores.get();
    return scores;
}

std::unique_ptr<ScorePopupQueueBase> LevelPartsFactoryImpl::CreateScorePopupQueue(GameLogic&) {
    auto queue = std::make_unique<LevelScorePopupQueue>();
    made_.queue = queue.get();
    return queue;
}

std::unique_ptr<InventoryBarBase> LevelPartsFactoryImpl::CreateInventory(GameLogic& logic) {
    const LevelLogicParts& parts = logic.GetParts();
    auto inventory = std::make_unique<LevelInventory>(
        logic.GetHintSystem(), parts.sounds, parts.gameData ? parts.gameData->GetInventoryDescription() : nullptr,
        parts.gameData, &logic.GetVariables(), parts.textTool, parts.upperWindow);
    made_.inventory = inventory.get();
    return inventory;
}

std::unique_ptr<UIBase> LevelPartsFactoryImpl::CreateUI(GameLogic& logic) {
    const LevelLogicParts& parts = logic.GetParts();
    auto ui = std::make_unique<LevelUI>(parts.levelKeeper, parts.textTool, parts.gameData, parts.sounds,
                                        logic.GetGroups(), parts.upperWindow, &logic.GetVariables());
    made_.ui = ui.get();
    return ui;
}

std::unique_ptr<DialogBase> LevelPartsFactoryImpl::CreateDialog(GameLogic& logic) {
    const LevelLogicParts& parts = logic.GetParts();
    auto dialog = std::make_unique<LevelDialog>(parts.textTool, &logic.GetVariables(), parts.gameData,
                                                made_.ui ? made_.ui->GetScene() : nullptr);
    made_.dialog = dialog.get();
    return dialog;
}

std::unique_ptr<HintArrowsManagerBase> LevelPartsFactoryImpl::CreateHintArrowsManager(GameLogic& logic) {
    auto arrows = std::make_unique<LevelHintArrows>(logic.GetParts().gameData,
                                                    logic.GetLayerWindow(GameLogic::HintArrowsWindow));
    made_.arrows = arrows.get();
    return arrows;
}

std::unique_ptr<GameLogicStepsBase> LevelPartsFactoryImpl::CreateSteps(GameLogic&) {
    const Made made = made_;
    made_ = Made();
    if (!made.ui || !made.inventory || !made.dialog || !made.arrows || !made.scores || !made.queue)
        Kestrix::LogAbort(L"(LevelPartsFactoryImpl::CreateSteps): The level's HUD, bar, dialog, hint arrows and "
                          L"scores are made before its steps");
    return std::make_unique<GameLogicSteps>(GameLogicSteps::Pieces{*made.ui, *made.inventory, *made.dialog,
                                                                   *made.arrows, *made.scores, *made.queue});
}

}  // namespace TheGame
