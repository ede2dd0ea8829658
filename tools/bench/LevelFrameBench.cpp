// One steady frame of a place of the sample data as the game runs it, drawn,
// against the same frame with the level controller's update replaced by its
// scene group's update: the place and its close-ups' layers, animations,
// timers and scripts. Every other part of the frame is the same on both
// sides: the engine's frame start (timers, window, controls, the GUI's hover
// pass), the sprites' update, the engine's update (render system, cameras,
// particles, materials, textures, sounds) and the draw of the whole screen
// with the swap. The draw lists cannot be split by scene, so the draw on
// both sides holds the HUD and the bar the level shows. The cursor rests in
// the middle of the screen and no key is pressed; each frame moves the
// stepped clock on 16 ms.
//
// The place is the first argument (jx_parlour when none is given, any
// place of the level file otherwise); the main-thread processor time of
// both sides and their ratio are printed, with and without the draw.
// "--not-drawn" runs only the pair without the draw (after the drawn warm
// frames), for an instruction profiler such as callgrind, under which the
// software renderer's draw would take most of the run.

#include "tools/benchsupport/level/LevelBenchWorld.h"

#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicVariableManager.h"
#include "game/logic/LevelContext.h"
#include "platform/system/System.h"
#include "questengine/locations/SubscreenManager.h"
#include "scenetools/ScenePlayersGroup.h"
#include "tools/benchsupport/BenchEngine.h"
#include "tools/benchsupport/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

const char* const kDefaultPlace = "jx_parlour";
const char* const kLevelName = "LevelFrame";
const char* const kScenesName = "ScenesFrame";
const char* const kLevelUpdateName = "LevelUpdate";
const char* const kScenesUpdateName = "ScenesUpdate";
constexpr uint32_t kFrameMs = 16;
constexpr int kFrames = 300;
constexpr int kWarmFrames = 60;
// At most this many frames more for a camera animation that plays when the
// level starts (the dome's pan) or a full-screen video that it opens with
// (the porch's intro) to end.
constexpr int kSettleFrames = 1000;

class PlaceWorld {
public:
    explicit PlaceWorld(const std::string& place) : world(place) {
        world.PutCursor(Kestrix::Vector2(512.0f, 384.0f));
        if (!world.BuildLevel()) return;
        for (int i = 0; i < kWarmFrames; ++i) LevelFrame(true);
        // A steady frame: while the camera pans, the level moves the view
        // and sets it on every layer each frame, and while a full-screen
        // video plays it decodes a picture each frame, neither of which its
        // scenes' frame does.
        for (int i = 0; i < kSettleFrames && (CameraPlaying() || VideoPlaying()); ++i) LevelFrame(true);
        ready = Running() && !CameraPlaying() && !VideoPlaying();
    }

    bool CameraPlaying() const {
        const TheGame::GameLogic* level = world.Level();
        return level && world.Probe(*level).Requests().IsSet(TheGame::VarSceneAnimationPlaying);
    }

    bool VideoPlaying() const {
        const TheGame::GameLogic* level = world.Level();
        if (!level) return false;
        const std::string& state = world.Probe(*level).Requests().Get(TheGame::VarFullscreenVideoState);
        return !state.empty() && state != "stopped";
    }

    bool Running() const {
        const TheGame::GameLogic* level = world.Level();
        return level && level->GetState() == GameFramework::GameLogicBase::StateRunning && !level->IsGameCompleted();
    }

    void LevelFrame(bool draw) {
        world.Frame(kFrameMs);
        if (draw) TestSupport::DrawEngineFrame();
    }

    void ScenesFrame(bool draw) {
        world.SceneFrame(kFrameMs);
        if (draw) TestSupport::DrawEngineFrame();
    }

    LevelBench::LevelBenchWorld world;
    bool ready = false;
};

std::unique_ptr<PlaceWorld> theWorld;

bool Ready(benchmark::State& state) {
    if (theWorld && theWorld->ready) return true;
    state.SkipWithError(
        "the place did not load, its level does not run, or its camera or its opening video never comes to rest");
    return false;
}

void LevelFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    const bool draw = state.range(0) != 0;
    for (auto _ : state) theWorld->LevelFrame(draw);
    if (!theWorld->Running()) state.SkipWithError("the level stopped running");
}

void ScenesFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    const bool draw = state.range(0) != 0;
    for (auto _ : state) theWorld->ScenesFrame(draw);
}

BENCHMARK(LevelFrame)->Name(kLevelName)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(ScenesFrame)->Name(kScenesName)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(LevelFrame)->Name(kLevelUpdateName)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(ScenesFrame)->Name(kScenesUpdateName)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

}  // namespace

int main(int argc, char** argv) {
    std::string place = kDefaultPlace;
    if (argc > 1 && argv[1][0] != '-') {
        place = argv[1];
        for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
        --argc;
    }
    bool notDrawn = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) != "--not-drawn") continue;
        notDrawn = true;
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        break;
    }
    Platform::TuneAllocator();
    theWorld = std::make_unique<PlaceWorld>(place);
    TestSupport::BenchTimes level, scenes;
    std::vector<TestSupport::BenchTimes> updates;
    if (notDrawn) {
        const bool ran = TestSupport::RunEngineAndRaws(argc, argv, kLevelUpdateName, {kScenesUpdateName}, level, updates);
        if (ran)
            std::printf("\n%s not drawn: level frame %.1f us, scenes' frame %.1f us, ratio %.2f\n", place.c_str(),
                        level.cpu, updates[0].cpu, level.cpu / updates[0].cpu);
        theWorld.reset();
        return ran ? 0 : 1;
    }
    const bool ran = TestSupport::RunEngineAndRaws(argc, argv, kLevelName,
                                                   {kScenesName, kLevelUpdateName, kScenesUpdateName}, level, updates);
    if (ran) {
        const TheGame::GameLogic& logic = *theWorld->world.Level();
        scenes = updates[0];
        std::printf("\n%s (%zu scenes in the group, %zu close-ups), main-thread processor time a frame:\n",
                    place.c_str(), theWorld->world.Probe(logic).Scenes().GetPlayers().size(),
                    theWorld->world.Probe(logic).CloseUps().GetSubscreens().size());
        std::printf("  drawn: level frame %.1f us, scenes' frame %.1f us, ratio %.2f (wall %.1f / %.1f us)\n",
                    level.cpu, scenes.cpu, level.cpu / scenes.cpu, level.real, scenes.real);
        std::printf("  not drawn: level frame %.1f us, scenes' frame %.1f us, ratio %.2f\n", updates[1].cpu,
                    updates[2].cpu, updates[1].cpu / updates[2].cpu);
    }
    theWorld.reset();
    return ran ? 0 : 1;
}
