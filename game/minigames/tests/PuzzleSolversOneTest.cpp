// The first group's solvers taking over a puzzle left half done on the
// sample data: cut short a third of the way through their own play and
// started again on the same game, or two thirds of the way and started on a
// game opened anew with the saved stream restored, as a save and a restart
// of the whole game leave it; and, where a board can be played wrong, after
// a player did.

#include "engine/gui/GUIWindow.h"
#include "game/minigames/alchemistritual/Gameplay.h"
#include "game/minigames/bonfire/Gameplay.h"
#include "game/minigames/circuitminigame/Gameplay.h"
#include "game/minigames/colonyofants/Gameplay.h"
#include "game/minigames/colormap/Gameplay.h"
#include "game/minigames/elementsbarrier/Gameplay.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/minigames/SolverRun.h"
#include "tools/testsupport/minigames/StoppedInput.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PuzzleSolversOneTesting {

using MiniGameTests::ManagedGame;
using MiniGameTests::MiniGameWorld;
using MiniGameTests::PuzzleInput;

// What a player may have done wrong before the solver takes over; nothing
// for a puzzle whose solver plans from any board.
template <class Game>
constexpr bool kCanBePlayedWrong = false;
template <class Game>
void PlayWrong(MiniGameWorld&, PuzzleInput&, Game&) {}

// A piece turned and laid where the solution does not have it, another held.
template <>
constexpr bool kCanBePlayedWrong<TheGame::Bonfire::Gameplay> = true;
template <>
void PlayWrong(MiniGameWorld&, PuzzleInput& input, TheGame::Bonfire::Gameplay& game) {
    namespace Bonfire = TheGame::Bonfire;
    input.FramesUntil([&] { return game.GetPiece(Bonfire::kPieceCount - 1).GetFade() == 0; }, 100);
    auto rest = [&](int32_t type) { return *MiniGameTests::PointInside(*game.GetPiece(type).GetLookSprite(0)); };
    input.Click(rest(1));
    input.Click(*MiniGameTests::PointInside(*game.GetRotateButton().GetLook(0)));
    input.Click(game.GetBoard().CellCentre(2, 2));
    ASSERT_EQ(game.GetBoard().occupancy[2 * Bonfire::Board::kSize + 3], 2);
    input.Click(rest(0));
    ASSERT_EQ(game.GetHeld(), &game.GetPiece(0));
}

// Level two with lamps lit that its solution does not light.
template <>
constexpr bool kCanBePlayedWrong<TheGame::CircuitMinigame::Gameplay> = true;
template <>
void PlayWrong(MiniGameWorld& world, PuzzleInput&, TheGame::CircuitMinigame::Gameplay& game) {
    std::vector<uint8_t> bytes = MiniGameTests::Int32Bytes({1, 2});
    for (int32_t lamp = 0; lamp < 60; ++lamp) bytes.push_back(lamp < 10 ? 1 : 0);
    ASSERT_TRUE(MiniGameTests::RestoreStream(world, game, bytes));
}

// Every other region in a colour the solution does not give it, where its
// neighbours let it take one.
template <>
constexpr bool kCanBePlayedWrong<TheGame::ColorMap::Gameplay> = true;
template <>
void PlayWrong(MiniGameWorld& world, PuzzleInput&, TheGame::ColorMap::Gameplay& game) {
    std::vector<int32_t> colours;
    for (int32_t n = 0; n < TheGame::ColorMap::Gameplay::kPartCount; ++n)
        colours.push_back(n % 2 ? 100 : (TheGame::ColorMap::Gameplay::kSolution[size_t(n)] + 1) % 4);
    ASSERT_TRUE(MiniGameTests::RestoreStream(world, game, MiniGameTests::Int32Bytes(colours)));
}

struct Instance {
    MiniGameTests::SampleCloseUp closeUp;
    const char* type;
    // A variable the close-up waits for before its puzzle can be played.
    const char* ready;
};

// The instance's puzzle opened on its close-up, ready to be played.
template <class Game>
struct OpenInstance : MiniGameTests::SamplePuzzle<Game> {
    explicit OpenInstance(const Instance& instance)
        : MiniGameTests::SamplePuzzle<Game>(instance.closeUp, KX_SAMPLE_DATA_ROOT) {
        if (instance.ready) this->world.variables.SetVar(instance.ready, "1");
    }
};

