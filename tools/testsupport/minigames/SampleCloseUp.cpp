/*
 * Opens a puzzle from the shipped data and plays it through the mini-games manager.
 * OpenSampleCloseUp cuts one level out of the level file, readies variables and resources, then
 * starts the close-up; HostLayerPath finds the layer that names the puzzle. FactoryPuzzle chains
 * these in its constructor and goes without a manager when one fails, so Open then gives null and
 * Solve false. Each of its frames steps the world first and the manager second.
 */
#include "tools/testsupport/minigames/SampleCloseUp.h"

#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIManager.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <memory>

namespace MiniGameTests {

SceneTests::WorldOptions SampleWorld(const std::string& dataRoot) {
    return SceneTests::SampleDataScreen(dataRoot, SceneTests::Device::Recording, true);
}

void DrawFrame(MiniGameWorld& world) {
    world.scene.shaders->Update();
    world.scene.gui->PrepareRender();
    world.scene.graphics.Frame();
}

// Level, sounds, variables and resources are all in place before the scene is added, so it finds
// them as it loads and starts.
SceneTools::ScenePlayer* OpenSampleCloseUp(MiniGameWorld& world, const std::string& place, const std::string& closeUp) {
    GameTools::XMLNode<char>* parsed = nullptr;
    GameTools::XMLParser().ParseFile("data\\levels\\levels.xml", parsed);
    const std::unique_ptr<GameTools::XMLNode<char>> levels(parsed);
    GameTools::XMLNode<char>* found = nullptr;
    GameTools::XMLNode<char>* stageOfFound = nullptr;
    // Levels sit two deep, inside stages. `!found` in both conditions stops at the first match and
    // keeps its stage, which is needed to detach it. A file that gave no tree skips the loop and
    // ends in the failure below.
    for (size_t s = 0; levels && s < levels->children.size() && !found; ++s) {
        GameTools::XMLNode<char>* stage = levels->GetChildAt(s);
        for (size_t l = 0; l < stage->children.size() && !found; ++l) {
            GameTools::XMLNode<char>* level = stage->GetChildAt(l);
            const char* name = level->GetAttribute("place");
            if (name && place == name) {
                found = level;
                stageOfFound = stage;
            }
        }
    }
    if (!found) {
        ADD_FAILURE() << "the sample level file has no level of " << place;
        return nullptr;
    }
    // The world keeps the level alone; the rest of the file goes.
    stageOfFound->RemoveChild(found);
    // The level has left its stage by now, so `levels` frees only the rest on return; still
    // attached, it would be deleted by two owners.
    world.level.reset(found);
    if (world.scene.soundLibrary) world.scene.soundLibrary->Load();
    // What the walk-through does before these puzzles show or start: the
    // door's hinge oiled, the sluice's wheel fitted, the telescope's lens and
    // eyepiece mounted, the cabinet's two lock parts fitted.
    for (const char* ready : {"hinge_oiled", "sluice_wheel_fitted", "tree_trunk_minigame_can_start",
                              "weapon_cabinet_minigame_can_start", "used_lock_part_inv_in_cargo_hold_sub_weapon_cabinet",
                              "used_lock_part_2_inv_in_cargo_hold_sub_weapon_cabinet"})
        world.variables.SetVar(ready, "1");
    // A level without "resources" loads nothing, and a list without "file_name" is passed over.
    if (GameTools::XMLNode<char>* lists = found->GetChild("resources"))
        for (size_t i = 0; i < lists->children.size(); ++i)
            if (const char* file = lists->GetChildAt(i)->GetAttribute("file_name"))
                world.scene.keeper->LoadResources(file, true);
    // Place "jx_porch" with close-up "jx_porch_sub_door" gives
    // "data\scenes\jx_porch\jx_porch_sub_door.xml".
    world.place = world.group->AddScene("data\\scenes\\" + place + "\\" + closeUp + ".xml",
                                        world.scene.gui->GetMiddleLayer(), nullptr, nullptr, closeUp);
    if (!world.place) {
        ADD_FAILURE() << "the close-up " << closeUp << " of " << place << " cannot be played";
        return nullptr;
    }
    world.place->Start();
    return world.place;
}

// The first layer in container order that names the game wins; layers without an element or the
// attribute are passed over. Having no place ends in the same failure as having no match.
std::string HostLayerPath(const MiniGameWorld& world, const std::string& game) {
    if (world.place)
        for (const auto& layer : world.place->GetLayerContainer()->GetLayers()) {
            GameTools::XMLNode<char>* element = layer->GetElement();
            const char* named = element ? element->GetAttribute("mini_game_name") : nullptr;
            if (named && game == named) return layer->GetPath();
        }
    ADD_FAILURE() << "no layer of the close-up hosts " << game;
    return "";
}

// Opening happens while `host` is initialised, which works because `world` is declared before it.
// The input's callback counts only frames run through that input; those Open spends waiting go
// uncounted.
FactoryPuzzle::FactoryPuzzle(const std::string& dataRoot, const std::string& place, const std::string& closeUp,
                             const std::string& name, QuestEngine::MiniGameStateKeeper* keeper)
    : world(SampleWorld(dataRoot)),
      name(name),
      host(OpenSampleCloseUp(world, place, closeUp) ? HostLayerPath(world, name) : std::string()),
      input(world, [this] {
          ++frames;
          Step();
      }) {
    // An empty host leaves `manager` null, which is what the other methods test for.
    if (host.empty()) return;
    manager = std::make_unique<QuestEngine::MiniGamesManager>(
        world.scene.keeper.get(), nullptr, world.level.get(), factory, world.scene.keeper.get(), world.variables,
        *world.group, world.scene.soundLibrary.get(), world.scene.textTool.get(), keeper ? *keeper : chapter);
    manager->RegisterMiniGame(nullptr, world.place, name, world.place->GetLayer(host));
}

FactoryPuzzle::~FactoryPuzzle() = default;

void FactoryPuzzle::Step() {
    world.Step();
    if (manager) manager->Update(false, false, false, QuestTests::ThisFrame());
}

QuestEngine::MiniGameBase* FactoryPuzzle::Open() {
    if (!manager) return nullptr;
    // A game already open costs no frame; otherwise at most kOpeningFrames pass before giving up
    // with null.
    for (int frame = 0; frame < kOpeningFrames && !manager->GetOpenMiniGame(); ++frame) Step();
    return manager->GetOpenMiniGame();
}

std::string FactoryPuzzle::Type() const {
    GameTools::XMLNode<char>* node = world.GameNode(name);
    const char* type = node ? node->GetAttribute("type") : nullptr;
    // A missing node or attribute becomes "", since a string cannot be made from null.
    return type ? type : "";
}

bool FactoryPuzzle::Solve(PuzzleInput* through) {
    const PuzzleSolver* solver = FindPuzzleSolver(Type());
    QuestEngine::MiniGameBase* game = Open();
    // The game is opened even when its type has no solver. Frames played through a `through` of
    // the caller's own are not added to `frames`, and that input has to step this puzzle for the
    // game to advance.
    return solver && game && (*solver)(through ? *through : input, *game);
}

}  // namespace MiniGameTests
