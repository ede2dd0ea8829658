// One frame of the dome of the sample data as the level controller runs it:
// the place and its four close-ups in the level's scene group, the HUD, the
// bar, the books, the map and every frame step of the controller, with the
// game's own pieces; against the scene group's update alone (the same five
// scenes' layers, animations, timers and scripts) on the same level. The
// cursor rests in the middle of the screen and no key is pressed; each frame
// moves the stepped clock on by 16 ms and starts the timers' frame on it, on
// both sides. Both sides' time per frame and their ratio are printed.

#include "LevelBenchWorld.h"

#include "game/logic/GameLogic.h"
#include "platform/system/System.h"
#include "questengine/locations/SubscreenManager.h"
#include "scenetools/ScenePlayersGroup.h"
#include "tools/benchsupport/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const char* const kPlace = "jx_dome";
const char* const kEngineName = "GameLogicFrameDome";
const char* const kRawName = "SceneGroupUpdateDome";
constexpr uint32_t kFrameMs = 16;
constexpr int kFrames = 300;
constexpr int kWarmFrames = 60;

class DomeWorld {
public:
    DomeWorld() : world(kPlace) {
        world.PutCursor(Kestrix::Vector2(512.0f, 384.0f));
        if (!world.BuildLevel()) return;
        world.HoverPass();
        for (int i = 0; i < kWarmFrames; ++i) EngineFrame();
        ready = Running();
    }

    bool Running() const {
        const TheGame::GameLogic* level = world.Level();
        return level && level->GetState() == GameFramework::GameLogicBase::StateRunning && !level->IsGameCompleted();
    }

    void EngineFrame() {
        world.Tick(kFrameMs);
        world.Level()->Update();
    }

    void GroupFrame() {
        world.Tick(kFrameMs);
        world.Level()->GetSceneGroup().Update();
    }

    LevelBench::LevelBenchWorld world;
    bool ready = false;
};

DomeWorld& World() {
    static DomeWorld world;
    return world;
}

void GameLogicFrameDome(benchmark::State& state) {
    DomeWorld& world = World();
    if (!world.ready) {
        state.SkipWithError("the dome did not load, or its level does not run");
        return;
    }
    for (auto _ : state) world.EngineFrame();
    if (!world.Running()) state.SkipWithError("the dome's level stopped running");
}

void SceneGroupUpdateDome(benchmark::State& state) {
    DomeWorld& world = World();
    if (!world.ready) {
        state.SkipWithError("the dome did not load, or its level does not run");
        return;
    }
    for (auto _ : state) world.GroupFrame();
}

BENCHMARK(GameLogicFrameDome)->Name(kEngineName)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(kFrames);
BENCHMARK(SceneGroupUpdateDome)
    ->Name(kRawName)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(kFrames);

}  // namespace

int main(int argc, char** argv) {
    Platform::TuneAllocator();
    TestSupport::BenchTimes engine, raw;
    if (!TestSupport::RunEngineAndRaw(argc, argv, kEngineName, kRawName, engine, raw)) return 1;
    const TheGame::GameLogic& level = *World().world.Level();
    std::printf("\nThe dome (%zu scenes in the group, %zu close-ups), per frame:\n",
                level.GetSceneGroup().GetPlayers().size(), level.GetSubscreens()->GetSubscreens().size());
    std::printf("  level controller (the whole level frame): %.1f us, processor %.1f us\n", engine.real, engine.cpu);
    std::printf("  scene group's update alone: %.1f us, processor %.1f us\n", raw.real, raw.cpu);
    std::printf("  ratio controller / scene group: %.2f (processor %.2f)\n", engine.real / raw.real,
                engine.cpu / raw.cpu);
    return 0;
}
