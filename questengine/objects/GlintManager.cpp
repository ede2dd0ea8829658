/*
 * Loads the glints of a place and its close-ups from XML, links them to quests and runs a timed
 * cycle for each scene that has a glints file. Loading fills one shared list that owns the glints,
 * while each scene record holds plain pointers to its own. On each frame Update first marks which
 * scene is active, then advances the cycles, then works out each glint's visibility from both, so
 * a glint restarted in a frame can show in that same frame.
 */
#include "questengine/objects/GlintManager.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/DataKeeper.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/RequiredDataFile.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/objects/Glint.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"

namespace QuestEngine {

using GameTools::XMLNode;
using Kestrix::FromUtf8;

namespace {

// Folder and file come from the same element: folder "attic" and file "glints.xml" give
// data\scenes\attic\glints.xml.
std::string GlintsFilePath(XMLNode<char>* element) {
    std::string folder, file;
    GameTools::ReadStringAttribute(element, "scene_folder", folder);
    GameTools::ReadStringAttribute(element, "glints_file", file);
    return "data\\scenes\\" + folder + "\\" + file;
}

}  // namespace

GlintManager::GlintManager(const SceneTools::ScenePlayersGroup& group, HintSystem* hintSystem,
                           GameTools::DataKeeper* dataKeeper, const GlintTiming& glintTiming,
                           SubscreenManager* subscreenManager, XMLNode<char>* level)
    : hints(hintSystem), keeper(dataKeeper), subscreens(subscreenManager), timing(glintTiming) {
    if (!hints || !keeper || !subscreens || !level)
        Kestrix::LogAbort(L"GlintManager::GlintManager(): no hint system, data keeper, close-ups or level");
    // Without the attribute placeScene stays null, which Update checks for; the close-ups are
    // loaded all the same.
    if (level->GetAttribute("glints_file")) {
        std::string place;
        GameTools::ReadStringAttribute(level, "place", place);
        SceneTools::ScenePlayer* player = group.FindScene(place);
        if (!player) Kestrix::LogAbort(L"Glints: Cannot find place scene '" + FromUtf8(place) + L"'!");
        placeScene = std::make_unique<GlintScene>();
        placeScene->wait = timing.firstDelay;
        placeScene->timing = timing;
        // AttachQuests searches the glints already loaded, so the file has to be read first.
        LoadGlintsFile(*placeScene, place, player, level);
        AttachQuests(place);
    }
    LoadSubscreens(level->GetChild("subscreens"), group);
}

GlintManager::~GlintManager() = default;

// Walks the tree of close-ups depth first, taking each element's name as its scene's name; a null
// parent ends the recursion. The scene is looked up before the glints_file test, so an element
// without glints must still name a scene of the group.
void GlintManager::LoadSubscreens(XMLNode<char>* parent, const SceneTools::ScenePlayersGroup& group) {
    for (size_t i = 0; parent && i < parent->children.size(); ++i) {
        XMLNode<char>* element = parent->GetChildAt(i);
        const std::string name = element->name;
        SceneTools::ScenePlayer* player = group.FindScene(name);
        if (!player) Kestrix::LogAbort(L"Glints: Cannot find subscreen scene '" + FromUtf8(name) + L"'!");
        if (element->GetAttribute("glints_file")) {
            LoadGlintsFile(MakeScene(name), name, player, element);
            AttachQuests(name);
        }
        LoadSubscreens(element, group);
    }
}

// Close-ups of the same name share one cycle. The records are held by pointer, so the returned
// reference, whose address each glint keeps, stays valid while the vector grows.
GlintScene& GlintManager::MakeScene(const std::string& name) {
    for (const auto& scene : subscreenScenes)
        if (scene->name == name) return *scene;
    auto scene = std::make_unique<GlintScene>();
    scene->name = name;
    scene->wait = timing.firstDelay;
    scene->timing = timing;
    subscreenScenes.push_back(std::move(scene));
    return *subscreenScenes.back();
}

void GlintManager::LoadGlintsFile(GlintScene& scene, const std::string& sceneName, SceneTools::ScenePlayer* player,
                                  XMLNode<char>* element) {
    std::unique_ptr<XMLNode<char>> root = ParseRequiredDataFile(GlintsFilePath(element));
    for (size_t i = 0; root && i < root->children.size(); ++i) {
        XMLNode<char>* glint = root->GetChildAt(i);
        std::string path;
        GameTools::ReadStringAttribute(glint, "layer", path);
        SceneTools::SceneLayer* layer = player->GetLayer(path);
        // A layer without a picture has no place to sparkle over.
        if (!layer || !layer->GetWindow() || !layer->GetSprite())
            Kestrix::LogAbort(L"Glints of scene '" + FromUtf8(sceneName) + L"': Cannot find parent layer '" +
                              FromUtf8(path) + L"'");
        Kestrix::Vector2 offset(0.0f, 0.0f);
        GameTools::ReadVector2Attribute(glint, "offset", offset);
        glints.push_back(std::make_unique<Glint>(glint->name, &scene, keeper->GetShader(kShader), player, layer, offset));
        scene.glints.push_back(glints.back().get());
    }
}

void GlintManager::AttachQuests(const std::string& sceneName) {
    const std::vector<QuestItem*>* quests = hints->GetQuestGraph()->GetSceneQuests(sceneName);
    for (size_t q = 0; quests && q < quests->size(); ++q) {
        const QuestItem* quest = (*quests)[q];
        for (const std::string& name : quest->GetGlints()) {
            Glint* attached = nullptr;
            // The first match in load order wins, among the glints of all scenes loaded so far and
            // not just of this one.
            for (const auto& glint : glints) {
                if (glint->GetName() == name) {
                    attached = glint.get();
                    break;
                }
            }
            if (attached)
                attached->AttachQuest(quest);
            else
                Kestrix::LogError(L"Quest '" + FromUtf8(quest->GetName()) + L"': Cannot find attached glint '" +
                                  FromUtf8(name) + L"'!");
        }
    }
}

void GlintManager::Update(const Kestrix::FrameInput& input) {
    const Subscreen* open = subscreens->GetCurrent();
    // A current close-up that is not open counts as none, so the place stays active.
    if (open && !open->IsOpen()) open = nullptr;
    if (placeScene) placeScene->active = !open && enabled;
    for (const auto& scene : subscreenScenes) scene->active = open && enabled && open->GetName() == scene->name;

    if (placeScene) Advance(*placeScene, input.timeStep);
    for (const auto& scene : subscreenScenes) Advance(*scene, input.timeStep);

    for (const auto& glint : glints) {
        // Worked out anew on every frame, so a glint disappears in the middle of its animation
        // when its last quest is done or its layer is disabled.
        glint->SetVisible(glint->enabled && glint->GetScene()->active && glint->IsWanted() &&
                          glint->IsLayerEnabled() && glint->IsPlaying());
        glint->Place();
    }
}

void GlintManager::Advance(GlintScene& scene, float frameTime) {
    if (scene.glints.empty()) return;
    scene.elapsed += frameTime;
    if (scene.elapsed < scene.wait) return;
    // Time beyond the wait is dropped rather than carried over, so even a very long frame restarts
    // at most one glint per scene.
    scene.elapsed = 0.0f;
    // The cycle runs for scenes off screen too, and passes over glints that
    // have nothing left to show; one more try than glints comes back round.
    const size_t count = scene.glints.size();
    for (size_t tries = 0; tries <= count; ++tries) {
        // Raised before use, so the first glint of the file comes last in the opening round. With
        // three showable glints and the default timing, index 1 plays at 5 s, index 2 at 11 s and
        // index 0 at 17 s, and index 1 follows 9 s later.
        ++scene.index;
        // Set afresh on each try, so the glint finally chosen decides the wait: if index 0 is
        // passed over, its longer pause goes with it. A lone glint wraps on each turn and so gets
        // the longer pause.
        scene.wait = scene.timing.interval;
        if (scene.index >= count) {
            scene.index = 0;
            scene.wait = scene.timing.cyclePause;
        }
        Glint& glint = *scene.glints[scene.index];
        if (glint.IsWanted() && glint.IsLayerEnabled() && glint.IsLayerVisible()) {
            glint.Restart();
            return;
        }
    }
}

void GlintManager::ToggleGlint(const std::string& name, bool on) {
    for (const auto& glint : glints) {
        if (glint->GetName() == name) {
            // The flag only gates visibility in the next Update; the cycle does not read it, so a
            // glint that is switched off still takes its turn.
            glint->enabled = on;
            return;
        }
    }
    Kestrix::LogError(L"Cannot find glint '" + FromUtf8(name) + L"' to toggle visibility!");
}

}  // namespace QuestEngine
