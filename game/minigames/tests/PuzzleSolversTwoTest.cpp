// The solvers of the second group of puzzles on their shipped close-ups,
// each puzzle made by the game's factory through the mini-games manager:
// played from the start to the win, and started again on a board left half
// done, both where it was left and restored from its saved stream into a
// fresh close-up, as the playthrough's save and restart leaves it.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "tools/testsupport/minigames/PuzzleSolver.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/minigames/StoppedInput.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace PuzzleSolversTwoTesting {

const std::string kData = KX_SAMPLE_DATA_ROOT;

struct Instance {
    const char* place;
    const char* closeUp;
    const char* game;
    // A scene variable the close-up's script sets before the puzzle takes clicks.
    const char* wakeUp;
};

const Instance kInstances[] = {
    {"qk_pond", "qk_pond_sub_map", "island_tokens", nullptr},
    {"qk_pond", "qk_pond_sub_pipes", "irrigation", nullptr},
    {"qk_pond", "qk_pond_sub_stones", "stepping_stones", nullptr},
    {"jx_loft", "jx_loft_sub_floor", "chalk_stars", nullptr},
    {"qk_pond", "qk_pond_sub_sluice", "sluice_door", nullptr},
    {"jx_loft", "jx_loft_sub_desk_chart", "torn_chart", "activate_horse_puzzle"},
};

std::unique_ptr<MiniGameTests::FactoryPuzzle> Open(const Instance& instance) {
    auto puzzle = std::make_unique<MiniGameTests::FactoryPuzzle>(kData, instance.place, instance.closeUp, instance.game);
    if (instance.wakeUp) puzzle->world.variables.SetVar(instance.wakeUp, "1");
    return puzzle;
}

std::string Errors(const MiniGameTests::FactoryPuzzle& puzzle) {
    std::string text;
    for (const std::wstring& error : puzzle.world.scene.Messages(Kestrix::MessageError))
        if (error.find(L"Can't find sound") == std::wstring::npos) text += Kestrix::ToUtf8(error) + "\n";
    return text;
}

TEST(PuzzleSolversTwo, EachShippedPuzzleIsPlayedToItsWinByPointerAlone) {
    for (const Instance& instance : kInstances) {
        SCOPED_TRACE(instance.game);
        auto puzzle = Open(instance);
        ASSERT_NE(puzzle->Open(), nullptr);
        ASSERT_NE(MiniGameTests::FindPuzzleSolver(puzzle->Type()), nullptr);
        EXPECT_TRUE(puzzle->Solve());
        QuestEngine::MiniGameBase* game = puzzle->Open();
        EXPECT_TRUE(game->IsCompleted());
        EXPECT_FALSE(game->WasSkipped());
        puzzle->Step();
        EXPECT_EQ(puzzle->world.variables.GetVar("_complete_mini_game-" + std::string(instance.game)), "1");
        EXPECT_EQ(Errors(*puzzle), "");
        std::cout << instance.game << " (" << puzzle->Type() << "): " << puzzle->frames << " frames\n";
    }
}

// One world at a time: each publishes the engine's clock and managers.
TEST(PuzzleSolversTwo, ASolverStartedOnAHalfPlayedOrRestoredBoardStillWins) {
    for (const Instance& instance : kInstances) {
        SCOPED_TRACE(instance.game);
        int wholeFrames = 0;
        {
            auto whole = Open(instance);
            ASSERT_TRUE(whole->Solve());
            wholeFrames = whole->frames;
        }
        // Stopped after half the frames of a whole solution, saved, and
        // played on where it was left.
        std::unique_ptr<QuestEngine::MiniGameStateBase> saved;
        {
            auto half = Open(instance);
            MiniGameTests::StoppedInput stopped(half->input, wholeFrames / 2);
            EXPECT_FALSE(half->Solve(&stopped));
            QuestEngine::MiniGameBase* game = half->Open();
            ASSERT_FALSE(game->IsCompleted());
            saved = game->CreateState();
            game->SaveState(*saved);
            EXPECT_TRUE(half->Solve()) << "where it was left";
            EXPECT_TRUE(game->IsCompleted());
            EXPECT_EQ(Errors(*half), "");
        }
        auto restored = Open(instance);
        ASSERT_NE(restored->Open(), nullptr);
        restored->Open()->LoadState(*saved);
        EXPECT_TRUE(restored->Solve()) << "restored";
        EXPECT_TRUE(restored->Open()->IsCompleted());
        EXPECT_FALSE(restored->Open()->WasSkipped());
        EXPECT_EQ(Errors(*restored), "");
    }
}

}  // namespace PuzzleSolversTwoTesting
