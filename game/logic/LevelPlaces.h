#pragma once
// The running level's scenes as places: the place itself, its close-ups and
// the scene group that holds them all; which scene holds an object's layer,
// what a scene is called, and what the player has collected where.

#include <string>

namespace QuestEngine {
class SubscreenManager;
}
namespace SceneTools {
class SceneLayer;
class ScenePlayer;
class ScenePlayersGroup;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class LevelPlaces {
public:
    LevelPlaces(const std::string& placeName, SceneTools::ScenePlayersGroup& scenes,
                SceneTools::ScenePlayer* locationScene, QuestEngine::SubscreenManager& closeUps,
                SceneTools::SceneVariableManager& variables);

    const std::string& GetPlaceName() const { return placeName_; }
    // Null when the place's scene did not load.
    SceneTools::ScenePlayersGroup& GetScenes() const { return scenes_; }
    SceneTools::ScenePlayer* GetLocationScene() const { return locationScene_; }
    QuestEngine::SubscreenManager& GetCloseUps() const { return closeUps_; }

    // The first scene of the level holding the object's layer.
    bool FindLayerScene(const std::string& layerPath, SceneTools::ScenePlayer*& scene,
                        SceneTools::SceneLayer*& layer) const;
    // "_collected-<scene>-<path>" := "1" unless a value is already there.
    void MarkCollected(const std::string& layerPath, const std::string& sceneName);
    // The close-up's name for its scene, else the place's.
    std::string GetSceneName(const SceneTools::ScenePlayer* scene) const;

private:
    const std::string& placeName_;
    SceneTools::ScenePlayersGroup& scenes_;
    SceneTools::ScenePlayer* locationScene_;
    QuestEngine::SubscreenManager& closeUps_;
    SceneTools::SceneVariableManager& variables_;
};

}  // namespace TheGame
