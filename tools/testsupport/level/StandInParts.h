#pragma once
// The level's pieces as plain records, for tests and benchmarks that run a
// level without its real pieces: each answers what a test or the level sets
// in its fields and writes down what it was asked. The frame steps keep the
// little the level needs to be played: the books' flags.

#include "engine/core/math/Vector2.h"
#include "game/logic/LevelParts.h"
#include "questengine/inventory/InventoryState.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace TheGame {

class StandInUI : public UIBase {
public:
    bool IsBusy() const override { return busy; }
    bool IsPenaltyPlaying() const override { return penaltyPlaying; }
    void ShowItemList(bool show) override { objectListShown = show; }
    void SetSkipChargeTime(float seconds) override { skipRechargeTime = seconds; }
    void HidePopupItems() override {}
    SceneTools::ScenePlayer* GetScene() const override { return scene; }
    bool IsHintButtonPushed() const override { return hintPushed; }
    bool HasGroupList() const override { return groupList; }
    QuestEngine::Group* PickRandomOpenGroup() const override { return randomGroup; }
    bool HighlightGroupTitle(const QuestEngine::Group* group, float& x, float& y) override {
        highlighted.push_back(group);
        x = titleX;
        y = titleY;
        return titled;
    }

    bool busy = false;
    bool penaltyPlaying = false;
    bool objectListShown = false;
    float skipRechargeTime = -1.0f;
    SceneTools::ScenePlayer* scene = nullptr;
    bool hintPushed = false;
    bool groupList = false;
    // What the list answers: the group it picks, whether that has a title and where.
    QuestEngine::Group* randomGroup = nullptr;
    bool titled = true;
    float titleX = 0.0f;
    float titleY = 0.0f;
    std::vector<const QuestEngine::Group*> highlighted;
};

class StandInInventory : public InventoryBarBase {
public:
    bool IsDraggingItem() const override { return dragging; }
    std::string GetActiveItemName() const override { return activeItem; }
    bool IsItemInUseAnimation() const override { return inUseAnimation; }
    bool AreItemsFlying() const override { return itemsFlying; }
    bool IsUnderCursor() const override { return underCursor; }
    bool IsGiveItemPopUpOpen() const override { return popUpOpen; }
    bool IsInventoryItem(const std::string& name) const override { return items.count(name) != 0; }
    void PutItem(const std::string& name) override { added.push_back(name); }
    void Show(bool show) override { shown = show; }
    void LoadState(const QuestEngine::InventoryStateList& list) override { entries = list; }
    void SaveState(QuestEngine::InventoryStateList& list) const override { list = entries; }

    bool dragging = false;
    std::string activeItem;
    bool inUseAnimation = false;
    bool itemsFlying = false;
    bool underCursor = false;
    bool popUpOpen = false;
    bool shown = false;
    std::set<std::string> items;
    std::vector<std::string> added;
    QuestEngine::InventoryStateList entries;
};

class StandInDialog : public DialogBase {
public:
    bool IsActive() const override { return active; }
    void StartAt(const std::string& name, bool, int32_t position) override {
        active = true;
        started = name + "@" + std::to_string(position);
    }
    void SaveState(QuestEngine::DialogSaveState&) const override {}

    bool active = false;
    std::string started;
};

class StandInScore : public ScoreManagerBase, public ScorePopupQueueBase {
public:
    void Restore(const ProfileScoreState&) override { ++restored; }
    void Save(ProfileScoreState&) const override {}
    void RestoreFrom(const ProfileScoreState&) override { ++restored; }
    void SaveTo(ProfileScoreState&) const override {}
    // Both the plates and the pop-ups restored count.
    int restored = 0;
};

class StandInSteps : public GameLogicStepsBase {
public:
    // `log`, when given, receives the name of every step in the order run.
    explicit StandInSteps(std::vector<std::string>* log) : log_(log) {}

    void ProcessDialogs(LevelContext&) override { Note("ProcessDialogs"); }
    void ProcessFullScreenVideo(LevelContext&) override { Note("ProcessFullScreenVideo"); }
    void ProcessRapidClicks(LevelContext&) override { Note("ProcessRapidClicks"); }
    void ClassifyHoveredLayer(LevelContext& level) override;
    void UpdateCursor(LevelContext&) override { Note("UpdateCursor"); }
    void HandleClick(LevelContext&) override { Note("HandleClick"); }
    void UpdateHintAndSkip(LevelContext&) override { Note("UpdateHintAndSkip"); }
    void HandleRightClick(LevelContext&) override;
    void UpdateHud(LevelContext& level) override;
    void ProcessGiveItemPopUp(LevelContext&) override { Note("ProcessGiveItemPopUp"); }
    void ProcessHiddenObjects(LevelContext&) override { Note("ProcessHiddenObjects"); }
    void ProcessComments(LevelContext&) override { Note("ProcessComments"); }
    void UpdateHiddenObjectFlights(float) override { Note("UpdateHiddenObjectFlights"); }
    void CollectItemByName(LevelContext&, const std::string& name) override { Note("CollectItemByName " + name); }
    // No flight and no sound: the clicks are forgiven and the layer is
    // collected, as the game's steps do.
    void CollectFound(LevelContext& level, const std::string& layerPath, SceneTools::ScenePlayer* scene,
                      SceneTools::SceneLayer* layer) override;
    void DeleteHiddenObjectFlights() override {}
    void LandCollectionPiece() override {}
    void SettleScoreRequests(SceneTools::SceneVariableManager&, int32_t&) override {}

    // Run in the right-click step, where the game's steps update the bar.
    std::function<void()> duringRightClick;
    // The frame's cursor as the HUD step was handed it.
    Kestrix::Vector2 hudCursor;

private:
    void Note(const std::string& step) {
        if (log_) log_->push_back(step);
    }
    std::vector<std::string>* log_;
};

// Makes stand-ins for every piece and remembers the last of each it made,
// so a test can set what they answer.
class StandInLevelParts : public LevelPartsFactory {
public:
    // `log`, when given, is handed to the frame steps.
    explicit StandInLevelParts(std::vector<std::string>* log = nullptr,
                               QuestEngine::MiniGamesFactoryBase* miniGames = nullptr)
        : log_(log), miniGames_(miniGames) {}

    std::unique_ptr<SceneTools::SceneEffectsFactoryBase> CreateEffectsFactory(const LevelPartsInputs& in) override;
    std::unique_ptr<QuestEngine::MiniGamesFactoryBase> CreateMiniGamesFactory(const LevelPartsInputs& in) override;
    std::unique_ptr<ScoreManagerBase> CreateScoreManager(const LevelPartsInputs& in) override;
    std::unique_ptr<ScorePopupQueueBase> CreateScorePopupQueue(const LevelPartsInputs& in) override;
    std::unique_ptr<InventoryBarBase> CreateInventory(const LevelPartsInputs& in) override;
    std::unique_ptr<UIBase> CreateUI(const LevelPartsInputs& in) override;
    std::unique_ptr<DialogBase> CreateDialog(const LevelPartsInputs& in) override;
    std::unique_ptr<GameLogicStepsBase> CreateSteps(const LevelPartsInputs& in, const LevelStepPieces& pieces) override;

    // What the next inventory knows as items.
    std::set<std::string> inventoryItems;
    StandInUI* ui = nullptr;
    StandInInventory* inventory = nullptr;
    StandInDialog* dialog = nullptr;
    StandInSteps* steps = nullptr;

private:
    std::vector<std::string>* log_;
    QuestEngine::MiniGamesFactoryBase* miniGames_;
};

}  // namespace TheGame
