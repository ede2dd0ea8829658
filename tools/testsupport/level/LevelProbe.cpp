#include "tools/testsupport/level/LevelProbe.h"

#include "engine/core/MessageManager.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicSteps.h"
#include "game/logic/LevelPartsFactoryImpl.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"

namespace LevelSupport {

LevelProbe::LevelProbe(const TheGame::GameLogic& level) : level_(level) {}

LevelProbe::LevelProbe(const TheGame::GameLogic& level, const TheGame::LevelPartsFactoryImpl& made)
    : level_(level), pieces_(&made.GetLastPieces()) {}

TheGame::LevelContext& LevelProbe::Context() const { return level_.GetContext(); }

// The factory's record is of the last level it made: this one's, when its
// steps are the level's.
const TheGame::LevelPieces& LevelProbe::Pieces() const {
    const TheGame::GameLogicStepsBase* steps = pieces_ ? pieces_->steps : nullptr;
    Context();
    if (!steps || steps != level_.GetSteps())
        Kestrix::LogAbort(L"(LevelProbe): The level was not made with the game's own pieces");
    return *pieces_;
}

SceneTools::ScenePlayer* LevelProbe::Place() const { return Context().places.GetLocationScene(); }
QuestEngine::SubscreenManager& LevelProbe::CloseUps() const { return Context().places.GetCloseUps(); }
SceneTools::ScenePlayersGroup& LevelProbe::Scenes() const { return Context().places.GetScenes(); }

SceneTools::ScenePlayer* LevelProbe::CurrentScene() const {
    const QuestEngine::Subscreen* open = CloseUps().GetCurrent();
    return open && open->IsOpen() ? open->GetScene() : Place();
}

QuestEngine::Diary& LevelProbe::Diary() const { return *Context().books.diary; }
QuestEngine::Diary& LevelProbe::ArtefactBook() const { return *Context().books.artefactBook; }
QuestEngine::TravelMap& LevelProbe::Map() const { return *Context().books.travelMap; }
QuestEngine::MiniGamesManager& LevelProbe::MiniGames() const { return Context().miniGames; }
TheGame::VideoManager& LevelProbe::Videos() const { return Context().videos; }
TheGame::GameLogicVariableManager& LevelProbe::Requests() const { return Context().requests; }
QuestEngine::HintSystem* LevelProbe::Hints() const { return Context().hints; }
const QuestEngine::HiddenObjectsHintManager* LevelProbe::HiddenObjectsHints() const {
    return Context().search.hiddenObjectsHints.get();
}
bool LevelProbe::IsHiddenObjectPlace() const { return Context().search.hiddenObjectPlace; }
const std::string& LevelProbe::RewardItemName() const { return Context().search.rewardItemName; }
TheGame::InventoryBarBase& LevelProbe::BarPiece() const { return *Context().hud.inventory; }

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

TheGame::UI& LevelProbe::Hud() const { return *Pieces().ui; }
TheGame::Inventory& LevelProbe::Bar() const { return *Pieces().inventory; }
TheGame::Dialog& LevelProbe::Dialog() const { return *Pieces().dialog; }
TheGame::HintArrowsManager& LevelProbe::Arrows() const { return *Pieces().arrows; }
TheGame::GameLogicSteps& LevelProbe::Steps() const { return *Pieces().steps; }

void LevelProbe::ClassifyAndClick() const {
    TheGame::GameLogicStepsBase& steps = *level_.GetSteps();
    steps.ClassifyHoveredLayer(Context());
    steps.HandleClick(Context());
}

}  // namespace LevelSupport
