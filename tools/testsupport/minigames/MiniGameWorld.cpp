#include "tools/testsupport/minigames/MiniGameWorld.h"

#include "engine/core/Error.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/layers/SceneLayer.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

std::wstring AbortText(const std::function<void()>& call) {
    try {
        call();
    } catch (const Kestrix::FatalError& error) {
        return error.GetMessage();
    }
    return L"(no abort)";
}

int RunAsNobodyWithReadOnlyFolder(const std::string& folder, const std::function<int()>& call) {
    // The test's own folder lets nobody through to the one it cannot write.
    chmod(folder.substr(0, folder.rfind('/')).c_str(), 0755);
    chmod(folder.c_str(), 0555);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        _exit(call());
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(folder.c_str(), 0755);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

}  // namespace MiniGameTests
