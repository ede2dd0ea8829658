#include "game/logic/GameLogicSteps.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/HiddenObjectFlight.h"
#include "game/hud/HintArrowsManager.h"
#include "game/hud/ScoreSteps.h"
#include "game/hud/UI.h"
#include "game/inventory/CollectionPieceFlight.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/ProcessCollectionPiece.h"
#include "game/logic/GameLogic.h"
#include "game/shell/GameData.h"
#include "gametools/SoundLibrary.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/objects/Group.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/Item.h"
#include "questengine/objects/RapidClickManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>

namespace TheGame {

namespace {

constexpr const char* kGoodClickSound = "sounds/ho_good_click";

void PlaySound(LevelContext& level, const char* name) {
    if (GameTools::SoundLibrary* sounds = level.parts.sounds) sounds->Play(name);
}

}  // namespace

GameLogicSteps::GameLogicSteps(const Pieces& pieces, std::unique_ptr<HintArrowsManager> arrows)
    : hud_(pieces.hud),
      bar_(pieces.bar),
      dialog_(pieces.dialog),
      arrows_(pieces.arrows),
      scores_(pieces.scores),
      queue_(pieces.queue),
      ownArrows_(std::move(arrows)) {}

GameLogicSteps::~GameLogicSteps() = default;

GroupTitle* GameLogicSteps::TitleOf(QuestEngine::Group* group) const {
    GroupsDisplayList* list = hud_.GetItemList();
    return group && list ? list->FindTitle(group) : nullptr;
}

void GameLogicSteps::Collect(LevelContext& level, QuestEngine::Group* group, const std::string& layerPath,
                             SceneTools::ScenePlayer* scene, SceneTools::SceneLayer* layer, bool untitledFlight) {
    GroupTitle* title = TitleOf(group);
    if (scene && layer && (title || untitledFlight)) {
        const LevelLogicParts& parts = level.parts;
        flights.push_back(std::make_unique<HiddenObjectFlight>(parts.sounds, scene, parts.gameData, group, title, layer,
                                                               parts.bottomWindow, hud_.GetItemList()));
    }
    level.search.ForgetClicks();
    PlaySound(level, kGoodClickSound);
    level.places.Collect(layerPath, scene);
}

void GameLogicSteps::CollectFound(LevelContext& level, const std::string& layerPath, SceneTools::ScenePlayer* scene,
                                  SceneTools::SceneLayer* layer) {
    QuestEngine::Group* group = layer ? level.search.FindGroupOf(layer->GetName()) : nullptr;
    Collect(level, group, layerPath, scene, layer, false);
}

void GameLogicSteps::CollectItemByName(LevelContext& level, const std::string& name) {
    QuestEngine::Group* group = nullptr;
    QuestEngine::Item* item = level.search.FindObject(name, group);
    if (!item) {
        Kestrix::LogError(L"(GameLogicSteps::CollectItemByName): '" + Kestrix::ToWide(name) +
                          L"' is no hidden object of this place");
        return;
    }
    if (!level.search.MarkFound(*item)) return;
    // An items file without layer paths names each object after its layer.
    const std::string path = item->layerFullName.empty() ? item->name : item->layerFullName;
    SceneTools::SceneLayer* layer = nullptr;
    SceneTools::ScenePlayer* scene = nullptr;
    level.places.FindLayerScene(path, scene, layer);
    Collect(level, group, path, scene, layer, true);
}

void GameLogicSteps::UpdateHiddenObjectFlights(float frameTime) {
    for (auto& flight : flights) {
        flight->Update(frameTime);
        if (flight->IsFinished()) flight.reset();
    }
    flights.erase(std::remove(flights.begin(), flights.end(), nullptr), flights.end());
}

void GameLogicSteps::DeleteHiddenObjectFlights() { flights.clear(); }

void GameLogicSteps::LandCollectionPiece() { TheGame::LandCollectionPiece(collectionPiece); }

void GameLogicSteps::SettleScoreRequests(SceneTools::SceneVariableManager& variables, int32_t& totalScore) {
    TakeUnservedRequests(variables, scores_, queue_, totalScore);
}

void GameLogicSteps::ProcessHiddenObjects(LevelContext& level) {
    SceneTools::SceneVariableManager& variables = level.variables;
    const std::string& place = level.places.GetPlaceName();
    if (level.search.IsHiddenObjectPlace()) {
        if (level.frame.groupsCompleted || !level.search.IsListDone()) return;
        level.frame.groupsCompleted = true;
        variables.SetVar(ScriptNames::kHiddenCompleted + place, "1");
        std::string& all = variables.GetVarRef(ScriptNames::kAllItemsCollectedOn + place);
        if (all.empty()) all = "1";
        if (QuestEngine::HintSystem* hints = level.hints) hints->OnItemCollected(level.search.GetRewardItemName());
        // The reward waits for the next ordinary place, where the bar is.
        variables.SetVar(ScriptNames::kItemNameAfterHiddenCompleted, level.search.GetRewardItemName());
        // The place is named with or without hints: the hand-over marks it
        // either way, "1" or "0".
        variables.SetVar(ScriptNames::kAchievementNoHintOnHoName, place);
        if (variables.GetVarRef(ScriptNames::kHintUsedOn + place).empty())
            variables.SetVar(ScriptNames::kAchievementNoHintOnHo, "1");
        return;
    }
    std::string& reward = variables.GetVarRef(ScriptNames::kItemNameAfterHiddenCompleted);
    if (reward.empty()) return;
    const std::string item = reward;
    reward.clear();
    Inventory& bar = bar_;
    bar.CollectItem(item);
    bar.ShowGiveItemPopUp();
    const std::string scene = variables.GetVarRef(ScriptNames::kAchievementNoHintOnHoName);
    const bool noHint = !variables.GetVarRef(ScriptNames::kAchievementNoHintOnHo).empty();
    if (noHint) {
        variables.SetVar(ScriptNames::kAchievement02, "1");
        variables.SetVar(ScriptNames::kAchievement02Id, scene);
    }
    variables.SetVar(ScriptNames::kNoHintOnHo + scene, noHint ? "1" : "0");
    variables.SetVar(ScriptNames::kAchievementNoHintOnHo, "");
    variables.SetVar(ScriptNames::kAchievementNoHintOnHoName, "");
}

}  // namespace TheGame
