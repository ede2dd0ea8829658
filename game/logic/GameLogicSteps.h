#pragma once
// The level's frame steps over the real HUD and bar: the hovered layer's
// flags, the HUD's controls, the hint and skip button, the bar's frame flags
// and the item in hand, scene clicks, collecting hidden objects and the
// scripts' requests for dialogs, comments, items and video. Places,
// sub-screens, glints, achievements and developer keys are the controller's
// own steps.

#include "game/hud/ScoreSteps.h"
#include "game/logic/LevelContext.h"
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
class Dialog;
class GroupTitle;
class HiddenObjectFlight;
class HintArrowsManager;
class Inventory;
class ScoreManager;
class ScorePopupQueue;
class UI;

class GameLogicSteps : public GameLogicStepsBase {
public:
    // The real pieces the steps drive beyond what the controller asks of them.
    struct Pieces {
        UI& hud;
        Inventory& bar;
        Dialog& dialog;
        HintArrowsManager& arrows;
        ScoreManager& scores;
        ScorePopupQueue& queue;
    };

    // The steps own the hint arrows they drive.
    GameLogicSteps(const Pieces& pieces, std::unique_ptr<HintArrowsManager> arrows);
    ~GameLogicSteps() override;
    Pieces GetPieces() const { return Pieces{hud_, bar_, dialog_, arrows_, scores_, queue_}; }

    void ProcessDialogs(LevelContext& level) override;
    void ProcessFullScreenVideo(LevelContext& level) override;
    void UpdateCursor(LevelContext& level) override;
    void HandleClick(LevelContext& level) override;
    void HandleRightClick(LevelContext& level) override;
    void UpdateHud(LevelContext& level) override;
    void ProcessGiveItemPopUp(LevelContext& level) override;
    void ProcessHiddenObjects(LevelContext& level) override;
    void ProcessComments(LevelContext& level) override;
    void ProcessRapidClicks(LevelContext& level) override;
    void ClassifyHoveredLayer(LevelContext& level) override;
    void UpdateHintAndSkip(LevelContext& level) override;
    void CollectFound(LevelContext& level, const std::string& layerPath, SceneTools::ScenePlayer* scene,
                      SceneTools::SceneLayer* layer) override;
    void UpdateHiddenObjectFlights(float frameTime) override;
    void CollectItemByName(LevelContext& level, const std::string& name) override;
    void DeleteHiddenObjectFlights() override;
    void LandCollectionPiece() override;
    void SettleScoreRequests(SceneTools::SceneVariableManager& variables, int32_t& totalScore) override;

    // The hovered-layer flags of the current scene's topmost hovered layer.
    static void SetHoveredFlags(LevelContext& level);
    // The travel map opened or closed by a click on it or a request, and
    // leaving for a place it names.
    static void UpdateTravelMap(LevelContext& level);
    // The diary and the map as the HUD is about to see them.
    static void NoteBooksSeenByHud(LevelContext& level);

    const std::vector<std::unique_ptr<HiddenObjectFlight>>& GetFlights() const { return flights; }

private:
    // A left click with an item in hand, outside hidden-object places.
    void HandleItemClick(LevelContext& level, Inventory& bar);
    void HandleHiddenObjectClick(LevelContext& level, SceneTools::ScenePlayer& scene, SceneTools::SceneLayer* top);
    void HandleEmptyHandedClick(LevelContext& level, SceneTools::ScenePlayer& scene, SceneTools::SceneLayer& top);
    void FollowClickedLayer(LevelContext& level, SceneTools::ScenePlayer& scene, SceneTools::SceneLayer& top);
    void UpdateDiaryButton(LevelContext& level);
    void UpdateArtefactButton(LevelContext& level);
    // The title of the group in the list; null when the list does not show it.
    GroupTitle* TitleOf(QuestEngine::Group* group) const;
    // A found object leaves the place (see `CollectFound`); a script's
    // object flies even when the list does not show its group.
    void Collect(LevelContext& level, QuestEngine::Group* group, const std::string& layerPath,
                 SceneTools::ScenePlayer* scene, SceneTools::SceneLayer* layer, bool untitledFlight);

    UI& hud_;
    Inventory& bar_;
    Dialog& dialog_;
    HintArrowsManager& arrows_;
    ScoreManager& scores_;
    ScorePopupQueue& queue_;
    std::unique_ptr<HintArrowsManager> ownArrows_;
    std::unique_ptr<CollectionPieceFlight> collectionPiece;
    std::vector<std::unique_ptr<HiddenObjectFlight>> flights;
    // The score steps' requests in the level's variables.
    ScoreRequests scoreRequests;
    // A dialog started here or restored at load has not yet been seen to end.
    bool dialogRunning = false;
    bool dialogStateTaken = false;
};

}  // namespace TheGame
