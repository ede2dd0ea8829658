#pragma once
// What the level's controller asks of the pieces around it that are built
// on their own: the HUD scene, the inventory bar, the dialog box and the
// score keeping (each through the class beside it), the layer effects and
// the frame steps that turn clicks and script requests into play. The
// controller owns each for the life of the level and knows them only
// through these classes.

#include "game/hud/DialogBase.h"
#include "game/hud/ScoreBase.h"
#include "game/hud/UIBase.h"
#include "game/inventory/InventoryBarBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools
namespace GUITools {
class GUITextTool;
}
namespace Kestrix {
class GUIWindow;
}
namespace QuestEngine {
class Group;
class GroupManager;
class HintSystem;
class MiniGamesFactoryBase;
}  // namespace QuestEngine
namespace SceneTools {
class SceneEffectsFactoryBase;
class SceneLayer;
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class GameData;
struct LevelContext;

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
    virtual void UpdateHiddenObjectFlights(float frameTime) = 0;
    virtual void CollectItemByName(LevelContext& level, const std::string& name) = 0;
    // An object the player has found leaves the place: its layer, where a
    // scene holds it, flies to the title of the group its layer's name
    // belongs to (none when the list does not show that group), the clicks
    // counted so far are forgiven, the good click sounds and the layer is
    // collected.
    virtual void CollectFound(LevelContext& level, const std::string& layerPath, SceneTools::ScenePlayer* scene,
                              SceneTools::SceneLayer* layer) = 0;
    // Teardown: the flights still in the air go; a collection piece on its
    // way lands.
    virtual void DeleteHiddenObjectFlights() = 0;
    virtual void LandCollectionPiece() = 0;
    // Teardown: score requests the place's scripts left unserved count as
    // this place's, not the next one's.
    virtual void SettleScoreRequests(SceneTools::SceneVariableManager& variables, int32_t& totalScore) = 0;
};

// What the level's pieces are made from: the level's managers and windows as
// they stand when a piece is made (the bar after the groups, the dialog
// after the HUD), filled in by the controller.
struct LevelPartsInputs {
    GameTools::DataKeeper* levelKeeper = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    // Where the difficulty asks for sparkles on hidden objects.
    const bool* hiddenObjectSparkles = nullptr;
    QuestEngine::HintSystem* hints = nullptr;
    QuestEngine::GroupManager* groups = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    GameData* gameData = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    Kestrix::GUIWindow* upperWindow = nullptr;
    Kestrix::GUIWindow* hintArrowsWindow = nullptr;
    SceneTools::ScenePlayer* hudScene = nullptr;
};

// The pieces the frame steps work on, as the level holds them.
struct LevelStepPieces {
    UIBase& ui;
    InventoryBarBase& inventory;
    DialogBase& dialog;
    ScoreManagerBase& scores;
    ScorePopupQueueBase& queue;
};

// Makes the pieces for one level; what it returns belongs to the level.
class LevelPartsFactory {
public:
    virtual ~LevelPartsFactory() = default;
    virtual std::unique_ptr<SceneTools::SceneEffectsFactoryBase> CreateEffectsFactory(const LevelPartsInputs& in) = 0;
    virtual std::unique_ptr<QuestEngine::MiniGamesFactoryBase> CreateMiniGamesFactory(const LevelPartsInputs& in) = 0;
    virtual std::unique_ptr<ScoreManagerBase> CreateScoreManager(const LevelPartsInputs& in) = 0;
    virtual std::unique_ptr<ScorePopupQueueBase> CreateScorePopupQueue(const LevelPartsInputs& in) = 0;
    virtual std::unique_ptr<InventoryBarBase> CreateInventory(const LevelPartsInputs& in) = 0;
    virtual std::unique_ptr<UIBase> CreateUI(const LevelPartsInputs& in) = 0;
    virtual std::unique_ptr<DialogBase> CreateDialog(const LevelPartsInputs& in) = 0;
    virtual std::unique_ptr<GameLogicStepsBase> CreateSteps(const LevelPartsInputs& in,
                                                            const LevelStepPieces& pieces) = 0;
};

}  // namespace TheGame
