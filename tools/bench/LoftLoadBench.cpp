// Time to build the loft of the sample data as a level start does: the level
// controller made and its loading steps called one a frame, each call going
// on while the quarter-second slice lasts, until the place, its close-ups,
// the books, the map and the level's services stand; against the scene
// player building the same scenes directly in a scene group. Both sides run
// over the same level keeper, its resources loaded once before, so neither
// decodes a picture. Both times, their ratio and the longest call of the
// loading step are printed.

#include "engine/Engine.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindowHandle.h"
#include "game/logic/GameLogic.h"
#include "game/logic/StandInParts.h"
#include "game/shell/GameData.h"
#include "game/shell/GameLogicData.h"
#include "game/shell/LevelManager.h"
#include "game/shell/MusicManager.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "gametools/SoundLibrary.h"
#include "gametools/SpriteManager.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "guitools/GUIFontTool.h"
#include "guitools/GUITextTool.h"
#include "platform/system/System.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/layers/SceneEventManager.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/benchsupport/BenchEngine.h"
#include "tools/benchsupport/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr int kWarmLoads = 2;
const char* const kPlace = "jx_loft";
const char* const kEngineName = "GameLogicLoadLoft";
const char* const kRawName = "ScenePlayerBuildLoft";

// The engine, the game's services and the loft's level, its resources loaded.
class LoftWorld {
public:
    LoftWorld() {
        const std::string bench = std::string(KX_SAMPLE_DATA_ROOT) + "/.bench";
        engine = TestSupport::StartBenchEngine(L"Loft bench", KX_SAMPLE_DATA_ROOT, bench, kWidth, kHeight);
        gui = Kestrix::GUIManager::Get();
        if (!gui || !Kestrix::ShaderManager::Get()) return;
        sprites = std::make_unique<GameTools::SpriteManager>();
        GameTools::SpriteManager::Set(sprites.get());
        fonts = std::make_unique<GUITools::GUIFontTool>();
        texts = std::make_unique<GUITools::GUITextTool>();
        sounds = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
        gameData = std::make_unique<TheGame::GameData>();
        levels.Load();
        const GameFramework::LevelLocation location = levels.FindLevelByPlace(kPlace);
        level = levels.levels[size_t(location.stageIndex)][size_t(location.levelIndex)].get();
        stage = levels.stages[size_t(location.stageIndex)].get();
        levelData = std::make_unique<TheGame::GameLogicData>();
        std::vector<std::string> lists;
        levels.GetLevelResources(location, lists);
        for (const std::string& list : lists) levelData->LoadResources(list, false);
        while (!levelData->IsLoaded()) levelData->LoadStep();
        std::filesystem::remove_all(bench + "/profiles");
        profiles = std::make_unique<TheGame::ProfileManager>(Kestrix::FromUtf8(bench + "/profiles"));
        profile = static_cast<TheGame::Profile*>(profiles->CreateProfile(L"bench"));
        profiles->currentProfile = profile;
        bottom.reset(gui->CreateEmptyWindow(nullptr));
        upper.reset(gui->CreateEmptyWindow(nullptr));
        CloseUps(level->node->GetChild("subscreens"));
    }
    ~LoftWorld() {
        upper.reset();
        bottom.reset();
        profiles.reset();
        levelData.reset();
        gameData.reset();
        sounds.reset();
        texts.reset();
        fonts.reset();
        GameTools::SpriteManager::Set(nullptr);
        sprites.reset();
        engine.reset();
    }

    bool IsReady() const { return level != nullptr && !closeUps.empty(); }

    TheGame::LevelLogicParts Parts() {
        TheGame::LevelLogicParts parts;
        parts.level = level;
        parts.stage = stage;
        parts.levels = &levels;
        parts.sounds = sounds.get();
        parts.music = &music;
        parts.profile = profile;
        parts.gameData = gameData.get();
        parts.levelKeeper = levelData.get();
        parts.textTool = texts.get();
        parts.bottomWindow = bottom.get();
        parts.upperWindow = upper.get();
        return parts;
    }

    // The scene files of the close-ups, nested ones included.
    void CloseUps(GameTools::XMLNode<char>* parent) {
        for (size_t i = 0; parent && i < parent->children.size(); ++i) {
            GameTools::XMLNode<char>* closeUp = parent->GetChildAt(i);
            closeUps.push_back(std::string(TheGame::GameLogic::kScenesFolder) +
                               closeUp->GetAttribute("scene_folder") + "\\" + closeUp->GetAttribute("scene_file"));
            CloseUps(closeUp);
        }
    }

