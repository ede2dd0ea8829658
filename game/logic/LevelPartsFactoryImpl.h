#pragma once
// The level's real pieces: the HUD scene with its widgets, the inventory bar,
// the dialog box, the hint arrows and the score keeping, each seen by the
// controller through its piece class.

#include "game/hud/Dialog.h"
#include "game/hud/HintArrowsManager.h"
#include "game/hud/ScoreManager.h"
#include "game/hud/ScorePopupQueue.h"
#include "game/hud/UI.h"
#include "game/inventory/Inventory.h"
#include "game/logic/LevelParts.h"

namespace TheGame {

class LevelUI : public UI, public UIBase {
public:
    using UI::UI;
    bool IsBusy() const override { return UI::IsBusy(); }
    bool IsPenaltyPlaying() const override;
    void ShowObjectList(bool show) override { ShowItemList(show); }
    void SetSkipRechargeTime(float seconds) override { SetSkipChargeTime(seconds); }
    void HidePopupItems() override;
    SceneTools::ScenePlayer* GetScene() const override { return UI::GetScene(); }
    bool IsHintButtonPushed() const override { return UI::IsHintButtonPushed(); }
    bool HasGroupList() const override { return GetItemList() != nullptr; }
    QuestEngine::Group* PickRandomOpenGroup() const override;
    bool HighlightGroupTitle(const QuestEngine::Group* group, float& x, float& y) override;
};

class LevelInventory : public Inventory, public InventoryBarBase {
public:
    using Inventory::Inventory;
    bool IsDraggingItem() const override { return GetActiveSlot() != nullptr; }
    std::string GetActiveItemName() const override;
    bool IsItemInUseAnimation() const override { return Inventory::IsItemInUseAnimation(); }
    bool AreItemsFlying() const override { return Inventory::AreItemsFlying(); }
    bool IsUnderCursor() const override { return Inventory::IsUnderCursor(); }
    bool IsGiveItemPopUpOpen() const override;
    bool IsInventoryItem(const std::string& name) const override { return FindItemNode(name) != nullptr; }
    void Show(bool show) override { shown = show; }
    void RestoreEntries(const QuestEngine::InventoryStateList& entries) override { LoadState(entries); }
    void WriteEntries(QuestEngine::InventoryStateList& entries) const override { SaveState(entries); }
    void PutItem(const std::string& name) override { Inventory::AddItem(name); }
};

class LevelDialog : public Dialog, public DialogBase {
public:
    using Dialog::Dialog;
    bool IsActive() const override { return Dialog::IsActive(); }
    // A saved dialog resumes at its phrase.
    void Start(const std::string& name, bool modal, int32_t position) override;
    void SaveState(QuestEngine::DialogSaveState& state) const override { Dialog::SaveState(state); }
};

class LevelHintArrows : public HintArrowsManager, public HintArrowsManagerBase {
public:
    using HintArrowsManager::HintArrowsManager;
};

class LevelScoreManager : public ScoreManager, public ScoreManagerBase {
public:
    void Restore(const ProfileScoreState& state) override;
    void Save(ProfileScoreState& state) const override;
};

class LevelScorePopupQueue : public ScorePopupQueue, public ScorePopupQueueBase {
public:
    void Restore(const ProfileScoreState& state) override { RestoreFrom(state); }
    void Save(ProfileScoreState& state) const override { SaveTo(state); }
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
    std::unique_ptr<HintArrowsManagerBase> CreateHintArrowsManager(GameLogic& logic) override;
    std::unique_ptr<GameLogicStepsBase> CreateSteps(GameLogic& logic) override;

private:
    // What this level has had made so far.
    struct Made {
        LevelUI* ui = nullptr;
        LevelInventory* inventory = nullptr;
        LevelDialog* dialog = nullptr;
        LevelHintArrows* arrows = nullptr;
        LevelScoreManager* scores = nullptr;
        LevelScorePopupQueue* queue = nullptr;
    };
    Made made_;
};

}  // namespace TheGame
