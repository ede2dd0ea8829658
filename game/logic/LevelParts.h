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

namespace QuestEngine {
class MiniGamesFactoryBase;
}
namespace SceneTools {
class SceneEffectsFactoryBase;
class SceneLayer;
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class GameLogic;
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
    virtual void UpdateHiddenObjectFlights() = 0;
    virtual void CollectItemByName(LevelContext& level, const std::string& name) = 0;
    // Sends a found object's layer flying to its group's titles in the list.
    virtual void StartHiddenObjectFlights(LevelContext& level, SceneTools::ScenePlayer& scene,
                                          SceneTools::SceneLayer& layer) = 0;
    // Teardown: the flights still in the air go; a collection piece on its
    // way lands.
    virtual void DeleteHiddenObjectFlights() = 0;
    virtual void LandCollectionPiece() = 0;
    // Teardown: score requests the place's scripts left unserved count as
    // this place's, not the next one's.
    virtual void SettleScoreRequests(SceneTools::SceneVariableManager& variables, int32_t& totalScore) = 0;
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
    virtual std::unique_ptr<GameLogicStepsBase> CreateSteps(GameLogic& logic) = 0;
};

}  // namespace TheGame
