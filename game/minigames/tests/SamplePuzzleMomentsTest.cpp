// Moments of the sample's puzzles where what a player sees or does is easy
// to get subtly wrong, one row each, played on the shipped close-ups: the
// fuse box's record once a loop has solved a board, where the beetle's
// pictures stand from its point, a press on an irrigation pipe's newest
// cell, and a press while an island token is still travelling.

#include "game/minigames/circuitminigame/Gameplay.h"
#include "game/minigames/colonyofants/Gameplay.h"
#include "game/minigames/galleyminigame/Gameplay.h"
#include "game/minigames/portalemitter/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/minigames/SolverRun.h"
#include "tools/testsupport/minigames/solvers/SolverPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace SamplePuzzleMomentsTesting {

using Kestrix::Vector2;

const std::string kData = KX_SAMPLE_DATA_ROOT;

// The shipped close-up's puzzle, open, with a player's input over its frames.
template <class Game>
struct Played {
    explicit Played(const MiniGameTests::SampleCloseUp& at)
        : sample(at, kData), input(sample.world, [this] { sample.Step(); }) {}
    MiniGameTests::SamplePuzzle<Game> sample;
    MiniGameTests::WorldPuzzleInput input;
};

// The closing click of a board puts its whole loop out at once: every
// lamp's lit flag in the record is 0 while the solved board fades and on the
// finished one.
void FuseBoxLoopGoesOut() {
    using Gameplay = TheGame::CircuitMinigame::Gameplay;
    MiniGameTests::SamplePuzzle<Gameplay> sample({"jx_loft", "jx_loft_sub_fusebox", "fuse_lamps"}, kData);
    ASSERT_NE(sample.Open(), nullptr);
    // Each solved level (the finished board's is 0) as first seen, with the
    // lamps its record held lit then.
    std::vector<std::pair<int32_t, int32_t>> solved;
    const auto run = MiniGameTests::PlaySolver<Gameplay>(*sample.level, "second_floor_minigame", [&](Gameplay& game) {
        if (game.GetState() != TheGame::CircuitMinigame::StateSolved &&
            game.GetState() != TheGame::CircuitMinigame::StateDone)
            return;
        if (!solved.empty() && solved.back().first == game.GetLevel()) return;
        const std::vector<uint8_t> record = MiniGameTests::SavedStream(game);
        solved.emplace_back(game.GetLevel(), int32_t(std::count_if(record.begin() + std::min<size_t>(8, record.size()),
                                                                   record.end(), [](uint8_t lit) { return lit != 0; })));
        EXPECT_EQ(record.size(), 68u);
    });
    ASSERT_TRUE(run.solved);
    EXPECT_EQ(solved, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {2, 0}, {0, 0}}));
}

// The walking and the standing beetle stand at (-30, -66) from its point,
// on its start cell and along a slide.
void BeetleStandsBesideItsPoint() {
    using Gameplay = TheGame::ColonyOfAntsMinigame::Gameplay;
    MiniGameTests::SamplePuzzle<Gameplay> sample({"qk_pond", "qk_pond_sub_beetles", "beetle_maze"}, kData);
    Gameplay* game = sample.Open();
    ASSERT_NE(game, nullptr);
    auto expectBeside = [&](const char* when) {
        for (const GameTools::Sprite2D* sprite : {game->GetStayingSprite(), game->GetWalkingSprite()}) {
            EXPECT_FLOAT_EQ(sprite->GetPosition().x, game->GetPosition().x - 30.0f) << when;
            EXPECT_FLOAT_EQ(sprite->GetPosition().y, game->GetPosition().y - 66.0f) << when;
        }
    };
    expectBeside("on the start cell");
    sample.world.scene.Press("UPARROW");
    sample.Step();
    sample.world.scene.Press("UPARROW", false, false);
    sample.Step();
    ASSERT_TRUE(game->IsMoving());
    expectBeside("sliding");
}

