// Frame time of 1,000, 2,000 and 4,000 textured, blended 64 x 64 sprites at
// 1024 x 768, each count on its own: once
// through models, the draw lists and the render system on the OpenGL device,
// once through a minimal loop of raw OpenGL calls in the same process, both
// sampling the same texels with the same filter. Each side draws warm frames
// before it is timed; the frame time and the main thread's processor time
// per frame are printed for both, with their ratios.

#include "RawGLQuads.h"

#include "engine/core/EngineVariables.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/VertexBuffer.h"
#include "platform/graphics/HiddenWindow.h"
#include "tools/benchsupport/BenchRatio.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Kestrix;

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
// Each entry becomes its own engine and raw pair in main, and each pair gives one row of the
// printed table.
constexpr int64_t kSpriteCounts[] = {1000, 2000, 4000};
constexpr float kSpriteSize = 64.0f;
// These frames run ahead of the timed loop inside each benchmark call, because every call builds
// its scene or context anew and starts cold.
constexpr int kWarmFrames = 30;
constexpr double kMinSeconds = 1.0;  // per repetition

const char* const kEngineName = "EngineModels";
const char* const kRawName = "RawOpenGL";

// The same placements for both sides: a fixed pseudo-random scatter.
std::vector<BenchSupport::QuadPlacement> Placements(size_t count) {
    std::vector<BenchSupport::QuadPlacement> quads(count);
    // The seed is a constant, so two calls give the same sprites, and a smaller count is a prefix
    // of a larger one: the first 1000 of 2000 are the very ones placed for 1000.
    uint32_t state = 12345;
    auto next = [&state]() {
        // The unsigned arithmetic wraps modulo 2^32, which the generator needs. The low 8 bits are
        // dropped because the low bits of such a generator repeat after short periods; 24 bits
        // remain.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (BenchSupport::QuadPlacement& q : quads) {
        // The remainder keeps each sprite wholly on screen: x is at most 959, so the right edge is
        // at most 1023, and y is at most 703, so the top edge is at most 767. The 64 has to follow
        // kSpriteSize.
        q.x = static_cast<float>(next() % (kWidth - 64));
        q.y = static_cast<float>(next() % (kHeight - 64));
        q.size = kSpriteSize;
        // Alpha is fixed at 0xC0, 192 of 255, so every sprite is translucent and really blends;
        // only the colour bits vary.
        q.color = 0xC0000000u | (next() & 0x00FFFFFFu);
    }
    return quads;
}

// The engine's 64 x 64 stand-in picture (yellow and black squares of 8
// pixels), so both sides sample the same texels.
std::vector<uint8_t> TexturePixels() {
    // The fill with 255 also sets alpha, which the loop leaves alone, so the picture is opaque.
    std::vector<uint8_t> rgba(64 * 64 * 4, 255);
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            // The parity of the two square numbers picks the colour: pixel (9, 0) lies in squares
            // 1 and 0, sum 1, black; pixel (9, 9) gives 1 + 1 = 2, yellow.
            const bool yellow = ((x / 8 + y / 8) % 2) == 0;
            uint8_t* out = &rgba[(static_cast<size_t>(y) * 64 + x) * 4];
            out[0] = out[1] = yellow ? 255 : 0;
            out[2] = 0;
        }
    }
    return rgba;
}