    std::unique_ptr<Kestrix::Engine> engine;
    Kestrix::GUIManager* gui = nullptr;
    std::unique_ptr<GameTools::SpriteManager> sprites;
    std::unique_ptr<GUITools::GUIFontTool> fonts;
    std::unique_ptr<GUITools::GUITextTool> texts;
    std::unique_ptr<GameTools::SoundLibrary> sounds;
    std::unique_ptr<TheGame::GameData> gameData;
    TheGame::LevelManager levels;
    GameFramework::LevelRecord* level = nullptr;
    GameFramework::StageRecord* stage = nullptr;
    std::unique_ptr<TheGame::GameLogicData> levelData;
    std::unique_ptr<TheGame::ProfileManager> profiles;
    TheGame::Profile* profile = nullptr;
    TheGame::MusicManager music;
    Kestrix::GUIWindowHandle bottom;
    Kestrix::GUIWindowHandle upper;
    std::vector<std::string> closeUps;
};

LoftWorld& World() {
    static LoftWorld world;
    return world;
}

double longestCallMs = 0.0;
size_t callsPerLoad = 0;

// One level built through its loading steps, then torn down untimed.
bool EngineLoad(benchmark::State* state) {
    LoftWorld& world = World();
    TheGame::StandInLevelParts parts;
    auto logic = std::make_unique<TheGame::GameLogic>(world.Parts(), parts);
    size_t calls = 0;
    bool done = false;
    while (!done && calls < 1000) {
        const auto start = std::chrono::steady_clock::now();
        done = logic->LoadStep();
        const std::chrono::duration<double, std::milli> call = std::chrono::steady_clock::now() - start;
        longestCallMs = std::max(longestCallMs, call.count());
        ++calls;
    }
    callsPerLoad = calls;
    if (state) state->PauseTiming();
    logic.reset();
    if (state) state->ResumeTiming();
    return done;
}

// The place and its close-ups built and started in a scene group, as the
// loading steps build them, then deleted untimed.
bool RawLoad(benchmark::State* state) {
    LoftWorld& world = World();
    SceneTools::SceneVariableManager variables;
    SceneTools::SceneEventManager events;
    auto group = std::make_unique<SceneTools::ScenePlayersGroup>(world.levelData.get(), world.texts.get(),
                                                                 world.sounds.get(), &variables, &events);
    SceneTools::ScenePlayer* place =
        group->AddScene(std::string(TheGame::GameLogic::kScenesFolder) + kPlace + "\\" + kPlace + ".xml",
                        world.bottom.get(), nullptr, nullptr, kPlace);
    place->Start();
    for (const std::string& closeUp : world.closeUps)
        group->AddScene(closeUp, place->GetRootWindow(), nullptr, nullptr, "")->Start();
    const bool built = group->GetPlayers().size() == world.closeUps.size() + 1;
    if (state) state->PauseTiming();
    group.reset();
    if (state) state->ResumeTiming();
    return built;
}

void GameLogicLoadLoft(benchmark::State& state) {
    if (!World().IsReady()) {
        state.SkipWithError("the engine did not start, or the loft has no close-ups");
        return;
    }
    for (int i = 0; i < kWarmLoads; ++i) EngineLoad(nullptr);
    longestCallMs = 0.0;
    for (auto _ : state) {
        if (!EngineLoad(&state)) {
            state.SkipWithError("the level did not finish loading");
            return;
        }
    }
}

void ScenePlayerBuildLoft(benchmark::State& state) {
    if (!World().IsReady()) {
        state.SkipWithError("the engine did not start, or the loft has no close-ups");
        return;
    }
    for (int i = 0; i < kWarmLoads; ++i) RawLoad(nullptr);
    for (auto _ : state) {
        if (!RawLoad(&state)) {
            state.SkipWithError("a scene of the loft was not built");
            return;
        }
    }
}

BENCHMARK(GameLogicLoadLoft)->Name(kEngineName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ScenePlayerBuildLoft)->Name(kRawName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    Platform::TuneAllocator();
    TestSupport::BenchTimes engine, raw;
    if (!TestSupport::RunEngineAndRaw(argc, argv, kEngineName, kRawName, engine, raw)) return 1;
    std::printf("\nThe loft (the place and %zu close-ups), per level start:\n", World().closeUps.size());
    std::printf("  level controller (loading steps, %zu calls): %.3f ms, processor %.3f ms\n", callsPerLoad,
                engine.real, engine.cpu);
    std::printf("  scene player (the same scenes built directly): %.3f ms, processor %.3f ms\n", raw.real, raw.cpu);
    std::printf("  ratio controller / scene player: %.2f (processor %.2f)\n", engine.real / raw.real,
                engine.cpu / raw.cpu);
    std::printf("  longest call of the loading step: %.3f ms\n", longestCallMs);
    return 0;
}
