// Time to build the loft of the sample data as a level start does: the level
// controller made and its loading steps called one a frame, each call going
// on while the quarter-second slice lasts, until the place, its close-ups,
// the books, the map and the level's services stand; against the scene
// player building the same scenes directly in a scene group. Both sides run
// over the same level keeper, its resources loaded once before, so neither
// decodes a picture. Both times, their ratio and the longest call of the
// loading step are printed.

#include "tools/benchsupport/level/LevelBenchWorld.h"

#include "game/logic/GameLogic.h"
#include "game/shell/GameLogicData.h"
#include "gametools/xml/XMLNode.h"
#include "platform/system/System.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/layers/SceneEventManager.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/benchsupport/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWarmLoads = 2;
const char* const kPlace = "jx_loft";
const char* const kEngineName = "GameLogicLoadLoft";
const char* const kRawName = "ScenePlayerBuildLoft";

// The engine, the game's services and the loft's level, its resources
// loaded, over the machine's clock as in the game.
class LoftWorld : public LevelBench::LevelBenchWorld {
public:
    LoftWorld() : LevelBenchWorld(kPlace, Setup()) {
        if (!LevelBenchWorld::IsReady()) return;
        NewProfile();
        CloseUps(GetLevelRecord()->node->GetChild("subscreens"));
    }

    static LevelBench::LevelBenchSetup Setup() {
        LevelBench::LevelBenchSetup setup;
        setup.gamePieces = false;
        setup.steppedClock = false;
        return setup;
    }

    bool IsReady() const { return LevelBenchWorld::IsReady() && !closeUps.empty(); }

    // The scene files of the close-ups, nested ones included.
    void CloseUps(GameTools::XMLNode<char>* parent) {
        for (size_t i = 0; parent && i < parent->children.size(); ++i) {
            GameTools::XMLNode<char>* closeUp = parent->GetChildAt(i);
            closeUps.push_back(std::string(TheGame::GameLogic::kScenesFolder) +
                               closeUp->GetAttribute("scene_folder") + "\\" + closeUp->GetAttribute("scene_file"));
            CloseUps(closeUp);
        }
    }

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
    TheGame::GameLogic* logic = &world.MakeLevel();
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
    world.DropLevel();
    if (state) state->ResumeTiming();
    return done;
}

// The place and its close-ups built and started in a scene group, as the
// loading steps build them, then deleted untimed.
bool RawLoad(benchmark::State* state) {
    LoftWorld& world = World();
    SceneTools::SceneVariableManager variables;
    SceneTools::SceneEventManager events;
    auto group = std::make_unique<SceneTools::ScenePlayersGroup>(&world.LevelKeeper(), world.TextTool(),
                                                                 world.Sounds(), &variables, &events);
    SceneTools::ScenePlayer* place =
        group->AddScene(std::string(TheGame::GameLogic::kScenesFolder) + kPlace + "\\" + kPlace + ".xml",
                        world.BottomWindow(), nullptr, nullptr, kPlace);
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
