// Frame time of 1,000, 2,000 and 4,000 textured, blended 64 x 64 sprites at
// 1024 x 768, each count on its own: once
// through models, the draw lists and the render system on the OpenGL device,
// once through a minimal loop of raw OpenGL calls in the same process, both
// sampling the same texels with the same filter. Each side draws warm frames
// before it is timed; the frame time and the main thread's processor time
// per frame are printed for both, with their ratios.

#include "RawGLQuads.h"

#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "tools/benchsupport/BenchRatio.h"
#include "tools/benchsupport/graphics/ModelDrawWorld.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Kestrix;

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr int64_t kSpriteCounts[] = {1000, 2000, 4000};
constexpr float kSpriteSize = 64.0f;
constexpr int kWarmFrames = 30;
constexpr double kMinSeconds = 1.0;  // per repetition

const char* const kEngineName = "EngineModels";
const char* const kRawName = "RawOpenGL";

// The same placements for both sides: a fixed pseudo-random scatter.
std::vector<BenchSupport::QuadPlacement> Placements(size_t count) {
    std::vector<BenchSupport::QuadPlacement> quads(count);
    uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (BenchSupport::QuadPlacement& q : quads) {
        q.x = static_cast<float>(next() % (kWidth - 64));
        q.y = static_cast<float>(next() % (kHeight - 64));
        q.size = kSpriteSize;
        q.color = 0xC0000000u | (next() & 0x00FFFFFFu);
    }
    return quads;
}

// The engine's 64 x 64 stand-in picture (yellow and black squares of 8
// pixels), so both sides sample the same texels.
std::vector<uint8_t> TexturePixels() {
    std::vector<uint8_t> rgba(64 * 64 * 4, 255);
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            const bool yellow = ((x / 8 + y / 8) % 2) == 0;
            uint8_t* out = &rgba[(static_cast<size_t>(y) * 64 + x) * 4];
            out[0] = out[1] = yellow ? 255 : 0;
            out[2] = 0;
        }
    }
    return rgba;
}

// The sprites as models in the engine's graphics managers, on the OpenGL
// device.
class EngineScene {
public:
    explicit EngineScene(size_t count) : world(kWidth, kHeight) {
        ShaderDescriptor material;
        material.alphaBlend = true;
        material.srcBlend = BlendSrcAlpha;
        material.destBlend = BlendInvSrcAlpha;
        material.AddLayer("bad_texture", false, true);

        const std::vector<BenchSupport::QuadPlacement> quads = Placements(count);
        for (size_t i = 0; i < quads.size(); ++i)
            world.AddSprite(quads[i].x, quads[i].y, quads[i].size, quads[i].color, material, float(i));
        Frame();  // the first frame after start only clears
    }

    bool IsReady() const { return world.IsReady(); }
    double DrawCalls() const { return world.DrawCalls(); }
    void Frame() { world.Frame(); }
    bool DrewSomething() { return world.DrewSomething(); }

private:
    BenchSupport::ModelDrawWorld world;
};

void EngineModels(benchmark::State& state) {
    const size_t count = size_t(state.range(0));
    EngineScene scene(count);
    if (!scene.IsReady() || !scene.DrewSomething()) {
        state.SkipWithError("the engine drew nothing");
        return;
    }
    for (int i = 0; i < kWarmFrames; ++i) scene.Frame();
    for (auto _ : state) scene.Frame();
    state.counters["draws"] = scene.DrawCalls();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void RawOpenGL(benchmark::State& state) {
    BenchSupport::RawGLQuads raw(kWidth, kHeight, 64, TexturePixels());
    if (!raw.IsReady()) {
        state.SkipWithError(raw.Error().c_str());
        return;
    }
    const std::vector<BenchSupport::QuadPlacement> quads = Placements(size_t(state.range(0)));
    for (int i = 0; i < kWarmFrames; ++i) raw.DrawFrame(quads);
    for (auto _ : state) raw.DrawFrame(quads);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

int main(int argc, char** argv) {
    struct Figures {
        int64_t count;
        TestSupport::BenchTimes engine, raw;
    };
    std::vector<Figures> figures;
    for (int64_t count : kSpriteCounts) {
        const std::string engineName = kEngineName + std::to_string(count);
        const std::string rawName = kRawName + std::to_string(count);
        benchmark::ClearRegisteredBenchmarks();
        benchmark::RegisterBenchmark(engineName.c_str(), EngineModels)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(kMinSeconds);
        benchmark::RegisterBenchmark(rawName.c_str(), RawOpenGL)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(kMinSeconds);
        Figures made{count, {}, {}};
        if (!TestSupport::RunEngineAndRaw(argc, argv, engineName, rawName, made.engine, made.raw)) return 1;
        figures.push_back(made);
    }
    std::printf("\nSprites of 64x64 at %ux%u, per frame (medians of the interleaved rounds):\n", kWidth, kHeight);
    std::printf("  sprites   frame time, engine / raw (ratio)   main-thread CPU, engine / raw (ratio)   CPU per sprite, "
                "engine / raw\n");
    for (const Figures& f : figures)
        std::printf("  %7lld   %7.3f / %7.3f ms (%.2f)          %7.3f / %7.3f ms (%.2f)             %.0f / %.0f ns\n",
                    static_cast<long long>(f.count), f.engine.real, f.raw.real, f.engine.real / f.raw.real,
                    f.engine.cpu, f.raw.cpu, f.engine.cpu / f.raw.cpu, f.engine.cpu * 1e6 / double(f.count),
                    f.raw.cpu * 1e6 / double(f.count));
    return 0;
}