// The graphics managers the engine's frame uses, on the OpenGL device.
class EngineScene {
public:
    // Each manager is published as a global right after it is made and before the next one is
    // built, so later steps can already find it. The sprites come last because they need the
    // camera and the model manager.
    explicit EngineScene(size_t count) {
        variables.mode = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x32";
        // With vertical sync on, the frame time would measure the display's refresh interval
        // instead of the work.
        variables.vsync = false;
        // The factory keeps the window in the scene, not in a local, because the device is created
        // on its native handle and the window must outlive it. A window without a handle yields a
        // null device and an error text.
        auto factory = [this](void*, const Platform::PresentParameters& parameters, std::string* error) {
            window = std::make_unique<Platform::HiddenWindow>(parameters.width, parameters.height);
            if (!window->NativeHandle()) {
                *error = window->Error();
                return std::unique_ptr<Platform::GraphicsDevice>();
            }
            return Platform::CreateOpenGLDevice(window->NativeHandle(), parameters, error);
        };
        renderSystem = std::make_unique<RenderSystem_D3D8>(&variables, factory);
        renderSystemGlobal.emplace(renderSystem.get());
        cameras = std::make_unique<CameraManager>();
        camerasGlobal.emplace(cameras.get());
        shaders = std::make_unique<ShaderManager>();
        shadersGlobal.emplace(shaders.get());
        models = std::make_unique<ModelManager>();
        modelsGlobal.emplace(models.get());

        Camera* screen = cameras->CreateCamera(CameraOrthographic);
        screen->viewWidth = static_cast<float>(kWidth);
        screen->viewHeight = static_cast<float>(kHeight);
        screen->nearValue = 500.0f;
        screen->farValue = -500.0f;

        ShaderDescriptor material;
        material.alphaBlend = true;
        material.srcBlend = BlendSrcAlpha;
        material.destBlend = BlendInvSrcAlpha;
        // The picture sampled here has to agree with TexturePixels, or the two sides no longer
        // draw the same texels.
        material.AddLayer("bad_texture", false, true);

        const std::vector<BenchSupport::QuadPlacement> quads = Placements(count);
        // The index goes in as the order, from which AddSprite derives a depth of its own for each
        // sprite.
        for (size_t i = 0; i < quads.size(); ++i) AddSprite(quads[i], material, screen, float(i));
        Frame();  // the first frame after start only clears
    }

    // Teardown runs backwards through the constructor: each global is withdrawn before the object
    // it points to is destroyed, and the window goes last, after the render system that drew on
    // it.
    ~EngineScene() {
        modelsGlobal.reset();
        models.reset();
        shadersGlobal.reset();
        shaders.reset();
        camerasGlobal.reset();
        cameras.reset();
        renderSystemGlobal.reset();
        renderSystem.reset();
        window.reset();
    }

    bool IsReady() const { return renderSystem->GetDevice() != nullptr; }
    double DrawCalls() const { return renderSystem->GetDrawCalls(); }

    // One whole engine frame in the order the managers need: lists are built before they are
    // rendered. The closing wait charges the GPU's work to this frame, as the glFinish in
    // RawGLQuads::DrawFrame does on the other side.
    void Frame() {
        cameras->Reset();
        shaders->Update();
        models->BuildDrawLists();
        models->Render();
        renderSystem->SwapBuffers();
        BenchSupport::FinishCurrentContext();
    }

    // Whether the last frame put anything but the clear colour on screen.
    bool DrewSomething() {
        uint32_t w = 0, h = 0;
        std::vector<uint8_t> pixels;
        // The list is drawn by hand without SwapBuffers, since the contents of a back buffer are
        // no longer dependable after a swap. The second list is used because AddSprite creates its
        // models with the SecondList flag.
        models->BuildDrawLists();
        renderSystem->BeginScene();
        for (Model* model : models->GetSecondList()) Model::Render(model);
        renderSystem->EndScene();
        // The test below looks at the three colour bytes of each pixel and leaves out the fourth,
        // as an opaque black background would otherwise count as drawn.
        if (!renderSystem->GetDevice()->ReadBackBuffer(w, h, pixels)) return false;
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i] | pixels[i + 1] | pixels[i + 2]) return true;
        return false;
    }

