// Frame time of about 10,000 live particles at 1024 x 768: once as a particle
// effect on a scene layer (the kit advances and emits them, and draws them
// through the layer's device into the engine's buffers, render system and
// OpenGL device), once as the same quads, taken from the effect after its
// warm-up, drawn by a minimal raw OpenGL loop in the same process. The frame
// time and the main thread's processor time per frame are printed for both,
// with their ratios.

#include "RawGLParticles.h"

#include "engine/Engine.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUIManager.h"
#include "gametools/Sprite2D.h"
#include "gametools/SpriteManager.h"
#include "scenetools/effects/Pyro.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "scenetools/pyro/CPyroFile.h"
#include "scenetools/pyro/CPyroParticleEmitter.h"
#include "scenetools/pyro/CPyroParticleEmitterPrototype.h"
#include "scenetools/pyro/CPyroParticleLayerPrototype.h"
#include "scenetools/pyro/CPyroParticleShape.h"
#include "tools/pyrowriter/PyroEffectWriter.h"
#include "tools/benchsupport/BenchEngine.h"
#include "tools/benchsupport/BenchRatio.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Kestrix;

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// Rate times life: about 10,000 particles live once the first life has passed.
constexpr float kRate = 5000.0f;
constexpr float kLife = 2.0f;
constexpr float kSize = 16.0f;
constexpr uint32_t kDot = 16;
// Alpha 0.75, red 1, green 0.8, blue 0.4 as the kit packs them.
constexpr uint32_t kColour = 0xBFFFCC66u;
constexpr int kWarmFrames = 150;
constexpr double kMinSeconds = 1.0;

const char* const kEngineName = "EngineParticles";
const char* const kRawName = "RawOpenGL";

// A soft white disc, row 0 first.
std::vector<uint8_t> DotPixels() {
    std::vector<uint8_t> rgba(kDot * kDot * 4, 255);
    const float r = kDot * 0.5f;
    for (uint32_t y = 0; y < kDot; ++y)
        for (uint32_t x = 0; x < kDot; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            rgba[(y * kDot + x) * 4 + 3] = uint8_t(d < 1.0f ? (1.0f - d) * 255.0f : 0.0f);
        }
    return rgba;
}

// One emitter of one layer: particles fly out in every direction at 40 to
// 120 units a second and keep their size and colour.
std::string EffectBytes() {
    using namespace PyroParticles;
    CPyroFile file(nullptr);
    auto shape = std::make_unique<CPyroParticleShape>();
    shape->name = "dot";
    shape->id = 1;
    shape->frameCount = 1;
    shape->frames.resize(1);
    shape->frames[0].picture = PyroTools::EncodeTga(kDot, kDot, DotPixels());
    auto layer = std::make_unique<CPyroParticleLayerPrototype>();
    layer->name = "dots";
    layer->hasShape = true;
    layer->shapeId = 1;
    layer->shape = shape.get();
    layer->birthCurves[BirthRate].SetConstant(kRate);
    layer->birthCurves[BirthLife].SetConstant(kLife);
    layer->birthCurves[BirthSpeed].SetConstant(80.0f);
    layer->birthCurves[BirthSpeedVariation].SetConstant(0.5f);
    layer->birthCurves[BirthSpread].SetConstant(720.0f);
    layer->birthCurves[BirthSize].SetConstant(kSize);
    layer->lifeCurves[LifeRed].SetConstant(1.0f);
    layer->lifeCurves[LifeGreen].SetConstant(0.8f);
    layer->lifeCurves[LifeBlue].SetConstant(0.4f);
    layer->lifeCurves[LifeAlpha].SetConstant(0.75f);
    auto emitter = std::make_unique<CPyroParticleEmitterPrototype>();
    emitter->name = "dots";
    emitter->layers.push_back(std::move(layer));
    file.shapes.push_back(std::move(shape));
    file.emitters.push_back(std::move(emitter));
    return PyroTools::WritePyroFile(file, CPyroFile::kNewestVersion).bytes;
}

