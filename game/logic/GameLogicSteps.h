#pragma once
// The level's frame steps over the real HUD and bar: the hovered layer's
// flags, the HUD's controls, the hint and skip button, the bar's frame flags
// and the item in hand, scene clicks, collecting hidden objects and the
// scripts' requests for dialogs, comments, items and video. Places,
// sub-screens, glints, achievements and developer keys are the controller's
// own steps.

#include "game/logic/LevelParts.h"

#include <memory>
#include <string>
#include <vector>

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace TheGame {

class CollectionPieceFlight;
class HiddenObjectFlight;
class Inventory;
class UI;

class GameLogicSteps : public GameLogicStepsBase {
public:
    GameLogicSteps();
    ~GameLogicSteps() override;

    void ProcessDialogs(GameLogic& logic) override;
    void ProcessFullScreenVideo(GameLogic& logic) override;
    void UpdateCursor(GameLogic& logic, bool paused) override;
    void HandleClick(GameLogic& logic) override;
    void HandleRightClick(GameLogic& logic) override;
    void UpdateHud(GameLogic& logic) override;
    void ProcessGiveItemPopUp(GameLogic& logic) override;
    void ProcessHiddenObjects(GameLogic& logic) override;
    void ProcessComments(GameLogic& logic) override;
    void ProcessRapidClicks(GameLogic& logic) override;
    void ClassifyHoveredLayer(GameLogic& logic) override;
    void UpdateHintAndSkip(GameLogic& logic) override;
    void StartHiddenObjectFlights(GameLogic& logic, SceneTools::ScenePlayer& scene,
                                  SceneTools::SceneLayer& layer) override;
    void UpdateHiddenObjectFlights(GameLogic& logic) override;
    void CollectItemByName(GameLogic& logic, const std::string& name) override;
    void DeleteHiddenObjectFlights(GameLogic& logic) override;
    void LandCollectionPiece(GameLogic& logic) override;

    // The hovered-layer flags of the current scene's topmost hovered layer.
    static void SetHoveredFlags(GameLogic& logic);
    // A found hidden object's layer leaves the scene and flies to its title.
    void CollectHiddenObject(GameLogic& logic, SceneTools::SceneLayer* layer, SceneTools::ScenePlayer* scene);
    // "_collected-<scene>-<path>" := "1" unless a value is already there.
    static void MarkCollected(GameLogic& logic, const std::string& layerPath, const std::string& sceneName);
    // The first scene of the level, in the group's order, with a layer of
    // that path, and the layer; null when none has it.
    static SceneTools::ScenePlayer* FindLayerScene(GameLogic& logic, const std::string& layerPath,
                                                   SceneTools::SceneLayer*& layer);
    // The close-up's name for its scene, else the place's.
    static std::string GetSceneName(GameLogic& logic, SceneTools::ScenePlayer* scene);

    const std::vector<std::unique_ptr<HiddenObjectFlight>>& GetFlights() const { return flights; }

private:
    static UI& Hud(GameLogic& logic);
    static Inventory& Bar(GameLogic& logic);
    // A left click with an item in hand, outside hidden-object places.
    void HandleItemClick(GameLogic& logic, Inventory& bar);
    void HandleHiddenObjectClick(GameLogic& logic, SceneTools::ScenePlayer& scene, SceneTools::SceneLayer* top);
    void HandleEmptyHandedClick(GameLogic& logic, SceneTools::ScenePlayer& scene, SceneTools::SceneLayer& top);
    void FollowClickedLayer(GameLogic& logic, SceneTools::ScenePlayer& scene, SceneTools::SceneLayer& top);
    void UpdateDiaryButton(GameLogic& logic);
    void UpdateArtefactButton(GameLogic& logic);
    // A flight of the layer to its group's title in the list; false when the
    // list does not show the group.
    bool AddFlight(GameLogic& logic, SceneTools::ScenePlayer& scene, SceneTools::SceneLayer& layer);

    std::unique_ptr<CollectionPieceFlight> collectionPiece;
    std::vector<std::unique_ptr<HiddenObjectFlight>> flights;
    // A dialog started here or restored at load has not yet been seen to end.
    bool dialogRunning = false;
    bool dialogStateTaken = false;
};

}  // namespace TheGame