private:
    // A GUI-window quad: a strip over the unit square placed by its transform.
    void AddSprite(const BenchSupport::QuadPlacement& q, const ShaderDescriptor& material, Camera* camera,
                   float order) {
        Model* model = models->CreateModel(4, 4, Model::StaticMesh | Model::VertexColors | Model::SecondList |
                                                     Model::FixedDepth | Model::Visible,
                                           &material, camera, false, false);
        VertexBuffer* vertices = model->GetActiveVertexBuffer();
        uint8_t* data = vertices->Lock(0, 4);
        // The order suits a triangle strip: corners 0, 1, 2 and then 1, 2, 3 cover the square. The
        // same pairs serve as texture coordinates, so the picture spans the quad exactly once.
        const float corners[4][2] = {{1, 0}, {1, 1}, {0, 0}, {0, 1}};
        for (uint32_t k = 0; k < 4; ++k) {
            // Vertices are written as raw bytes at the buffer's own stride and offsets. The six
            // floats fill the first 24 bytes; the colour is copied as the packed 32-bit value it
            // already is.
            uint8_t* v = data + k * vertices->GetStride();
            const float position[6] = {corners[k][0], corners[k][1], 0.0f, 0.0f, 0.0f, 1.0f};
            std::memcpy(v, position, sizeof(position));
            std::memcpy(v + VertexBuffer::ColorOffset, &q.color, 4);
            std::memcpy(v + vertices->TexCoordOffset(), corners[k], sizeof(corners[k]));
        }
        vertices->Unlock();
        const uint32_t strip[4] = {0, 1, 2, 3};
        model->GetIndexBuffer()->SetIndices(4, strip);
        Matrix4 placement;
        // Elements 0 and 5 scale the unit square and 3, 7 and 11 move it: for a sprite of 64 at
        // (100, 50), corner (1, 1) lands at (164, 114).
        placement[0] = q.size;
        placement[5] = q.size;
        placement[3] = q.x;
        placement[7] = q.y;
        placement[11] = -100.0f;
        model->ApplyTransform(placement);
        // The box is computed from the model first, then given the model's transform, and only
        // then updated, so the transform has to be applied before this point.
        model->ComputeBoundingBox(model->boundingBox);
        model->boundingBox.transform = model->transform;
        BoundingBox::Update(model->boundingBox, true);
        // Steps of 0.01 give every sprite a distinct depth: sprite 0 gets 100.0 and sprite 3999
        // gets 139.99.
        model->depth = 100.0f + order * 0.01f;
    }

    // The members stand in the order they are built, so that implicit destruction, for instance
    // after an exception in the constructor, also releases users before what they use.
    EngineVariables variables;
    std::unique_ptr<Platform::HiddenWindow> window;
    std::unique_ptr<RenderSystem_D3D8> renderSystem;
    std::optional<TestSupport::ScopedGlobal<RenderSystem>> renderSystemGlobal;
    std::unique_ptr<CameraManager> cameras;
    std::optional<TestSupport::ScopedGlobal<CameraManager>> camerasGlobal;
    std::unique_ptr<ShaderManager> shaders;
    std::optional<TestSupport::ScopedGlobal<ShaderManager>> shadersGlobal;
    std::unique_ptr<ModelManager> models;
    std::optional<TestSupport::ScopedGlobal<ModelManager>> modelsGlobal;
};

// The library may call this several times while it settles on an iteration count, and each call
// builds a fresh scene. Only the loop over state is timed; set-up, the drawing check and the warm
// frames stay outside.
void EngineModels(benchmark::State& state) {
    const size_t count = size_t(state.range(0));
    EngineScene scene(count);
    // The device test must come first, because DrewSomething reads back through the device
    // pointer.
    if (!scene.IsReady() || !scene.DrewSomething()) {
        state.SkipWithError("the engine drew nothing");
        return;
    }
    for (int i = 0; i < kWarmFrames; ++i) scene.Frame();
    for (auto _ : state) scene.Frame();
    state.counters["draws"] = scene.DrawCalls();
    // Counting sprites, not frames, as items makes the reported rate sprites per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void RawOpenGL(benchmark::State& state) {
    // The 64 is the edge length of the picture from TexturePixels and must match it, since the
    // upload reads 64 x 64 x 4 bytes.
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

// Runs one pair of benchmarks per sprite count and keeps the figures until the end, so the table
// comes after all of the library's own output. A failed pair ends the program with 1 and no table.
int main(int argc, char** argv) {
    struct Figures {
        int64_t count;
        TestSupport::BenchTimes engine, raw;
    };
    std::vector<Figures> figures;
    for (int64_t count : kSpriteCounts) {
        const std::string engineName = kEngineName + std::to_string(count);
        const std::string rawName = kRawName + std::to_string(count);
        // Without this, the pairs of earlier counts would still be registered and would run again.
        benchmark::ClearRegisteredBenchmarks();
        // Real time governs the measurement because waiting for the GPU costs wall time that may
        // not appear as processor time.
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
    // A ratio above 1 means the engine is slower. The times are in milliseconds, so the factor 1e6
    // turns them into nanoseconds: 2 ms for 1000 sprites is 2000 ns each.
    for (const Figures& f : figures)
        std::printf("  %7lld   %7.3f / %7.3f ms (%.2f)          %7.3f / %7.3f ms (%.2f)             %.0f / %.0f ns\n",
                    static_cast<long long>(f.count), f.engine.real, f.raw.real, f.engine.real / f.raw.real,
                    f.engine.cpu, f.raw.cpu, f.engine.cpu / f.raw.cpu, f.engine.cpu * 1e6 / double(f.count),
                    f.raw.cpu * 1e6 / double(f.count));
    return 0;
}
