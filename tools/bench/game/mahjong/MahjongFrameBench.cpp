// One frame of the mahjong board over the generated data (the search's
// default layout, 80 tiles in three layers, on its background scene with the
// frame and the buttons): the board's refresh (the locks, the free pairs, the
// hover test) and the whole screen drawn through the GUI, the draw lists and
// the render system on the OpenGL device; against a minimal raw OpenGL loop
// drawing the same quads (every shown sprite of the board and its scene) with
// one plain texture page per texture of the engine's frame. The cursor
// rests off the board and nothing is clicked, so every frame does the same
// work. Both sides present at once (the engine's device without the game's
// wait for the display's refresh), so the engine's frame time is what the
// board costs a frame. Both sides' frame time and main-thread processor time
// are printed with their ratios.

#include "engine/core/FrameInput.h"
#include "engine/core/math/Random.h"
#include "engine/gui/GUIManager.h"
#include "game/mahjong/MahjongGameplay.h"
#include "gametools/DataKeeper.h"
#include "gametools/xml/XMLNode.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/benchsupport/gui/GuiBenchEngine.h"
#include "tools/benchsupport/gui/GuiFramePair.h"
#include "tools/benchsupport/gui/GuiQuads.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Kestrix;

namespace {

constexpr uint32_t kWidth = BenchSupport::GuiBenchEngine::kWidth;
constexpr uint32_t kHeight = BenchSupport::GuiBenchEngine::kHeight;
constexpr int kWarmFrames = 30;
constexpr double kMinSeconds = 1.0;
constexpr float kStep = 0.016f;

const char* const kEngineName = "EngineMahjong";
const char* const kRawName = "RawOpenGL";

// The search's board in the whole engine over the generated data.
class MahjongBoard {
public:
    MahjongBoard() : base(L"Mahjong bench", KX_SAMPLE_DATA_ROOT, TestSupport::BenchPresent::AtOnce) {
        if (!base.IsReady()) return;
        keeper = std::make_unique<GameTools::DataKeeper>();
        keeper->LoadResources("data\\mahjong\\resources.xml", true);
        SetRandomSeed(1235);
        node = std::make_unique<GameTools::XMLNode<char>>("level", nullptr);
        game = std::make_unique<TheGame::Mahjong::Gameplay>(nullptr, keeper.get(), base.Texts(), &variables,
                                                            base.Sounds(), node.get());
        base.Gui().SetCursorPosition(Vector2(4.0f, float(kHeight) - 4.0f));
        ready = game->GetPlayState() == TheGame::Mahjong::Playing;
    }

    ~MahjongBoard() {
        game.reset();
        keeper.reset();
    }

    bool IsReady() const { return ready; }

    void Frame() {
        base.Frame(kStep, [this](const FrameInput& input) { game->Refresh(false, input); });
    }

    double DrawCalls() const { return base.DrawCalls(); }

    std::vector<BenchSupport::RawQuad> Quads(size_t& pages) const {
        BenchSupport::QuadPages textures;
        std::vector<BenchSupport::RawQuad> quads;
        BenchSupport::AddGuiQuads(base.Gui(), textures, quads, true);
        pages = textures.Count();
        return quads;
    }

private:
    BenchSupport::GuiBenchEngine base;
    std::unique_ptr<GameTools::DataKeeper> keeper;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<GameTools::XMLNode<char>> node;
    std::unique_ptr<TheGame::Mahjong::Gameplay> game;
    bool ready = false;
};

// The raw side draws what the engine's frame draws; counted once.
BenchSupport::FrameQuads gFrame;

void EngineMahjong(benchmark::State& state) { BenchSupport::DrawEngineFrames<MahjongBoard>(state, gFrame, kWarmFrames); }

void RawOpenGL(benchmark::State& state) { BenchSupport::DrawRawQuadFrames(state, kWidth, kHeight, gFrame, kWarmFrames); }

BENCHMARK(EngineMahjong)->Name(kEngineName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinSeconds);
BENCHMARK(RawOpenGL)->Name(kRawName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinSeconds);

}  // namespace

int main(int argc, char** argv) {
    const BenchSupport::FramePairNames names{kEngineName, kRawName, "One mahjong frame (default layout, 80 tiles)",
                                             "textures", "board, GUI, draw lists"};
    return BenchSupport::RunFramePair(argc, argv, names, gFrame, [](BenchSupport::FrameQuads& frame) {
        MahjongBoard board;
        if (!board.IsReady()) return false;
        board.Frame();
        frame.quads = board.Quads(frame.pages);
        return true;
    });
}
