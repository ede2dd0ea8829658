// One frame of the mahjong board over the generated data (the search's
// default layout, 80 tiles in three layers, on its background scene with the
// frame and the buttons): the board's refresh (the locks, the free pairs, the
// hover test) and the whole screen drawn through the GUI, the draw lists and
// the render system on the OpenGL device; against a minimal raw OpenGL loop
// drawing the same quads (every shown sprite of the board and its scene) with
// one plain texture page per texture of the engine's frame. The cursor
// rests off the board and nothing is clicked, so every frame does the same
// work. Both sides' frame time and main-thread processor time are printed
// with their ratios.

#include "engine/Engine.h"
#include "engine/core/Controls.h"
#include "engine/core/FrameInput.h"
#include "engine/core/Require.h"
#include "engine/core/TimerManager.h"
#include "engine/core/math/Random.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/gui/GUIManager.h"
#include "game/mahjong/MahjongGameplay.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "gametools/SpriteManager.h"
#include "gametools/xml/XMLNode.h"
#include "guitools/GUIFontTool.h"
#include "guitools/GUITextTool.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/benchsupport/BenchEngine.h"
#include "tools/benchsupport/BenchRatio.h"
#include "tools/benchsupport/RawGLContext.h"
#include "tools/benchsupport/RawQuads.h"
#include "tools/benchsupport/gui/GuiQuads.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace Kestrix;

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr int kWarmFrames = 30;
constexpr double kMinSeconds = 1.0;
constexpr float kStep = 0.016f;

const char* const kEngineName = "EngineMahjong";
const char* const kRawName = "RawOpenGL";

// The search's board in the whole engine over the generated data.
class MahjongBoard {
public:
    MahjongBoard() {
        engine = TestSupport::StartBenchEngine(L"Mahjong bench", KX_SAMPLE_DATA_ROOT,
                                               std::string(KX_SAMPLE_DATA_ROOT) + "/.bench", kWidth, kHeight);
        gui = GUIManager::Get();
        auto* device = dynamic_cast<RenderSystem_D3D8*>(RenderSystem::Get());
        if (!gui || !device || !device->GetDevice()) return;
        sprites = std::make_unique<GameTools::SpriteManager>();
        spritesGlobal.emplace(sprites.get());
        fonts = std::make_unique<GUITools::GUIFontTool>();
        texts = std::make_unique<GUITools::GUITextTool>();
        sounds = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
        sounds->Load();
        keeper = std::make_unique<GameTools::DataKeeper>();
        keeper->LoadResources("data\\mahjong\\resources.xml", true);
        SetRandomSeed(1235);
        node = std::make_unique<GameTools::XMLNode<char>>("level", nullptr);
        game = std::make_unique<TheGame::Mahjong::Gameplay>(nullptr, keeper.get(), texts.get(), &variables,
                                                            sounds.get(), node.get());
        gui->SetCursorPosition(Vector2(4.0f, float(kHeight) - 4.0f));
        ready = game->GetPlayState() == TheGame::Mahjong::Playing;
    }

    ~MahjongBoard() {
        game.reset();
        keeper.reset();
        sounds.reset();
        texts.reset();
        fonts.reset();
        spritesGlobal.reset();
        sprites.reset();
        engine.reset();
    }

    bool IsReady() const { return ready; }

    // As the game's frame: the engine's begin-frame, the sprites, the board's
    // refresh, the engine's update, then drawn, presented and waited for.
    void Frame() {
        engine->BeginFrame();
        TimerManager::Get()->SetFrameTime(kStep);
        sprites->Update();
        game->Refresh(false, FrameInput::From(*TimerManager::Get(), Require<Controls>(L"MahjongBoard::Frame"),
                                              gui->GetCursorPosition()));
        engine->Update();
        gui->PrepareRender();
        ModelManager::Get()->BuildDrawLists();
        ModelManager::Get()->Render();
        RenderSystem::Get()->SwapBuffers();
        BenchSupport::FinishCurrentContext();
    }

    double DrawCalls() const { return static_cast<RenderSystem_D3D8*>(RenderSystem::Get())->GetDrawCalls(); }

    std::vector<BenchSupport::RawQuad> Quads(size_t& pages) const {
        BenchSupport::QuadPages materials;
        std::vector<BenchSupport::RawQuad> quads;
        BenchSupport::AddGuiQuads(*gui, materials, quads, true);
        pages = materials.Count();
        return quads;
    }

private:
    std::unique_ptr<Engine> engine;
    GUIManager* gui = nullptr;
    std::unique_ptr<GameTools::SpriteManager> sprites;
    std::optional<TestSupport::ScopedGlobal<GameTools::SpriteManager>> spritesGlobal;
    std::unique_ptr<GUITools::GUIFontTool> fonts;
    std::unique_ptr<GUITools::GUITextTool> texts;
    std::unique_ptr<GameTools::SoundLibrary> sounds;
    std::unique_ptr<GameTools::DataKeeper> keeper;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<GameTools::XMLNode<char>> node;
    std::unique_ptr<TheGame::Mahjong::Gameplay> game;
    bool ready = false;
};

// The raw side draws what the engine's frame draws; counted once.
std::vector<BenchSupport::RawQuad> gQuads;
size_t gPages = 0;

void EngineMahjong(benchmark::State& state) {
    MahjongBoard board;
    if (!board.IsReady()) {
        state.SkipWithError("the engine could not start over the sample data");
        return;
    }
    for (int i = 0; i < kWarmFrames; ++i) board.Frame();
    for (auto _ : state) board.Frame();
    state.counters["draws"] = board.DrawCalls();
    state.counters["quads"] = double(gQuads.size());
}

void RawOpenGL(benchmark::State& state) {
    BenchSupport::RawQuads raw(kWidth, kHeight, gPages);
    if (!raw.IsReady()) {
        state.SkipWithError(raw.Error().c_str());
        return;
    }
    for (int i = 0; i < kWarmFrames; ++i) raw.DrawFrame(gQuads);
    for (auto _ : state) raw.DrawFrame(gQuads);
    state.counters["quads"] = double(gQuads.size());
}

BENCHMARK(EngineMahjong)->Name(kEngineName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinSeconds);
BENCHMARK(RawOpenGL)->Name(kRawName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinSeconds);

}  // namespace

int main(int argc, char** argv) {
    // The engine's side counts the frame's quads for the raw side first.
    {
        MahjongBoard board;
        if (!board.IsReady()) {
            std::fprintf(stderr, "the engine could not start over the sample data\n");
            return 1;
        }
        board.Frame();
        gQuads = board.Quads(gPages);
    }
    TestSupport::BenchTimes e, r;
    if (!TestSupport::RunEngineAndRaw(argc, argv, kEngineName, kRawName, e, r)) return 1;
    std::printf("\nOne mahjong frame (default layout, 80 tiles): %zu quads, %zu textures;\nper frame (median of %zu "
                "and %zu repetitions):\n",
                gQuads.size(), gPages, e.repetitions, r.repetitions);
    std::printf("                                          frame time   main-thread CPU\n");
    std::printf("  engine (board, GUI, draw lists):        %8.3f ms   %8.3f ms\n", e.real, e.cpu);
    std::printf("  raw OpenGL loop:                        %8.3f ms   %8.3f ms\n", r.real, r.cpu);
    std::printf("  ratio engine / raw:                     %8.2f      %8.2f\n", e.real / r.real, e.cpu / r.cpu);
    return 0;
}
