#pragma once
// The common run of the benchmarks of a GUI frame (the HUD, the mahjong
// board): the engine's frame counted once into quads, the raw loop drawing
// those quads as its side, both sides run in rounds and printed with their
// ratios.

#include "tools/benchsupport/RawQuads.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace BenchSupport {

// What one engine frame draws, one page per material (or texture).
struct FrameQuads {
    std::vector<RawQuad> quads;
    size_t pages = 0;
};

// The engine's side: a fresh `Scene` (ready when IsReady(), drawing one
// frame a Frame(), counting its DrawCalls()) run warm first.
template <class Scene>
void DrawEngineFrames(benchmark::State& state, const FrameQuads& frame, int warmFrames) {
    Scene scene;
    if (!scene.IsReady()) {
        state.SkipWithError("the engine could not start over the sample data");
        return;
    }
    for (int i = 0; i < warmFrames; ++i) scene.Frame();
    for (auto _ : state) scene.Frame();
    state.counters["draws"] = scene.DrawCalls();
    state.counters["quads"] = double(frame.quads.size());
}

// The raw side: the counted quads drawn by the raw loop, warm first.
void DrawRawQuadFrames(benchmark::State& state, uint32_t width, uint32_t height, const FrameQuads& frame,
                       int warmFrames);

struct FramePairNames {
    const char* engine;     // the engine side's benchmark
    const char* raw;        // the raw side's benchmark
    std::string frame;      // what the frame shows, for the printout
    std::string pageKind;   // "materials", "textures"
    std::string engineWork; // what the engine's side runs
};

// `count` fills `frame` from one engine frame, false when the engine could
// not start; then both registered sides run in rounds. The program's exit
// status.
int RunFramePair(int argc, char** argv, const FramePairNames& names, FrameQuads& frame,
                 const std::function<bool(FrameQuads&)>& count);

}  // namespace BenchSupport
