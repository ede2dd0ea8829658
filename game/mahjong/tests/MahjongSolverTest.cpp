// The shipped boards cleared by the test solver's clicks, pair by pair,
// from the start and from a board half cleared and restored from its saved
// state; the level's panel flies each found item off as the game asks.

#include "engine/core/MessageManager.h"
#include "engine/core/math/Random.h"
#include "game/mahjong/MahjongGameplay.h"
#include "gametools/DataKeeper.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/minigames/HoAlternativeMinigameState.h"
#include "tools/testsupport/minigames/MahjongSolver.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/StoppedInput.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

namespace TheGame {
namespace Mahjong {
namespace {

// `tiles` is the full count of the board, and so also the number that must have been removed once
// it is cleared.
struct ShippedBoard {
    const char* element;
    const char* layout;
    int tiles;
};
const ShippedBoard kBoards[] = {{"level", nullptr, 60},
                                 {"level", "qk_glasshouse.xml", 60},
                                 {"extras", "extras\\1.xml", 24},
                                 {"extras", "extras\\2.xml", 36}};

// Binds one game to its world and to the input the solver clicks through. The input calls back
// into Frame, so time passes for the game only when that callback runs. The callback captures
// `this`, so the object must stay where it was built.
class SolverBoard {
public:
    // The input is made before the constructor's body makes the game, so its callback must not run
    // until construction is over: Frame uses `game` unchecked.
    explicit SolverBoard(const ShippedBoard& shipped)
        : world(SceneTests::SampleDataScreen(KX_SAMPLE_DATA_ROOT, SceneTests::Device::Recording)),
          node(shipped.element, nullptr),
          input(world, [this] { Frame(); }) {
        // Set again for each object, so the whole, half and restored runs begin from the same
        // random state and the frame count of one can measure another.
        Kestrix::SetRandomSeed(1235);
        world.scene.keeper->LoadResources("data\\mahjong\\resources.xml", true);
        if (shipped.layout) node.AddAttribute("mahjong_layout_file_name", shipped.layout);
        game = std::make_unique<Gameplay>(nullptr, world.scene.keeper.get(), world.scene.textTool.get(), nullptr,
                                          nullptr, &node);
    }

    void Frame() {
        ++frames;
        world.scene.BeginFrame(0.1f);
        game->Refresh(false, QuestTests::ThisFrame());
        // Asked after Refresh, so an item that turns up in this frame is sent off in the same
        // frame.
        if (game->HasFoundItem()) game->FlyFoundItemTo(512.0f, 720.0f);
    }

    // Members are destroyed in reverse order: the game goes before the node and the world it was
    // given pointers to.
    MiniGameTests::MiniGameWorld world;
    GameTools::XMLNode<char> node;
    std::unique_ptr<Gameplay> game;
    MiniGameTests::WorldPuzzleInput input;
    int frames = 0;
};

// One world at a time: each publishes the engine's clock and managers.
TEST(MahjongSolverTest, TheShippedBoardsAreClearedByClicksFromTheStartAndFromARestoredHalfBoard) {
    for (const ShippedBoard& shipped : kBoards) {
        SCOPED_TRACE(shipped.layout ? shipped.layout : "default.xml");
        int wholeFrames = 0;
        {
            SolverBoard whole(shipped);
            EXPECT_TRUE(MiniGameTests::SolveMahjong(whole.input, *whole.game));
            EXPECT_TRUE(whole.game->IsBoardCleared());
            EXPECT_EQ(whole.game->GetRemovedCount(), shipped.tiles);
            EXPECT_EQ(whole.world.scene.Count(Kestrix::MessageError), 0u);
            // Carried out of the block, since the half run needs it after this world is gone.
            wholeFrames = whole.frames;
            std::cout << (shipped.layout ? shipped.layout : "default.xml") << ": " << wholeFrames << " frames\n";
        }
        std::unique_ptr<QuestEngine::HoAlternativeMinigameState> saved;
        {
            SolverBoard half(shipped);
            // Integer division: a whole run of 301 frames gives a limit of 150.
            MiniGameTests::StoppedInput stopped(half.input, wholeFrames / 2);
            EXPECT_FALSE(MiniGameTests::SolveMahjong(stopped, *half.game));
            // With nothing removed, or everything, the restore below would not show that a board
            // in mid-play comes back.
            ASSERT_GT(half.game->GetRemovedCount(), 0);
            ASSERT_LT(half.game->GetRemovedCount(), shipped.tiles);
            // The game makes the state of its own kind; it is held by its base class and outlives
            // the game that filled it.
            saved = half.game->CreateState();
            half.game->SaveState(*saved);
        }
        SolverBoard restored(shipped);
        // Loaded before the first frame, so the solver sees only the restored board.
        restored.game->LoadState(*saved);
        EXPECT_TRUE(MiniGameTests::SolveMahjong(restored.input, *restored.game));
        EXPECT_TRUE(restored.game->IsBoardCleared());
        EXPECT_EQ(restored.world.scene.Count(Kestrix::MessageError), 0u);
    }
}

}  // namespace
}  // namespace Mahjong
}  // namespace TheGame
