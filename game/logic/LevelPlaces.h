#pragma once
// The running level's scenes as places: the place itself, its close-ups and
// the scene group that holds them all, with the layers their files mark and
// the zones that take items; which scene holds an object's layer, what a
// scene is called, and what the player has collected where.

#include <memory>
#include <string>
#include <vector>

namespace GameTools {
template <typename T>
class XMLNode;
}
namespace Kestrix {
class GUIWindow;
}
namespace QuestEngine {
class DropZone;
class LocationInfo;
class SubscreenManager;
}  // namespace QuestEngine
namespace SceneTools {
class SceneEffectsFactoryBase;
class SceneLayer;
class ScenePlayer;
class ScenePlayersGroup;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class InventoryBarBase;

// The layers the scenes' files mark, gathered as each scene is set up.
struct LevelLayerRules {
    std::vector<SceneTools::SceneLayer*> alwaysAllowClicksLayers;
    std::vector<SceneTools::SceneLayer*> doNotDiscardLayers;
    std::vector<SceneTools::SceneLayer*> noRapidClicksLayers;
};

class LevelPlaces {
public:
    // The group comes first; the place and its close-ups join it as the
    // level loads.
    LevelPlaces(const std::string& placeName, SceneTools::SceneVariableManager& variables,
                std::unique_ptr<SceneTools::ScenePlayersGroup> scenes);
    ~LevelPlaces();

    // The place's description, read from the level's node.
    void ReadLocation(GameTools::XMLNode<char>* level);
    // The place's scene, added to the group.
    void AddLocationScene(Kestrix::GUIWindow* parent, SceneTools::SceneEffectsFactoryBase* effects);
    // The close-ups, made on the first call over the place's scene.
    QuestEngine::SubscreenManager& MakeCloseUps(GameTools::XMLNode<char>* closeUps, const char* folder);

    const std::string& GetPlaceName() const { return placeName_; }
    SceneTools::ScenePlayersGroup& GetScenes() const;
    const QuestEngine::LocationInfo& GetLocation() const;
    // Null when the place's scene did not load.
    SceneTools::ScenePlayer* GetLocationScene() const { return locationScene_; }
    QuestEngine::SubscreenManager& GetCloseUps() const;
    const LevelLayerRules& GetLayerRules() const { return layerRules_; }
    const std::vector<std::unique_ptr<QuestEngine::DropZone>>& GetDropZones() const { return dropZones_; }

    // A scene being set up: its layers that take items become drop zones,
    // and those its file marks join the layer rules.
    void ReadSceneLayers(const SceneTools::ScenePlayer& scene);
    // A scene being set up, its saved state read: the bar's items collected
    // there on an earlier visit are neither seen nor clicked again.
    void HideCollected(const SceneTools::ScenePlayer& scene, const std::string& sceneName,
                       const InventoryBarBase& bar);

    // The script function of that name of the place's scene is called
    // where one of its scripts defines it, and the event is fired into
    // every close-up that handles it.
    void FireEvent(const std::string& event);
    // Whether a close-up is open, and every close-up closed.
    bool IsCloseUpOpen() const;
    void CloseCloseUps();
    // The close-up of that name opened, or closed; closing one the place
    // does not have ends the game.
    void OpenCloseUp(const std::string& name);
    void CloseCloseUp(const std::string& name);
    // The scenes are drawn, or hidden under a film that covers them.
    void ShowScenes(bool shown);

    // The first scene of the level holding the object's layer.
    bool FindLayerScene(const std::string& layerPath, SceneTools::ScenePlayer*& scene,
                        SceneTools::SceneLayer*& layer) const;
    // The player has taken the layer from the scene, named by its close-up
    // (the place when the scene is none or no close-up):
    // "_collected-<scene>-<path>" := "1" unless a value is already there.
    void Collect(const std::string& layerPath, const SceneTools::ScenePlayer* scene);
    // Whether "_collected-<scene>-<path>" holds a value. Asking leaves the
    // name among the chapter's variables (empty when never collected), as the
    // saved variable files have always listed it.
    bool IsCollected(const std::string& layerPath, const std::string& sceneName);

    // The teardown releases the close-ups, the drop zones, the layer rules
    // and then the scenes, each at its own point among the level's other
    // pieces.
    void ReleaseCloseUps();
    void ReleaseDropZones();
    void ReleaseLayerRules();
    void ReleaseScenes();

private:
    // The close-up's name for its scene, else the place's.
    std::string GetSceneName(const SceneTools::ScenePlayer* scene) const;

    const std::string& placeName_;
    SceneTools::SceneVariableManager& variables_;
    std::unique_ptr<SceneTools::ScenePlayersGroup> scenes_;
    std::unique_ptr<QuestEngine::LocationInfo> location_;
    SceneTools::ScenePlayer* locationScene_ = nullptr;
    std::unique_ptr<QuestEngine::SubscreenManager> closeUps_;
    std::vector<std::unique_ptr<QuestEngine::DropZone>> dropZones_;
    LevelLayerRules layerRules_;
};

}  // namespace TheGame
