/*
 * Holds a level's scenes and answers questions about them by place. The group owns the scene
 * players, locationScene_ only points into it, and the close-ups are built over the same group. As
 * scenes are set up, their layers are sorted into drop zones and click rules by file attributes.
 * What the player collects is kept in the script variables, under a name made of scene and layer
 * path. GetScenes, GetLocation and GetCloseUps abort when their piece is absent, so the order of
 * loading and teardown matters to their callers.
 */
#include "game/logic/LevelPlaces.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/inventory/InventoryBarBase.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/locations/LocationInfo.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/objects/DropZone.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "scenetools/script/SceneScriptManager.h"

#include <cstdlib>

namespace TheGame {

// The place name and the variables are held by reference, so both must outlive this object; a
// temporary string passed as the name would leave placeName_ dangling.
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

// Only the first call uses the arguments; later calls return the manager already made. The place's
// scene must be there by the first call, because its root window is passed to the manager.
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

void LevelPlaces::FireEvent(const std::string& event) {
    // A place with no scene, no script manager or no such function is passed over, and the
    // close-ups still get the event.
    SceneTools::SceneScriptManager* scripts = locationScene_ ? locationScene_->GetScriptManager() : nullptr;
    if (scripts && scripts->HasFunction(event)) scripts->CallFunction(event);
    GetCloseUps().FireEvent(event);
}

bool LevelPlaces::IsCloseUpOpen() const { return GetCloseUps().GetCurrent() != nullptr; }

void LevelPlaces::CloseCloseUps() { GetCloseUps().CloseAll(); }

void LevelPlaces::OpenCloseUp(const std::string& name) { GetCloseUps().OpenSubscreen(name); }

void LevelPlaces::CloseCloseUp(const std::string& name) {
    QuestEngine::SubscreenManager& closeUps = GetCloseUps();
    QuestEngine::Subscreen* subscreen = closeUps.FindSubscreen(name);
    if (!subscreen) Kestrix::LogAbort(L"CloseSubscreen: Cannot find subscreen '" + Kestrix::FromUtf8(name) + L"'!");
    closeUps.CloseSubscreen(subscreen);
}

void LevelPlaces::ShowScenes(bool shown) {
    for (const auto& scene : GetScenes().GetPlayers()) {
        Kestrix::GUIWindow* root = scene->GetRootWindow();
        if (!root || root->visible == shown) continue;
        root->visible = shown;
        root->UpdateVisibility();
    }
}

// Scenes are tried in the group's order, and the first one with the path wins. On false, scene and
// layer keep whatever the caller had in them.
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

// A flag attribute counts when present and its integer value is not 0.
bool FlagAttribute(GameTools::XMLNode<char>* element, const char* name) {
    const char* value = element ? element->GetAttribute(name) : nullptr;
    return value && std::atoi(value) != 0;
}

// Scene "attic" and layer path "box/key" give "_collected-attic-box/key". With the scene in the
// name, the same path in two scenes is tracked separately.
std::string CollectedName(const std::string& layerPath, const std::string& sceneName) {
    return ScriptNames::kCollected + sceneName + "-" + layerPath;
}

}  // namespace

void LevelPlaces::Collect(const std::string& layerPath, const SceneTools::ScenePlayer* scene) {
    const std::string name = CollectedName(layerPath, GetSceneName(scene));
    if (variables_.GetVar(name).empty()) variables_.SetVar(name, "1");
}

bool LevelPlaces::IsCollected(const std::string& layerPath, const std::string& sceneName) {
    return !variables_.GetVarRef(CollectedName(layerPath, sceneName)).empty();
}

// Meant to run once for each scene, since a second pass would enter the same layers again. The
// rule lists hold plain pointers to layers the scene's container owns, so they must not be used
// after the scenes go.
void LevelPlaces::ReadSceneLayers(const SceneTools::ScenePlayer& scene) {
    for (const auto& owned : scene.GetLayerContainer()->GetLayers()) {
        SceneTools::SceneLayer* layer = owned.get();
        GameTools::XMLNode<char>* element = layer->GetElement();
        // Presence alone is enough here, so a value of "0" still makes a drop zone; the three
        // flags below need a nonzero number.
        if (element && element->GetAttribute("accepts_items"))
            dropZones_.push_back(std::make_unique<QuestEngine::DropZone>(layer));
        if (FlagAttribute(element, "no_rapid_clicks")) layerRules_.noRapidClicksLayers.push_back(layer);
        if (FlagAttribute(element, "always_allow_clicks")) layerRules_.alwaysAllowClicksLayers.push_back(layer);
        if (FlagAttribute(element, "do_not_discard_item")) layerRules_.doNotDiscardLayers.push_back(layer);
    }
}

void LevelPlaces::HideCollected(const SceneTools::ScenePlayer& scene, const std::string& sceneName,
                                const InventoryBarBase& bar) {
    for (const auto& owned : scene.GetLayerContainer()->GetLayers()) {
        SceneTools::SceneLayer* layer = owned.get();
        // The name test comes before IsCollected, which leaves a variable behind for whatever it
        // is asked. Swapped, every layer of the scene would end up listed among the variables.
        if (!bar.IsInventoryItem(layer->GetName())) continue;
        if (!IsCollected(layer->GetPath(), sceneName)) continue;
        if (Kestrix::GUIWindow* window = layer->GetWindow()) {
            window->visible = false;
            window->UpdateVisibility();
            window->SetAlpha(0.0f);
        }
        layer->SetEnabled(false);
    }
}

std::string LevelPlaces::GetSceneName(const SceneTools::ScenePlayer* scene) const {
    // A null scene is answered before GetCloseUps is reached, so it works even when no close-ups
    // exist; with a scene given, they must be loaded.
    if (!scene) return placeName_;
    const std::string name = GetCloseUps().GetSubscreenNameOfScene(scene);
    return name.empty() ? placeName_ : name;
}

void LevelPlaces::ReleaseCloseUps() { closeUps_.reset(); }

void LevelPlaces::ReleaseDropZones() { dropZones_.clear(); }

void LevelPlaces::ReleaseLayerRules() { layerRules_ = LevelLayerRules(); }

void LevelPlaces::ReleaseScenes() {
    // The group owns this scene, so the pointer is cleared with it; GetLocationScene then returns
    // null and not a dead pointer.
    locationScene_ = nullptr;
    scenes_.reset();
}

}  // namespace TheGame
