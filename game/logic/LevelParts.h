#pragma once
// What the level's controller asks of the pieces around it that are built
// on their own: the HUD scene, the inventory bar, the dialog box, the hint
// arrows, the score keeping, the layer effects and the frame steps that
// turn clicks and script requests into play. The controller owns each for
// the life of the level and knows them only through these classes.

#include <cstdint>
#include <memory>
#include <string>

namespace QuestEngine {
class Group;
class InventoryStateList;
class MiniGamesFactoryBase;
struct DialogSaveState;
}  // namespace QuestEngine
namespace SceneTools {
class SceneEffectsFactoryBase;
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace TheGame {

class GameLogic;
struct LevelContext;
class ProfileScoreState;

// The HUD scene (`TheGame::UI`).
class UIBase {
public:
    virtual ~UIBase() = default;
    // A HUD motion or window that keeps clicks from the scenes.
    virtual bool IsBusy() const = 0;
    // The rapid-click penalty video.
    virtual bool IsPenaltyPlaying() const = 0;
    virtual void ShowObjectList(bool show) = 0;
    virtual void SetSkipRechargeTime(float seconds) = 0;
    virtual void HidePopupItems() = 0;
    // The scene whose state the profile keeps; null when there is none.
    virtual SceneTools::ScenePlayer* GetScene() const = 0;
    virtual bool IsHintButtonPushed() const = 0;
    // The list of group titles, shown only in a place with hidden objects.
    virtual bool HasGroupList() const = 0;
    // A shown group that still has objects to find, drawn with the shared
    // generator; null when none.
    virtual QuestEngine::Group* PickRandomOpenGroup() const = 0;
    // False when the group has no shown title; otherwise the title starts its
    // highlight and (x, y) is the centre of its label.
    virtual bool HighlightGroupTitle(const QuestEngine::Group* group, float& x, float& y) = 0;
};

// The inventory bar (`TheGame::Inventory`).
class InventoryBarBase {
public:
    virtual ~InventoryBarBase() = default;
    // An item taken out of the bar onto the mouse.
    virtual bool IsDraggingItem() const = 0;
    virtual std::string GetActiveItemName() const = 0;
    // An item plays its use animation.
    virtual bool IsItemInUseAnimation() const = 0;
    // Copies of an item still fly into the bar.
    virtual bool AreItemsFlying() const = 0;
    virtual bool IsUnderCursor() const = 0;
    virtual bool IsGiveItemPopUpOpen() const = 0;
    // The inventory description knows the name as an item or a part.
    virtual bool IsInventoryItem(const std::string& name) const = 0;
    virtual void PutItem(const std::string& name) = 0;
    virtual void Show(bool show) = 0;
    virtual void RestoreEntries(const QuestEngine::InventoryStateList& entries) = 0;
    virtual void WriteEntries(QuestEngine::InventoryStateList& entries) const = 0;
};

// The dialog box (`TheGame::Dialog`).
class DialogBase {
public:
    virtual ~DialogBase() = default;
    virtual bool IsActive() const = 0;
    virtual void Start(const std::string& name, bool modal, int32_t position) = 0;
    virtual void SaveState(QuestEngine::DialogSaveState& state) const = 0;
};

// The hint arrows and runes (`TheGame::HintArrowsManager`).
class HintArrowsManagerBase {
public:
    virtual ~HintArrowsManagerBase() = default;
};

// Score plates and the awarded set (`ScoreManager`) and the pop-ups still to
// show (`ScorePopupQueue`), both kept in the profile's score state.
class ScoreManagerBase {
public:
    virtual ~ScoreManagerBase() = default;
    virtual void Restore(const ProfileScoreState& state) = 0;
    virtual void Save(ProfileScoreState& state) const = 0;
};

class ScorePopupQueueBase {
public:
    virtual ~ScorePopupQueueBase() = default;
    virtual void Restore(const ProfileScoreState& state) = 0;
    virtual void Save(ProfileScoreState& state) const = 0;
};

// The frame steps of the level, each run by `GameLogic::Update` at its place
// with the level's pieces.
class GameLogicStepsBase {
public:
    virtual ~GameLogicStepsBase() = default;
    virtual void ProcessDialogs(LevelContext& level) = 0;
    virtual void ProcessFullScreenVideo(LevelContext& level) = 0;
    virtual void ProcessRapidClicks(LevelContext& level) = 0;
    // Sets the hovered-layer flags for the current scene.
    virtual void ClassifyHoveredLayer(LevelContext& level) = 0;
    virtual void UpdateCursor(LevelContext& level) = 0;
    virtual void HandleClick(LevelContext& level) = 0;
    virtual void UpdateHintAndSkip(LevelContext& level) = 0;
    virtual void HandleRightClick(LevelContext& level) = 0;
    virtual void UpdateHud(LevelContext& level) = 0;
    virtual void ProcessGiveItemPopUp(LevelContext& level) = 0;
    virtual void ProcessHiddenObjects(LevelContext& level) = 0;
    virtual void ProcessComments(LevelContext& level) = 0;
    virtual void UpdateHiddenObjectFlights() = 0;
    virtual void CollectItemByName(LevelContext& level, const std::string& name) = 0;
    // Sends a found object's layer flying to its group's titles in the list.
    virtual void StartHiddenObjectFlights(LevelContext& level, SceneTools::ScenePlayer& scene,
                                          SceneTools::SceneLayer& layer) = 0;
    // Teardown: the flights still in the air go; a collection piece on its
    // way lands.
    virtual void DeleteHiddenObjectFlights() = 0;
    virtual void LandCollectionPiece() = 0;
};

// Makes the pieces for one level; what it returns belongs to the level.
class LevelPartsFactory {
public:
    virtual ~LevelPartsFactory() = default;
    virtual std::unique_ptr<SceneTools::SceneEffectsFactoryBase> CreateEffectsFactory(GameLogic& logic) = 0;
    virtual std::unique_ptr<QuestEngine::MiniGamesFactoryBase> CreateMiniGamesFactory(GameLogic& logic) = 0;
    virtual std::unique_ptr<ScoreManagerBase> CreateScoreManager(GameLogic& logic) = 0;
    virtual std::unique_ptr<ScorePopupQueueBase> CreateScorePopupQueue(GameLogic& logic) = 0;
    virtual std::unique_ptr<InventoryBarBase> CreateInventory(GameLogic& logic) = 0;
    virtual std::unique_ptr<UIBase> CreateUI(GameLogic& logic) = 0;
    virtual std::unique_ptr<DialogBase> CreateDialog(GameLogic& logic) = 0;
    virtual std::unique_ptr<HintArrowsManagerBase> CreateHintArrowsManager(GameLogic& logic) = 0;
    virtual std::unique_ptr<GameLogicStepsBase> CreateSteps(GameLogic& logic) = 0;
};

}  // namespace TheGame
