#include "tools/testsupport/minigames/MiniGameWorld.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/layers/SceneLayer.h"

#include <algorithm>
#include <vector>


namespace MiniGameTests {

namespace {
constexpr const char* kPlaceFolder = "data/scenes/place/";
}

MiniGameWorld::MiniGameWorld(const SceneTests::WorldOptions& options) : scene(options) {
    group = std::make_unique<SceneTools::ScenePlayersGroup>(scene.keeper.get(), scene.textTool.get(),
                                                            scene.soundLibrary.get(), &variables, &events);
}

SceneTools::ScenePlayer* MiniGameWorld::AddPlace(const std::string& sceneText, const std::string& script) {
    if (!script.empty()) scene.Write(std::string(kPlaceFolder) + "place.lua", script);
    const std::string file = scene.Write(std::string(kPlaceFolder) + "place.xml", sceneText);
    place = group->AddScene(file, scene.gui->GetMiddleLayer(), nullptr, nullptr, "place");
    place->Start();
    return place;
}

void MiniGameWorld::SetLevel(const std::string& levelText) {
    GameTools::XMLNode<char>* root = nullptr;
    GameTools::XMLParser().ParseFile(scene.Write(kLevelFile, levelText), root);
    level.reset(root);
}

GameTools::XMLNode<char>* MiniGameWorld::GameNode(const std::string& name) const {
    GameTools::XMLNode<char>* games = level ? level->GetChild("mini_games") : nullptr;
    return games ? games->GetChild(name.c_str()) : nullptr;
}

QuestEngine::MiniGameContext MiniGameWorld::Context(const std::string& name, const std::string& hostLayer) {
    QuestEngine::MiniGameContext context;
    context.gameKeeper = scene.keeper.get();
    context.levelKeeper = scene.keeper.get();
    context.textTool = scene.textTool.get();
    context.sounds = scene.soundLibrary.get();
    context.scenes = group.get();
    context.hostScene = place;
    context.variables = &variables;
    context.node = GameNode(name);
    SceneTools::SceneLayer* layer = place ? place->GetLayer(hostLayer) : nullptr;
    context.hostWindow = layer ? layer->GetWindow() : nullptr;
    context.clickAreaWindow = context.hostWindow;
    return context;
}

void MiniGameWorld::Step(float seconds) {
    scene.BeginFrame(seconds);
    group->Update();
}

size_t MiniGameWorld::SoundsAsked(const std::string& sound) const {
    const std::vector<std::wstring> errors = scene.Messages(Kestrix::MessageError);
    const std::wstring text = Kestrix::FromUtf8("Can't find sound '" + sound + "'");
    return static_cast<size_t>(std::count_if(errors.begin(), errors.end(), [&](const std::wstring& error) {
        return error.find(text) != std::wstring::npos;
    }));
}

}  // namespace MiniGameTests