// The engine over a data folder holding the effect, and one layer in the
// middle of the screen playing it.
class EngineParticles {
public:
    EngineParticles() {
        root = std::filesystem::temp_directory_path() / "kx_particle_bench";
        const std::filesystem::path folder = root / "data" / "scenes" / "common" / "particles";
        std::filesystem::create_directories(folder);
        const std::string bytes = EffectBytes();
        std::ofstream(folder / "bench.pyro", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

        engine = TestSupport::StartBenchEngine(L"Particle bench", root.string(), (root / "config").string(), kWidth,
                                               kHeight);
        if (!GUIManager::Get() || !RenderSystem::Get()) return;
        // The layer's sprite is made through the sprite manager.
        sprites = std::make_unique<GameTools::SpriteManager>();
        spritesGlobal.emplace(sprites.get());

        element = std::make_unique<GameTools::XMLNode<char>>("fx", nullptr);
        element->AddAttribute("effect", "pyro");
        element->AddAttribute("effect_file", "bench.pyro");
        layer = std::make_unique<SceneTools::SceneLayer>("fx", nullptr, element.get(), nullptr, nullptr, 0);
        layer->SetSprite(std::make_unique<GameTools::Sprite2D>(Vector2(kWidth / 2.0f, kHeight / 2.0f), Vector2(8, 8)));
        effect = std::make_unique<SceneTools::Pyro>(layer.get(), &variables);
        for (int i = 0; i < kWarmFrames; ++i) Frame();
    }

    ~EngineParticles() {
        effect.reset();
        layer.reset();
        element.reset();
        spritesGlobal.reset();
        sprites.reset();
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    uint32_t LiveParticles() const { return effect && effect->GetEmitter() ? effect->GetParticleCount() : 0; }

    // One frame: the effect's update (advance and emit), then the GUI, the
    // draw lists and the draw.
    void Frame() {
        TimerManager::Get()->SetFrameTime(kFrameSeconds);
        effect->Update(false);
        TestSupport::DrawEngineFrame();
        BenchSupport::FinishCurrentContext();
    }

    // The quads the effect draws now, in screen units with y up.
    std::vector<BenchSupport::QuadPlacement> Quads() const {
        std::vector<BenchSupport::QuadPlacement> quads;
        const PyroParticles::CPyroParticleEmitter* emitter = effect->GetEmitter();
        for (uint32_t l = 0; emitter != nullptr && l < emitter->GetLayerCount(); ++l)
            for (const PyroParticles::CPyroParticle& p : emitter->GetParticles(l))
                quads.push_back({p.x - p.size / 2.0f, -p.y - p.size / 2.0f, p.size, kColour});
        return quads;
    }

private:
    std::filesystem::path root;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameTools::SpriteManager> sprites;
    std::optional<TestSupport::ScopedGlobal<GameTools::SpriteManager>> spritesGlobal;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<GameTools::XMLNode<char>> element;
    std::unique_ptr<SceneTools::SceneLayer> layer;
    std::unique_ptr<SceneTools::Pyro> effect;
};

std::vector<BenchSupport::QuadPlacement> rawQuads;

void EngineParticleEffect(benchmark::State& state) {
    EngineParticles scene;
    if (scene.LiveParticles() < 9000) {
        state.SkipWithError("the effect did not reach its particles");
        return;
    }
    for (auto _ : state) scene.Frame();
    state.counters["particles"] = scene.LiveParticles();
    state.SetItemsProcessed(state.iterations() * int64_t(scene.LiveParticles()));
}

void RawOpenGL(benchmark::State& state) {
    if (rawQuads.empty()) {
        state.SkipWithError("no quads: the engine side has not run");
        return;
    }
    BenchSupport::RawGLContext raw("raw", kWidth, kHeight, {BenchSupport::RawGLPage{kDot, kDot, DotPixels(), true}});
    if (!raw.IsReady()) {
        state.SkipWithError(raw.Error().c_str());
        return;
    }
    raw.BindTexture(0);
    auto frame = [&raw]() {
        raw.Clear();
        BenchSupport::DrawQuadBatch(rawQuads, kDot);
        raw.Present();
    };
    for (int i = 0; i < 30; ++i) frame();
    for (auto _ : state) frame();
    state.counters["particles"] = double(rawQuads.size());
    state.SetItemsProcessed(state.iterations() * int64_t(rawQuads.size()));
}

BENCHMARK(EngineParticleEffect)->Name(kEngineName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinSeconds);
BENCHMARK(RawOpenGL)->Name(kRawName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinSeconds);

}  // namespace

int main(int argc, char** argv) {
    // The raw side draws the quads the engine side left behind, so the engine
    // runs once before the alternating rounds.
    {
        EngineParticles scene;
        rawQuads = scene.Quads();
    }
    TestSupport::BenchTimes e, r;
    if (!TestSupport::RunEngineAndRaw(argc, argv, kEngineName, kRawName, e, r)) return 1;
    std::printf("\n%zu live particles of %gx%g at %ux%u, per frame (median of %zu and %zu repetitions):\n",
                rawQuads.size(), double(kSize), double(kSize), kWidth, kHeight, e.repetitions, r.repetitions);
    std::printf("                                                   frame time   main-thread CPU\n");
    std::printf("  engine (advance, emit, layer effect, draw):    %8.3f ms   %8.3f ms\n", e.real, e.cpu);
    std::printf("  raw OpenGL loop (the same quads, drawn only):  %8.3f ms   %8.3f ms\n", r.real, r.cpu);
    std::printf("  ratio engine / raw:                            %8.2f      %8.2f\n", e.real / r.real,
                e.cpu / r.cpu);
    return 0;
}
