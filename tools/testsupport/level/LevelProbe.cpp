/*
 * Answers questions about a level from its own fields or from the context it hands to its steps.
 * Calls on level_ read the fields as they stand, while others go through Context(). The game's own
 * pieces are one step further, behind Steps(), which insists on the game's own steps class. The
 * probe caches nothing, so each answer is the level's state at the time of the call.
 */
#include "tools/testsupport/level/LevelProbe.h"

#include "engine/core/MessageManager.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicSteps.h"
#include "game/mahjong/MahjongGameplay.h"
#include "gameframework/LevelSession.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"

namespace LevelSupport {

// The cast gives null both for a session without a controller and for a controller of another
// class.
TheGame::GameLogic* RunningLevel(const GameFramework::LevelSession& session) {
    return dynamic_cast<TheGame::GameLogic*>(session.GetController());
}

// Makes a probe for this one call, since Alternative() is private and open to this function as a
// friend. An alternative game of another class gives null too.
TheGame::Mahjong::Gameplay* RunningAlternative(const TheGame::GameLogic& level) {
    return dynamic_cast<TheGame::Mahjong::Gameplay*>(LevelProbe(level).Alternative());
}

// Keeps a reference, so the level must outlive the probe.
LevelProbe::LevelProbe(const TheGame::GameLogic& level) : level_(level) {}

const std::string& LevelProbe::PlaceName() const { return level_.placeName; }
bool LevelProbe::IsLoaded() const { return level_.loaded; }
SceneTools::SceneVariableManager& LevelProbe::Variables() const { return *level_.variables; }
QuestEngine::GroupManager* LevelProbe::Groups() const { return level_.search_.GetGroups(); }
SceneTools::SceneCameraAnimation& LevelProbe::CameraAnimation() const { return level_.camera_->GetAnimation(); }
Kestrix::GUIWindow* LevelProbe::LayerWindow(size_t index) const { return level_.GetLayerWindow(index); }
const TheGame::LevelFrame& LevelProbe::Frame() const { return level_.frame_; }
// Static, with the level passed in, because a probe holds its level as const and this call needs
// one it can change.
void LevelProbe::GoToPlace(TheGame::GameLogic& level, const std::string& place) { level.GoToPlace(place); }

TheGame::LevelContext& LevelProbe::Context() const { return level_.GetContext(); }
QuestEngine::HoAlternativeMinigame* LevelProbe::Alternative() const { return level_.hoAlternative.get(); }

// The game's own steps hold the game's own pieces; a level of stand-ins has
// stand-in steps.
TheGame::GameLogicSteps& LevelProbe::Steps() const {
    Context();
    // A level that has no steps yet fails the cast as well, so null here means either no steps or
    // steps of another class.
    auto* steps = dynamic_cast<TheGame::GameLogicSteps*>(level_.steps.get());
    if (!steps) Kestrix::LogAbort(L"(LevelProbe): The level was not made with the game's own pieces");
    return *steps;
}

int32_t LevelProbe::LoadingCounter() const { return level_.loadingCounter; }
bool LevelProbe::IsPaused() const { return level_.frame_.paused; }
bool LevelProbe::IsVolumeLowered() const { return level_.volumeLowered; }
GameTools::Sprite2D& LevelProbe::DimmingSprite() const { return *level_.dimmingSprite; }
QuestEngine::GlintManager* LevelProbe::Glints() const { return level_.glints.get(); }
const std::vector<std::unique_ptr<GameTools::Sprite2D>>& LevelProbe::HighlightSprites() const {
    return level_.highlightSprites;
}
const TheGame::DifficultyParameters& LevelProbe::Difficulty() const { return level_.difficulty; }
TheGame::GameLogicStepsBase* LevelProbe::StepsPiece() const { return level_.steps.get(); }
// The context holds the level's frame as the level's own, not as the probe's
// view of it.
void LevelProbe::FinishSearch() const { Context().frame.groupsCompleted = true; }

SceneTools::ScenePlayer* LevelProbe::Place() const { return Context().places.GetLocationScene(); }
QuestEngine::SubscreenManager& LevelProbe::CloseUps() const { return Context().places.GetCloseUps(); }
SceneTools::ScenePlayersGroup& LevelProbe::Scenes() const { return Context().places.GetScenes(); }

SceneTools::ScenePlayer* LevelProbe::CurrentScene() const {
    // A current close-up that is not open counts as none, and the place's scene is the answer.
    const QuestEngine::Subscreen* open = CloseUps().GetCurrent();
    return open && open->IsOpen() ? open->GetScene() : Place();
}

QuestEngine::Diary& LevelProbe::Diary() const { return *Context().books.GetDiary(); }
QuestEngine::Diary& LevelProbe::ArtefactBook() const { return *Context().books.GetArtefactBook(); }
QuestEngine::TravelMap& LevelProbe::Map() const { return *Context().books.GetMap(); }
QuestEngine::MiniGamesManager& LevelProbe::MiniGames() const { return Context().miniGames; }
TheGame::VideoManager& LevelProbe::Videos() const { return Context().videos; }
TheGame::GameLogicVariableManager& LevelProbe::Requests() const { return Context().requests; }
QuestEngine::HintSystem* LevelProbe::Hints() const { return Context().hints; }
const QuestEngine::HiddenObjectsHintManager* LevelProbe::HiddenObjectsHints() const {
    return Context().search.GetHints();
}
bool LevelProbe::IsHiddenObjectPlace() const { return Context().search.IsHiddenObjectPlace(); }
const std::string& LevelProbe::RewardItemName() const { return Context().search.GetRewardItemName(); }
// Comes from the context, so it does not need the game's own steps as Bar() does.
TheGame::InventoryBarBase& LevelProbe::BarPiece() const { return *Context().hud.GetBar(); }

const std::vector<std::unique_ptr<QuestEngine::DropZone>>& LevelProbe::DropZones() const {
    return Context().places.GetDropZones();
}
const std::vector<SceneTools::SceneLayer*>& LevelProbe::AlwaysAllowClicksLayers() const {
    return Context().places.GetLayerRules().alwaysAllowClicksLayers;
}
const std::vector<SceneTools::SceneLayer*>& LevelProbe::DoNotDiscardLayers() const {
    return Context().places.GetLayerRules().doNotDiscardLayers;
}
const std::vector<SceneTools::SceneLayer*>& LevelProbe::NoRapidClicksLayers() const {
    return Context().places.GetLayerRules().noRapidClicksLayers;
}

// This and the three below reach their piece through Steps(), so they end in its abort when the
// steps are of another class.
TheGame::UI& LevelProbe::Hud() const { return Steps().GetPieces().hud; }
TheGame::Inventory& LevelProbe::Bar() const { return Steps().GetPieces().bar; }
TheGame::Dialog& LevelProbe::Dialog() const { return Steps().GetPieces().dialog; }
TheGame::HintArrowsManager& LevelProbe::Arrows() const { return Steps().GetPieces().arrows; }

void LevelProbe::ClassifyAndClick() const {
    TheGame::GameLogicStepsBase& steps = *level_.steps;
    steps.ClassifyHoveredLayer(Context());
    steps.HandleClick(Context());
}

}  // namespace LevelSupport
