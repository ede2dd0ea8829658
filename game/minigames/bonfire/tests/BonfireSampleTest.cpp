// The bonfire over the sample data's mosaic: the solution laid by the solver
// through the mini-games manager, and a turned piece as pixels.

#include "game/minigames/bonfire/tests/BonfireWorld.h"

#include <gtest/gtest.h>

namespace BonfireTesting {


// The solver lays the stored solution on the porch mosaic of the sample
// data, whose close-up hears the completion event.
TEST(BonfireSolverTest, TheSolutionLaidByClicksCompletesThroughTheManager) {
    const MiniGameTests::SampleCloseUp closeUp{"jx_porch", "jx_porch_sub_mosaic", "porch_mosaic"};
    MiniGameTests::SamplePuzzle<Gameplay> sample(closeUp, KX_SAMPLE_DATA_ROOT);
    ASSERT_NE(sample.Open(), nullptr);
    MiniGameTests::MiniGameWorld& world = sample.world;
    MiniGameTests::ManagedGame<Gameplay>& level = *sample.level;
    // The frame the board fills: the closing look fades in over the look shown.
    int finishedAt = -1, completedAt = -1, frame = 0;
    const auto run = MiniGameTests::PlaySolver<Gameplay>(level, "bonfire", [&](Gameplay& game) {
        ++frame;
        if (game.IsFinished() && finishedAt < 0) {
            finishedAt = frame;
            EXPECT_EQ(game.GetBoard().occupancy, kSolved);
            const Piece& z = game.GetPiece(Z);
            EXPECT_EQ(z.GetLook(), 5);
            EXPECT_EQ(z.GetLookSprite(5)->GetControl()->GetDepth(), 50);
            EXPECT_NEAR(z.GetLookSprite(5)->GetControl()->ownAlpha, 0.4f, 1e-5f);
            EXPECT_EQ(z.GetLookSprite(4)->GetControl()->ownAlpha + z.GetLookSprite(3)->GetControl()->ownAlpha, 1.0f);
            EXPECT_FALSE(game.IsCompleted());
        }
        if (game.IsCompleted() && completedAt < 0) completedAt = frame;
    });
    ASSERT_TRUE(run.solved);
    EXPECT_EQ(completedAt - finishedAt, 2);
    Gameplay* game = level.Open();
    ASSERT_NE(game, nullptr);
    for (int type = 0; type < 6; ++type) {
        const auto cell = Gameplay::kSolutionCells[size_t(type)];
        const Kestrix::Vector2 centre = game->GetBoard().CellCentre(cell.first, cell.second);
        EXPECT_EQ(game->GetPiece(type).GetPosition().x, centre.x);
        EXPECT_EQ(game->GetPiece(type).GetPosition().y, centre.y);
    }
    EXPECT_FALSE(game->WasSkipped());
    level.Step();
    EXPECT_EQ(world.variables.GetVar("_complete_mini_game-porch_mosaic"), "1");
    EXPECT_EQ(world.variables.GetVar("porch_mosaic_done"), "1");
    for (const std::wstring& error : world.scene.Messages(Kestrix::MessageError)) ADD_FAILURE() << Kestrix::ToNarrow(error);
}

// The shipped mosaic on the real device: the "t" turned once and laid with
// its centre on cell (2, 2) shows its colour up to the edges of the four
// cells it holds and none beyond them.
TEST(BonfirePixelTest, ATurnedPieceLaidOnTheShippedBoardFillsItsCellsAndNoMore) {
    MiniGameTests::MiniGameWorld world(
        SceneTests::SampleDataScreen(KX_SAMPLE_DATA_ROOT, SceneTests::Device::OpenGL, true));
    KX_REQUIRE_OPENGL(world.scene.GetDevice());
    ASSERT_NE(MiniGameTests::OpenSampleCloseUp(world, "jx_porch", "jx_porch_sub_mosaic"), nullptr);
    Gameplay game(world.Context("porch_mosaic", "porch_mosaic"));
    const auto frame = [&] {
        world.Step(0.05f);
        game.Refresh(false, QuestTests::ThisFrame());
        MiniGameTests::DrawFrame(world);
    };
    const auto move = [&](const Kestrix::Vector2& at, bool click) {
        world.scene.Cursor(at.x, at.y, click, click);
        frame();
        world.scene.Cursor(at.x, at.y);
    };
    for (int i = 0; i < 8; ++i) frame();
    const Kestrix::GUIWindow* rest = game.GetPiece(T).GetLookSprite(0)->GetControl();
    const Kestrix::Vector2 restCentre = rest->GetAbsolutePosition() + rest->GetSize() * 0.5f;
    const Kestrix::Vector2 corner = world.place->GetLayer("cell_placeholder")->GetWindow()->GetAbsolutePosition();
    const Kestrix::Vector2 cell = game.GetBoard().GetCellSize();
    const Kestrix::Vector2 centre = corner + Kestrix::Vector2(2.5f * cell.x, 2.5f * cell.y);
    move(restCentre, false);
    move(restCentre, true);
    ASSERT_EQ(game.GetHeld(), &game.GetPiece(T));
    world.scene.Press("MOUSE2");
    frame();
    world.scene.Press("MOUSE2", false, false);
    move(centre, false);
    move(centre, true);
    ASSERT_EQ(game.GetHeld(), nullptr);
    for (int i = 0; i < 4; ++i) frame();
    Kestrix::Require<GameTools::SpriteManager>(L"ATurnedPieceLaidOnTheShippedBoardFillsItsCellsAndNoMore").PrepareDraw();
    world.scene.Draw();
    const TestSupport::Picture screen = TestSupport::ReadBack(*world.scene.GetDevice());
    const auto orange = [&](float dx, float dy) {
        const TestSupport::Rgb c = screen.ColorAt(uint32_t(centre.x + dx), uint32_t(centre.y + dy));
        // The "t"'s orange, hovered or not, against the grey board.
        return c.r > 180 && c.g > 100 && c.r - c.b > 100;
    };
    // Turned once the "t" holds the cell above its centre and the row
    // through it: 4 pixels inside the outer edges of the cells held, and 6
    // pixels beyond them.
    const float half = 0.5f * cell.x;
    EXPECT_TRUE(orange(-cell.x - half + 4.0f, 0.0f));
    EXPECT_TRUE(orange(cell.x + half - 4.0f, 0.0f));
    EXPECT_TRUE(orange(0.0f, cell.y + 0.5f * cell.y - 4.0f));
    EXPECT_FALSE(orange(0.0f, cell.y + 0.5f * cell.y + 6.0f));
    EXPECT_FALSE(orange(0.0f, -0.5f * cell.y - 6.0f));
    EXPECT_FALSE(orange(-cell.x - half - 6.0f, 0.0f));
}

}  // namespace BonfireTesting
