// The third group's solvers on the shipped close-ups, through the real
// factory and the mini-games manager at the game's frame rate: each plays
// its puzzle from the start to completion, its first clicks lost while the
// level holds input back, and again after a first run was cut off part way,
// its board saved, and the puzzle opened anew from that saved state, as the
// playthrough's save and restart leaves it.

#include "game/minigames/MiniGamesFactory.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/PuzzleSolver.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PuzzleSolversThreeTesting {

struct Instance {
    const char* place;
    const char* closeUp;
    const char* game;
    const char* type;
    // Presses the cut-off run is allowed before the save.
    int presses;
};

const Instance kInstances[] = {
    {"jx_porch", "jx_porch_sub_lamp", "lamp_case", "refueller_pump_lid", 1},
    {"jx_dome", "jx_dome_sub_weights", "counterweights", "spiders_minigame", 9},
    {"qk_pond", "qk_pond_sub_baskets", "pebble_baskets", "doors_minigame", 14},
    {"qk_pond", "qk_pond_sub_totems", "stone_totems", "temple_gate", 5},
    {"jx_dome", "jx_dome_sub_cables", "cable_knots", "treasury_minigame", 1},
    {"jx_loft", "jx_loft_sub_drawer", "ring_drawer", "toms_office_drawer_minigame", 4},
    {"jx_dome", "jx_dome_sub_lenses", "lens_path", "tree_trunk", 3},
    {"jx_loft", "jx_loft_sub_cabinet", "tool_cabinet", "weapon_cabinet_minigame", 3},
};

// Hands an opening game the state saved before, once.
class SavedChapter : public QuestEngine::MiniGameStateKeeper {
public:
    QuestEngine::MiniGameCompletionListener* GetCurrentHintSystem() override { return nullptr; }
    void StoreMiniGameState(QuestEngine::MiniGameBase&) override {}
    void RestoreMiniGameState(QuestEngine::MiniGameBase& game) override {
        if (saved) game.LoadState(*saved);
    }
    const QuestEngine::MiniGameStateBase* saved = nullptr;
};

// The board as bytes: the stream the game saves into its state.
std::vector<uint8_t> Board(const QuestEngine::MiniGameBase& game) {
    const std::unique_ptr<QuestEngine::MiniGameStateBase> state = game.CreateState();
    game.SaveState(*state);
    return state->bytes;
}

// What a cut-off run throws at the press past its allowance.
struct CutOff {};

// The close-up of an instance with its puzzle opened by the manager, the
// way the level opens it.
class SampleLevel {
public:
    SampleLevel(const Instance& instance, const QuestEngine::MiniGameStateBase* saved) {
        chapter.saved = saved;
        // The cabinet's last two chips show once both lock parts are in.
        world.variables.SetVar("used_lock_part_inv_in_cargo_hold_sub_weapon_cabinet", "1");
        world.variables.SetVar("used_lock_part_2_inv_in_cargo_hold_sub_weapon_cabinet", "1");
        if (!MiniGameTests::OpenSampleCloseUp(world, instance.place, instance.closeUp)) return;
        manager = std::make_unique<QuestEngine::MiniGamesManager>(
            world.scene.keeper.get(), nullptr, world.level.get(), factory, world.scene.keeper.get(), world.variables,
            *world.group, world.scene.soundLibrary.get(), world.scene.textTool.get(), chapter);
        manager->RegisterMiniGame(nullptr, world.place, instance.game, world.place->GetLayer(instance.game));
        Step();
    }

    // A frame at the game's rate, drawn as the game draws it.
    void Step() {
        world.Step(1.0f / 30.0f);
        MiniGameTests::DrawFrame(world);
        manager->Update(frames < heldUntil, false, false, QuestTests::ThisFrame());
        ++frames;
    }
    QuestEngine::MiniGameBase* Open() const { return manager ? manager->GetOpenMiniGame() : nullptr; }

    MiniGameTests::MiniGameWorld world{MiniGameTests::SampleWorld(KX_SAMPLE_DATA_ROOT)};
    TheGame::MiniGamesFactory factory;
    SavedChapter chapter;
    std::unique_ptr<QuestEngine::MiniGamesManager> manager;
    int frames = 0;
    // The level holds the puzzle's input back until this frame, as a fade does.
    int heldUntil = 0;
};

// World input that gives up at a press past its allowance.
class CutOffInput : public MiniGameTests::WorldPuzzleInput {
public:
    CutOffInput(SampleLevel& level, int presses)
        : WorldPuzzleInput(level.world, [&level] { level.Step(); }), presses(presses) {}
    void Button(const Kestrix::Vector2& at, bool down, int button = 0) override {
        if (down && presses-- == 0) throw CutOff{};
        WorldPuzzleInput::Button(at, down, button);
    }

private:
    int presses;
};

class PuzzleSolversThree : public ::testing::TestWithParam<Instance> {};

TEST_P(PuzzleSolversThree, SolveTheShippedPuzzleFromTheStart) {
    const Instance& instance = GetParam();
    const MiniGameTests::PuzzleSolver* solver = MiniGameTests::FindPuzzleSolver(instance.type);
    ASSERT_NE(solver, nullptr);
    SampleLevel level(instance, nullptr);
    QuestEngine::MiniGameBase* game = level.Open();
    ASSERT_NE(game, nullptr);
    // The first half second's clicks are lost and must be made again.
    level.heldUntil = level.frames + 15;
    MiniGameTests::WorldPuzzleInput input(level.world, [&level] { level.Step(); });
    const int before = level.frames;
    EXPECT_TRUE((*solver)(input, *game));
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    level.Step();
    EXPECT_EQ(level.world.variables.GetVar(std::string("_complete_mini_game-") + instance.game), "1");
    // How long the playthrough spends on it, in the test's report.
    RecordProperty("frames", level.frames - before);
}

TEST_P(PuzzleSolversThree, SolveTheShippedPuzzleRestoredPartWay) {
    const Instance& instance = GetParam();
    const MiniGameTests::PuzzleSolver* solver = MiniGameTests::FindPuzzleSolver(instance.type);
    ASSERT_NE(solver, nullptr);
    std::unique_ptr<QuestEngine::MiniGameStateBase> saved;
    std::vector<uint8_t> fresh, partWay;
    {
        SampleLevel first(instance, nullptr);
        QuestEngine::MiniGameBase* game = first.Open();
        ASSERT_NE(game, nullptr);
        fresh = Board(*game);
        CutOffInput input(first, instance.presses);
        EXPECT_THROW((*solver)(input, *game), CutOff);
        ASSERT_FALSE(game->IsCompleted());
        saved = game->CreateState();
        game->SaveState(*saved);
        partWay = Board(*game);
    }
    ASSERT_NE(partWay, fresh);
    SampleLevel second(instance, saved.get());
    QuestEngine::MiniGameBase* game = second.Open();
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->IsCompleted());
    EXPECT_EQ(Board(*game), partWay);
    MiniGameTests::WorldPuzzleInput input(second.world, [&second] { second.Step(); });
    EXPECT_TRUE((*solver)(input, *game));
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
}

INSTANTIATE_TEST_SUITE_P(Shipped, PuzzleSolversThree, ::testing::ValuesIn(kInstances),
                         [](const ::testing::TestParamInfo<Instance>& info) { return std::string(info.param.game); });

}  // namespace PuzzleSolversThreeTesting
