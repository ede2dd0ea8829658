#include "tools/testsupport/minigames/SampleCloseUp.h"

#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace MiniGameTests {

namespace {

using Node = GameTools::XMLNode<char>;

Node* FindLevel(Node* node, const std::string& place) {
    if (std::strcmp(node->name, "level") == 0) {
        const char* at = node->GetAttribute("place");
        if (at && place == at) return node;
    }
    for (size_t i = 0; i < node->children.size(); ++i)
        if (Node* found = FindLevel(node->GetChildAt(i), place)) return found;
    return nullptr;
}

}  // namespace

SceneTests::WorldOptions SampleWorldOptions(const std::string& dataRoot) {
    return SceneTests::SampleDataScreen(dataRoot, SceneTests::Device::Recording, true);
}

bool OpenSampleCloseUp(MiniGameWorld& world, const SampleCloseUp& closeUp) {
    Node* root = nullptr;
    GameTools::XMLParser().ParseFile("data\\levels\\levels.xml", root);
    std::unique_ptr<Node> levels(root);
    Node* level = levels ? FindLevel(levels.get(), closeUp.place) : nullptr;
    if (!level) {
        ADD_FAILURE() << "no level of " << closeUp.place << " in the sample data";
        return false;
    }
    Node::RemoveChild(level->parent, level);
    world.level.reset(level);
    // The game's sound list, which the puzzles' sounds are named in.
    if (world.scene.soundLibrary) world.scene.soundLibrary->Load();
    if (Node* lists = level->GetChild("resources"))
        for (size_t i = 0; i < lists->children.size(); ++i)
            if (const char* list = lists->GetChildAt(i)->GetAttribute("file_name"))
                world.scene.keeper->LoadResources(list, true);
    world.place = world.group->AddScene("data\\scenes\\" + closeUp.place + "\\" + closeUp.closeUp + ".xml",
                                        world.scene.gui->GetMiddleLayer(), nullptr, nullptr, closeUp.closeUp);
    if (!world.place) {
        ADD_FAILURE() << "no scene " << closeUp.closeUp;
        return false;
    }
    world.place->Start();
    if (!world.place->GetLayer(closeUp.game) || !world.GameNode(closeUp.game)) {
        ADD_FAILURE() << closeUp.closeUp << " does not host " << closeUp.game;
        return false;
    }
    return true;
}

}  // namespace MiniGameTests
