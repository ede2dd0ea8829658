#include "game/logic/LevelPlaces.h"

#include "questengine/ScriptProtocol.h"
#include "questengine/locations/SubscreenManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

LevelPlaces::LevelPlaces(const std::string& placeName, SceneTools::ScenePlayersGroup& scenes,
                         SceneTools::ScenePlayer* locationScene, QuestEngine::SubscreenManager& closeUps,
                         SceneTools::SceneVariableManager& variables)
    : placeName_(placeName),
      scenes_(scenes),
      locationScene_(locationScene),
      closeUps_(closeUps),
      variables_(variables) {}

bool LevelPlaces::FindLayerScene(const std::string& layerPath, SceneTools::ScenePlayer*& scene,
                                 SceneTools::SceneLayer*& layer) const {
    for (const auto& player : scenes_.GetPlayers()) {
        if (SceneTools::SceneLayer* found = player->GetLayerContainer()->FindLayer("", layerPath)) {
            scene = player.get();
            layer = found;
            return true;
        }
    }
    return false;
}

void LevelPlaces::MarkCollected(const std::string& layerPath, const std::string& sceneName) {
    const std::string name = ScriptNames::kCollected + sceneName + "-" + layerPath;
    if (variables_.GetVar(name).empty()) variables_.SetVar(name, "1");
}

std::string LevelPlaces::GetSceneName(const SceneTools::ScenePlayer* scene) const {
    const std::string name = closeUps_.GetSubscreenNameOfScene(scene);
    return name.empty() ? placeName_ : name;
}

}  // namespace TheGame