// A press on the pipe's newest cell drops the pipe: its cells empty, its
// sluice open again, nothing being drawn.
void PipePressOnItsHeadDropsIt() {
    using Gameplay = TheGame::PortalEmitter::Gameplay;
    Played<Gameplay> played({"qk_pond", "qk_pond_sub_pipes", "irrigation"});
    Gameplay* game = played.sample.Open();
    ASSERT_NE(game, nullptr);
    // An open sluice with an empty cell beside it in the same row.
    int32_t sluice = -1, next = -1;
    for (int32_t cell = 0; cell < 100 && next < 0; ++cell) {
        if (!game->GetCell(cell).IsOpenConnector()) continue;
        for (int32_t step : {1, -1}) {
            const int32_t beside = cell + step;
            if (beside / 10 == cell / 10 && beside >= 0 && game->GetCell(beside).kind == 0 &&
                beside % 10 >= game->GetMin() && beside % 10 <= game->GetMax()) {
                sluice = cell;
                next = beside;
                break;
            }
        }
    }
    ASSERT_GE(next, 0);
    MiniGameTests::PuzzleInput& input = played.input;
    input.Click(game->GetCellCentre(sluice));
    ASSERT_EQ(game->GetState(), Gameplay::Drawing);
    input.Move(game->GetCellCentre(next));
    input.Frames(2);
    ASSERT_EQ(game->GetHead(), next);
    ASSERT_NE(game->GetCell(next).kind, 0);
    input.Click(game->GetCellCentre(next));
    EXPECT_EQ(game->GetState(), Gameplay::Idle);
    EXPECT_EQ(game->GetDrawingColour(), 0);
    EXPECT_EQ(game->GetCell(next).kind, 0);
    EXPECT_EQ(game->GetCell(next).colour, 0);
    EXPECT_TRUE(game->GetCell(sluice).IsOpenConnector());
}

// A press made while a token travels is not taken, then or once it stands:
// the token stays selected where it stopped, the one pressed on unselected.
void TokenPressDuringAMoveIsNotTaken() {
    using Gameplay = TheGame::GalleyMinigame::Gameplay;
    Played<Gameplay> played({"qk_pond", "qk_pond_sub_map", "island_tokens"});
    Gameplay* game = played.sample.Open();
    ASSERT_NE(game, nullptr);
    MiniGameTests::PuzzleInput& input = played.input;
    const auto& chips = game->GetChips();
    constexpr int32_t kBase = 0, kVolcano = 2;
    // The base token from its siding along the ring to the free siding's end,
    // a long way that passes no token within stopping distance.
    constexpr int32_t kFreeEnd = 8;
    const std::optional<Vector2> base = MiniGameTests::PointInside(*chips[kBase].clickCircle);
    ASSERT_TRUE(base);
    input.Click(*base);
    ASSERT_EQ(game->GetSelected(), kBase);
    const Vector2 end = game->GetBoard().GetPosition(kFreeEnd) + Vector2(20.0f, 20.0f);
    input.Click(end);
    ASSERT_TRUE(input.FramesUntil([&] { return game->GetMode() == Gameplay::Moving; }, 5));
    const std::optional<Vector2> volcano = MiniGameTests::PointInside(*chips[kVolcano].clickCircle);
    ASSERT_TRUE(volcano);
    input.Move(*volcano);
    input.Frames(1);
    input.Button(*volcano, true);
    input.Frames(1);
    ASSERT_EQ(game->GetMode(), Gameplay::Moving) << "the press came after the move";
    input.Button(*volcano, false);
    ASSERT_TRUE(input.FramesUntil([&] { return game->GetMode() != Gameplay::Moving; }, 100));
    input.Frames(3);
    EXPECT_EQ(game->GetMode(), Gameplay::Selected);
    EXPECT_EQ(game->GetSelected(), kBase);
    EXPECT_EQ(chips[kBase].current, kFreeEnd);
}

TEST(SamplePuzzleMoments, EachPuzzleAtItsMoment) {
    const struct {
        const char* label;
        std::function<void()> play;
    } rows[] = {
        {"the fuse box's loop goes out as it solves a board", FuseBoxLoopGoesOut},
        {"the beetle's pictures stand beside its point", BeetleStandsBesideItsPoint},
        {"a press on the pipe's newest cell drops the pipe", PipePressOnItsHeadDropsIt},
        {"a press while a token travels is not taken", TokenPressDuringAMoveIsNotTaken},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        row.play();
    }
}

}  // namespace SamplePuzzleMomentsTesting
