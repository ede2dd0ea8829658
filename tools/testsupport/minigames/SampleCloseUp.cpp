#include "tools/testsupport/minigames/SampleCloseUp.h"

#include "gametools/DataKeeper.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace MiniGameTests {

namespace {

using Node = GameTools::XMLNode<char>;

// The level element of the place, taken out of the parsed file.
Node* TakeLevel(Node& levels, const std::string& place) {
    for (size_t s = 0; s < levels.children.size(); ++s) {
        Node* stage = levels.GetChildAt(s);
        for (size_t l = 0; l < stage->children.size(); ++l) {
            Node* level = stage->GetChildAt(l);
            const char* name = level->GetAttribute("place");
            if (!name || place != name) continue;
            stage->RemoveChild(level);
            return level;
        }
    }
    return nullptr;
}

}  // namespace

std::string OpenSampleCloseUp(MiniGameWorld& world, const std::string& place, const std::string& closeUp,
                              const std::string& game) {
    Node* root = nullptr;
    GameTools::XMLParser().ParseFile(SceneTests::SceneTestWorld::DataName(MiniGameWorld::kLevelFile), root);
    const std::unique_ptr<Node> levels(root);
    Node* level = levels ? TakeLevel(*levels, place) : nullptr;
    if (!level) {
        ADD_FAILURE() << "the level file has no level of the place " << place;
        return "";
    }
    world.level.reset(level);
    if (Node* lists = level->GetChild("resources"))
        for (size_t i = 0; i < lists->children.size(); ++i)
            if (const char* file = lists->GetChildAt(i)->GetAttribute("file_name"))
                world.scene.keeper->LoadResources(file, true);
    const std::string scene = "data\\scenes\\" + place + "\\" + closeUp + ".xml";
    world.place = world.group->AddScene(scene, world.scene.gui->GetMiddleLayer(), nullptr, nullptr, closeUp);
    if (!world.place) {
        ADD_FAILURE() << "no scene " << scene;
        return "";
    }
    world.place->Start();
    for (const auto& layer : world.place->GetLayerContainer()->GetLayers()) {
        Node* element = layer->GetElement();
        const char* named = element ? element->GetAttribute("mini_game_name") : nullptr;
        if (named && game == named) return layer->GetPath();
    }
    ADD_FAILURE() << "no layer of " << scene << " hosts " << game;
    return "";
}

SamplePuzzle::SamplePuzzle(const std::string& dataRoot, const std::string& place, const std::string& closeUp,
                           const std::string& name)
    : world(SceneTests::SampleDataScreen(dataRoot, SceneTests::Device::Recording, true)),
      name(name),
      host(OpenSampleCloseUp(world, place, closeUp, name)),
      input(world, [this] {
          ++frames;
          Step();
      }) {
    if (host.empty()) return;
    manager = std::make_unique<QuestEngine::MiniGamesManager>(
        world.scene.keeper.get(), nullptr, world.level.get(), factory, world.scene.keeper.get(), world.variables,
        *world.group, world.scene.soundLibrary.get(), world.scene.textTool.get(), chapter);
    manager->RegisterMiniGame(nullptr, world.place, name, world.place->GetLayer(host));
}

SamplePuzzle::~SamplePuzzle() = default;

void SamplePuzzle::Step() {
    world.Step();
    if (manager) manager->Update(false, false, false);
}

QuestEngine::MiniGameBase* SamplePuzzle::Open() {
    if (!manager) return nullptr;
    if (!manager->GetOpenMiniGame()) Step();
    return manager->GetOpenMiniGame();
}

std::string SamplePuzzle::Type() const {
    GameTools::XMLNode<char>* node = world.GameNode(name);
    const char* type = node ? node->GetAttribute("type") : nullptr;
    return type ? type : "";
}

bool SamplePuzzle::Solve(PuzzleInput* through) {
    const PuzzleSolver* solver = FindPuzzleSolver(Type());
    QuestEngine::MiniGameBase* game = Open();
    return solver && game && (*solver)(through ? *through : input, *game);
}

}  // namespace MiniGameTests