// Frames of the whole solution, then the solver cut short at a third and at
// two thirds; after the first it plays on, after the second the close-up is
// shut, opened again and given the saved stream.
template <class Game>
void SolveFromHalfway(const Instance& instance) {
    SCOPED_TRACE(instance.closeUp.game);
    int whole = 0;
    {
        OpenInstance<Game> sample(instance);
        ASSERT_NE(sample.Open(), nullptr);
        const auto run = MiniGameTests::PlaySolver<Game>(*sample.level, instance.type);
        ASSERT_TRUE(run.solved);
        whole = run.frames;
    }
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restarted from its stream" : "played on");
        OpenInstance<Game> sample(instance);
        Game* game = sample.Open();
        ASSERT_NE(game, nullptr);
        ManagedGame<Game>& level = *sample.level;
        const std::string name = instance.closeUp.game;
        MiniGameTests::WorldPuzzleInput input(sample.world, [&] { level.Step(); });
        MiniGameTests::StoppedInput cut(input, restart ? 2 * whole / 3 : whole / 3);
        EXPECT_FALSE((*MiniGameTests::FindPuzzleSolver(instance.type))(cut, *game));
        ASSERT_FALSE(game->IsCompleted());
        if (restart) {
            const std::vector<uint8_t> saved = MiniGameTests::SavedStream(*game);
            Kestrix::GUIWindow* host = sample.world.place->GetLayer(name)->GetWindow();
            host->visible = false;
            host->UpdateVisibility();
            level.Step();
            ASSERT_EQ(level.Open(), nullptr);
            const int made = level.factory.made;
            host->visible = true;
            host->UpdateVisibility();
            level.Step();
            ASSERT_NE(level.Open(), nullptr);
            ASSERT_EQ(level.factory.made, made + 1);
            ASSERT_TRUE(MiniGameTests::RestoreStream(sample.world, *level.Open(), saved));
        }
        EXPECT_TRUE(MiniGameTests::PlaySolver<Game>(level, instance.type).solved);
    }
    if (!kCanBePlayedWrong<Game>) return;
    SCOPED_TRACE("played wrong");
    OpenInstance<Game> sample(instance);
    ASSERT_NE(sample.Open(), nullptr);
    MiniGameTests::WorldPuzzleInput input(sample.world, [&] { sample.level->Step(); });
    PlayWrong(sample.world, input, *sample.Open());
    EXPECT_TRUE(MiniGameTests::PlaySolver<Game>(*sample.level, instance.type).solved);
}

TEST(PuzzleSolversOneTest, EachSolverFinishesAPuzzleLeftHalfDone) {
    const struct {
        Instance instance;
        void (*solve)(const Instance&);
    } rows[] = {
        {{{"jx_porch", "jx_porch_sub_door", "moon_dial"}, "alchemist_ritual", nullptr},
         SolveFromHalfway<TheGame::AlchemistRitual::Gameplay>},
        {{{"jx_porch", "jx_porch_sub_mosaic", "porch_mosaic"}, "bonfire", nullptr},
         SolveFromHalfway<TheGame::Bonfire::Gameplay>},
        {{{"jx_loft", "jx_loft_sub_fusebox", "fuse_lamps"}, "second_floor_minigame", nullptr},
         SolveFromHalfway<TheGame::CircuitMinigame::Gameplay>},
        {{{"jx_loft", "jx_loft_sub_chart", "sky_regions"}, "color_map", nullptr},
         SolveFromHalfway<TheGame::ColorMap::Gameplay>},
        {{{"jx_dome", "jx_dome_sub_seal", "weather_seal"}, "lynn_barrier_minigame", "_use-weather_tokens-seal_socket"},
         SolveFromHalfway<TheGame::ElementsBarrier::Gameplay>},
        {{{"qk_pond", "qk_pond_sub_beetles", "beetle_maze"}, "university_hallway_ants_minigame", nullptr},
         SolveFromHalfway<TheGame::ColonyOfAntsMinigame::Gameplay>},
    };
    for (const auto& row : rows) row.solve(row.instance);
}

}  // namespace PuzzleSolversOneTesting
