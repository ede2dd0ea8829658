#include "game/logic/LevelPlaces.h"

#include "engine/core/MessageManager.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/locations/LocationInfo.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/objects/DropZone.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

LevelPlaces::LevelPlaces(const std::string& placeName, SceneTools::SceneVariableManager& variables,
                         std::unique_ptr<SceneTools::ScenePlayersGroup> scenes)
    : placeName_(placeName), variables_(variables), scenes_(std::move(scenes)) {}

LevelPlaces::~LevelPlaces() = default;

void LevelPlaces::ReadLocation(GameTools::XMLNode<char>* level) {
    location_ = std::make_unique<QuestEngine::LocationInfo>(level);
}

void LevelPlaces::AddLocationScene(Kestrix::GUIWindow* parent, SceneTools::SceneEffectsFactoryBase* effects) {
    locationScene_ = GetScenes().AddScene(GetLocation().GetSceneFilePath(), parent, nullptr, effects, placeName_);
}

QuestEngine::SubscreenManager& LevelPlaces::MakeCloseUps(GameTools::XMLNode<char>* closeUps, const char* folder) {
    if (!closeUps_)
        closeUps_ = std::make_unique<QuestEngine::SubscreenManager>(closeUps, folder, GetScenes(),
                                                                    locationScene_->GetRootWindow());
    return *closeUps_;
}

SceneTools::ScenePlayersGroup& LevelPlaces::GetScenes() const {
    if (!scenes_) Kestrix::LogAbort(L"(LevelPlaces::GetScenes): The level's scenes are gone");
    return *scenes_;
}

const QuestEngine::LocationInfo& LevelPlaces::GetLocation() const {
    if (!location_) Kestrix::LogAbort(L"(LevelPlaces::GetLocation): The place has not been read");
    return *location_;
}

QuestEngine::SubscreenManager& LevelPlaces::GetCloseUps() const {
    if (!closeUps_) Kestrix::LogAbort(L"(LevelPlaces::GetCloseUps): The close-ups have not loaded");
    return *closeUps_;
}

bool LevelPlaces::FindLayerScene(const std::string& layerPath, SceneTools::ScenePlayer*& scene,
                                 SceneTools::SceneLayer*& layer) const {
    for (const auto& player : GetScenes().GetPlayers()) {
        if (SceneTools::SceneLayer* found = player->GetLayerContainer()->FindLayer("", layerPath)) {
            scene = player.get();
            layer = found;
            return true;
        }
    }
    return false;
}

namespace {

std::string CollectedName(const std::string& layerPath, const std::string& sceneName) {
    return ScriptNames::kCollected + sceneName + "-" + layerPath;
}

}  // namespace

void LevelPlaces::MarkCollected(const std::string& layerPath, const std::string& sceneName) {
    const std::string name = CollectedName(layerPath, sceneName);
    if (variables_.GetVar(name).empty()) variables_.SetVar(name, "1");
}

bool LevelPlaces::IsCollected(const std::string& layerPath, const std::string& sceneName) {
    return !variables_.GetVarRef(CollectedName(layerPath, sceneName)).empty();
}

std::string LevelPlaces::GetSceneName(const SceneTools::ScenePlayer* scene) const {
    const std::string name = GetCloseUps().GetSubscreenNameOfScene(scene);
    return name.empty() ? placeName_ : name;
}

void LevelPlaces::ReleaseCloseUps() { closeUps_.reset(); }

void LevelPlaces::ReleaseScenes() {
    locationScene_ = nullptr;
    scenes_.reset();
}

}  // namespace TheGame
