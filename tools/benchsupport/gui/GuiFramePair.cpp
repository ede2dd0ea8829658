/*
 * Times an engine frame against a raw OpenGL loop that draws the same quads. RunFramePair has the
 * frame counted first, because the raw side draws from that count, then runs both sides and prints
 * their medians and ratios.
 */
#include "tools/benchsupport/gui/GuiFramePair.h"

#include "tools/benchsupport/BenchRatio.h"

#include <cstdio>

namespace BenchSupport {

void DrawRawQuadFrames(benchmark::State& state, uint32_t width, uint32_t height, const FrameQuads& frame,
                       int warmFrames) {
    // An empty frame would time a loop that draws nothing, so the side is skipped with a message.
    if (frame.quads.empty()) {
        state.SkipWithError("the engine's frame was not counted yet");
        return;
    }
    RawQuads raw(width, height, frame.pages);
    if (!raw.IsReady()) {
        state.SkipWithError(raw.Error().c_str());
        return;
    }
    // Warm frames stay outside the timed loop, so first-use costs are not measured.
    for (int i = 0; i < warmFrames; ++i) raw.DrawFrame(frame.quads);
    for (auto _ : state) raw.DrawFrame(frame.quads);
    state.counters["quads"] = double(frame.quads.size());
}

int RunFramePair(int argc, char** argv, const FramePairNames& names, FrameQuads& frame,
                 const std::function<bool(FrameQuads&)>& count) {
    if (!count(frame)) {
        std::fprintf(stderr, "the engine could not start over the sample data\n");
        return 1;
    }
    TestSupport::BenchTimes e, r;
    if (!TestSupport::RunEngineAndRaw(argc, argv, names.engine, names.raw, e, r)) return 1;
    std::printf("\n%s: %zu quads, %zu %s;\nper frame (median of %zu and %zu repetitions):\n", names.frame.c_str(),
                frame.quads.size(), frame.pages, names.pageKind.c_str(), e.repetitions, r.repetitions);
    const std::string engine = "engine (" + names.engineWork + "):";
    std::printf("  %-40s frame time   main-thread CPU\n", "");
    std::printf("  %-40s %8.3f ms   %8.3f ms\n", engine.c_str(), e.real, e.cpu);
    std::printf("  %-40s %8.3f ms   %8.3f ms\n", "raw OpenGL loop:", r.real, r.cpu);
    // Above 1 the engine is the slower side: 3 ms against 2 ms prints 1.50.
    std::printf("  %-40s %8.2f      %8.2f\n", "ratio engine / raw:", e.real / r.real, e.cpu / r.cpu);
    return 0;
}

}  // namespace BenchSupport
