// One frame of the level's heads-up display over the generated data: the
// HUD scene with the parlour's object list (twelve titles), three found
// objects in flight with their particle trails, a ring of hint runes and
// five bonus numbers rising, updated by the HUD's widgets and drawn through
// the GUI, the draw lists and the render system on the OpenGL device;
// against a minimal raw OpenGL loop drawing the same quads (every shown
// window's picture, every glyph, every live trail particle) with one texture
// page per material of the engine's frame. The HUD is first brought to mid
// motion (the objects on their way, the ring closing, the numbers half
// faded); timed frames then step the clock by a tenth of a millisecond, so
// every frame does the same work. Both sides present at once (the engine's
// device without the game's wait for the display's refresh). Both sides'
// frame time and main-thread processor time are printed with their ratios.

#include "engine/graphics/ParticleSystem.h"
#include "engine/gui/GUIManager.h"
#include "game/hud/HiddenObjectFlight.h"
#include "game/hud/PopupItemsManager.h"
#include "game/hud/UI.h"
#include "scenetools/ScenePlayer.h"
#include "tools/benchsupport/gui/GuiFramePair.h"
#include "tools/benchsupport/gui/GuiQuads.h"
#include "tools/benchsupport/hud/HudBenchWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Kestrix;

namespace {

constexpr uint32_t kWidth = HudBench::HudBenchWorld::kWidth;
constexpr uint32_t kHeight = HudBench::HudBenchWorld::kHeight;
constexpr int kWarmFrames = 30;
constexpr double kMinSeconds = 1.0;
constexpr float kSetUpStep = 0.05f;
constexpr int kSetUpFrames = 22;
constexpr float kTimedStep = 0.0001f;
constexpr float kParticleSide = 16.0f;

const char* const kEngineName = "EngineHud";
const char* const kRawName = "RawOpenGL";
const char* const kPlace = "jx_parlour";
const char* const kFlying[] = {"spoon", "teacup", "globe"};

// The HUD of the parlour in the whole engine over the generated data,
// brought to mid motion.
class HudScene {
public:
    HudScene() : world(kPlace) {
        if (!world.IsReady()) return;
        for (const char* name : kFlying) world.Fly(name);
        TheGame::UI& ui = world.Hud();
        ui.ShowHintRunes(Vector2(512.0f, 420.0f), 100.0f, ui.GetRunesParent());
        for (int32_t i = 0; i < TheGame::PopupItemsManager::kLayerCount; ++i)
            ui.GetPopups()->ShowPopupLayer(*ui.GetScene(), Vector2(200.0f + 120.0f * float(i), 300.0f), 10 * (i + 1));
        for (int i = 0; i < kSetUpFrames; ++i) Frame(kSetUpStep);
        ready = true;
    }

    bool IsReady() const { return ready; }

    void Frame(float step = kTimedStep) { world.Frame(step); }

    double DrawCalls() const { return world.DrawCalls(); }

    // The quads this frame draws, one page per material.
    std::vector<BenchSupport::RawQuad> Quads(size_t& pages) const {
        BenchSupport::QuadPages materials;
        std::vector<BenchSupport::RawQuad> quads;
        BenchSupport::AddGuiQuads(world.Gui(), materials, quads);
        for (const auto& flight : world.Flights()) {
            const ParticleSystem* trail = flight->GetTrail();
            for (uint32_t i = 0; i < trail->GetLiveCount(); ++i)
                BenchSupport::AddRectangle(quads, Vector2(trail->emitterPosition.x, trail->emitterPosition.y),
                                           Vector2(kParticleSide, kParticleSide), 0.5f, materials.Of(trail));
        }
        pages = materials.Count();
        return quads;
    }

private:
    HudBench::HudBenchWorld world;
    bool ready = false;
};

// The raw side draws what the engine's frame draws; counted once.
BenchSupport::FrameQuads gFrame;

void EngineHud(benchmark::State& state) { BenchSupport::DrawEngineFrames<HudScene>(state, gFrame, kWarmFrames); }

void RawOpenGL(benchmark::State& state) { BenchSupport::DrawRawQuadFrames(state, kWidth, kHeight, gFrame, kWarmFrames); }

BENCHMARK(EngineHud)->Name(kEngineName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinSeconds);
BENCHMARK(RawOpenGL)->Name(kRawName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinSeconds);

}  // namespace

int main(int argc, char** argv) {
    const BenchSupport::FramePairNames names{
        kEngineName, kRawName, "One HUD frame (12 titles, 3 flights with trails, a rune ring, 5 bonus numbers)",
        "materials", "HUD widgets, GUI, draw lists"};
    return BenchSupport::RunFramePair(argc, argv, names, gFrame, [](BenchSupport::FrameQuads& frame) {
        HudScene scene;
        if (!scene.IsReady()) return false;
        scene.Frame();
        frame.quads = scene.Quads(frame.pages);
        return true;
    });
}
