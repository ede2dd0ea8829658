#include "game/logic/GameLogicSteps.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/HiddenObjectFlight.h"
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

void ResetRapidClicks(GameLogic& logic) {
    if (QuestEngine::RapidClickManager* clicks = logic.GetRapidClicks()) clicks->clickTimes.clear();
}

void PlaySound(GameLogic& logic, const char* name) {
    if (GameTools::SoundLibrary* sounds = logic.GetParts().sounds) sounds->Play(name);
}

}  // namespace

GameLogicSteps::GameLogicSteps() = default;

GameLogicSteps::~GameLogicSteps() = default;

UI& GameLogicSteps::Hud(GameLogic& logic) {
    auto* hud = dynamic_cast<UI*>(logic.GetUI());
    if (!hud) Kestrix::LogAbort(L"(GameLogicSteps): The level has no HUD");
    return *hud;
}

Inventory& GameLogicSteps::Bar(GameLogic& logic) {
    auto* bar = dynamic_cast<Inventory*>(logic.GetInventory());
    if (!bar) Kestrix::LogAbort(L"(GameLogicSteps): The level has no inventory bar");
    return *bar;
}

std::string GameLogicSteps::GetSceneName(GameLogic& logic, SceneTools::ScenePlayer* scene) {
    return logic.GetSceneName(scene);
}

void GameLogicSteps::MarkCollected(GameLogic& logic, const std::string& layerPath, const std::string& sceneName) {
    logic.MarkCollected(layerPath, sceneName);
}

SceneTools::ScenePlayer* GameLogicSteps::FindLayerScene(GameLogic& logic, const std::string& layerPath,
                                                        SceneTools::SceneLayer*& layer) {
    SceneTools::ScenePlayer* scene = nullptr;
    layer = nullptr;
    return logic.FindLayerScene(layerPath, scene, layer) ? scene : nullptr;
}

bool GameLogicSteps::AddFlight(GameLogic& logic, SceneTools::ScenePlayer& scene, SceneTools::SceneLayer& layer) {
    QuestEngine::GroupManager* groups = logic.GetGroups();
    QuestEngine::Group* group = groups ? groups->FindGroupOfItem(layer.GetName()) : nullptr;
    GroupsDisplayList* list = Hud(logic).GetItemList();
    GroupTitle* title = group && list ? list->FindTitle(group) : nullptr;
    if (!title) return false;
    const LevelLogicParts& parts = logic.GetParts();
    flights.push_back(std::make_unique<HiddenObjectFlight>(parts.sounds, &scene, parts.gameData, group, title, &layer,
                                                           parts.bottomWindow, list));
    return true;
}

void GameLogicSteps::StartHiddenObjectFlights(GameLogic& logic, SceneTools::ScenePlayer& scene,
                                              SceneTools::SceneLayer& layer) {
    AddFlight(logic, scene, layer);
}

void GameLogicSteps::CollectHiddenObject(GameLogic& logic, SceneTools::SceneLayer* layer,
                                         SceneTools::ScenePlayer* scene) {
    if (!AddFlight(logic, *scene, *layer)) return;
    ResetRapidClicks(logic);
    MarkCollected(logic, layer->GetPath(), GetSceneName(logic, scene));
    PlaySound(logic, kGoodClickSound);
}

void GameLogicSteps::CollectItemByName(GameLogic& logic, const std::string& name) {
    QuestEngine::GroupManager* groups = logic.GetGroups();
    QuestEngine::Group* group = groups ? groups->FindGroupOfItem(name) : nullptr;
    QuestEngine::Item* item = group ? group->FindItem(name) : nullptr;
    if (!item) {
        Kestrix::LogError(L"(GameLogic::CollectItemByName): '" + Kestrix::ToWide(name) +
                          L"' is no hidden object of this place");
        return;
    }
    if (item->found) return;
    item->found = true;
    GroupsDisplayList* list = Hud(logic).GetItemList();
    GroupTitle* title = list ? list->FindTitle(group) : nullptr;
    // An items file without layer paths names each object after its layer.
    const std::string path = item->layerFullName.empty() ? item->name : item->layerFullName;
    SceneTools::SceneLayer* layer = nullptr;
    SceneTools::ScenePlayer* scene = FindLayerScene(logic, path, layer);
    if (layer) {
        const LevelLogicParts& parts = logic.GetParts();
        flights.push_back(std::make_unique<HiddenObjectFlight>(parts.sounds, scene, parts.gameData, group, title,
                                                               layer, parts.bottomWindow, list));
    }
    ResetRapidClicks(logic);
    PlaySound(logic, kGoodClickSound);
    MarkCollected(logic, path, scene ? GetSceneName(logic, scene) : logic.GetPlaceName());
}

void GameLogicSteps::UpdateHiddenObjectFlights(GameLogic&) {
    for (auto& flight : flights) {
        flight->Update();
        if (flight->IsFinished()) flight.reset();
    }
    flights.erase(std::remove(flights.begin(), flights.end(), nullptr), flights.end());
}

void GameLogicSteps::DeleteHiddenObjectFlights(GameLogic&) { flights.clear(); }

void GameLogicSteps::LandCollectionPiece(GameLogic&) { TheGame::LandCollectionPiece(collectionPiece); }

void GameLogicSteps::ProcessHiddenObjects(GameLogic& logic) {
    SceneTools::SceneVariableManager& variables = logic.GetVariables();
    const std::string& place = logic.GetPlaceName();
    QuestEngine::HintSystem* hints = logic.GetHintSystem();
    if (logic.IsHiddenObjectPlace()) {
        QuestEngine::GroupManager* groups = logic.GetGroups();
        if (logic.AreGroupsCompletedAtLoad() || !groups || groups->CountOpenGroups() != 0) return;
        logic.SetGroupsCompleted();
        variables.SetVar(ScriptNames::kHiddenCompleted + place, "1");
        std::string& all = variables.GetVarRef(ScriptNames::kAllItemsCollectedOn + place);
        if (all.empty()) all = "1";
        if (hints) hints->OnItemCollected(logic.GetRewardItemName());
        variables.SetVar(ScriptNames::kItemNameAfterHiddenCompleted, logic.GetRewardItemName());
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
    Inventory& bar = Bar(logic);
    bar.CollectItem(item);
    bar.ShowGiveItemPopUp();
    const std::string scene = variables.GetVarRef(ScriptNames::kAchievementNoHintOnHoName);
    const bool noHint = !variables.GetVarRef(ScriptNames::kAchievementNoHintOnHo).empty();
    if (noHint) {
        variables.SetVar("_achievment_02", "1");
        variables.SetVar("_achievment_02_id", scene);
    }
    variables.SetVar(ScriptNames::kNoHintOnHo + scene, noHint ? "1" : "0");
    variables.SetVar(ScriptNames::kAchievementNoHintOnHo, "");
    variables.SetVar(ScriptNames::kAchievementNoHintOnHoName, "");
}

}  // namespace TheGame
