// The treasury over the shipped data: the solver's drags, a cap dragged to
// the field's corners, and the start screen as pixels.

#include "game/minigames/treasury/tests/TreasuryWorld.h"

#include <gtest/gtest.h>

namespace TreasuryTesting {


// The shipped cable knots solved by its solver's drags, the win completing
// after its glow.
TEST(TreasurySampleTest, TheSolversDragsUntangleTheShippedCablesThroughTheManager) {
    MiniGameTests::SamplePuzzle<Gameplay> puzzle(KX_SAMPLE_DATA_ROOT, "jx_dome", "jx_dome_sub_cables", "cable_knots");
    Gameplay* game = puzzle.Open();
    ASSERT_NE(game, nullptr);
    // The chains are marked at the game's first frame.
    puzzle.Step();
    ASSERT_TRUE(std::any_of(game->GetChains().begin(), game->GetChains().end(),
                            [](const auto& chain) { return chain->IsCrossing(); }));
    EXPECT_TRUE(puzzle.Solve("treasury_minigame"));
    EXPECT_EQ(game->GetState(), Gameplay::Won);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    for (const auto& chain : game->GetChains()) EXPECT_FALSE(chain->IsCrossing());
    puzzle.Step();
    EXPECT_EQ(puzzle.world.variables.GetVar("_complete_mini_game-cable_knots"), "1");
    EXPECT_EQ(puzzle.world.variables.GetVar("cable_knots_done"), "1");
}

// The shipped board is the field the pointer may drag over with an even rim
// around it: a cap grabbed at its middle and dropped at the field's far
// corners lands under the pointer, not short of it.
TEST(TreasurySampleTest, ACapDraggedToTheShippedFieldsCornersLandsUnderThePointer) {
    MiniGameTests::SamplePuzzle<Gameplay> puzzle(KX_SAMPLE_DATA_ROOT, "jx_dome", "jx_dome_sub_cables", "cable_knots");
    Gameplay* game = puzzle.Open();
    ASSERT_NE(game, nullptr);
    puzzle.Step();
    const Item& cap = *game->GetCaps()[0];
    const Kestrix::GUIWindow& board = *cap.sprite->GetControl()->GetParent();
    EXPECT_EQ(board.GetSize().x, Gameplay::kBoardMaxX + Gameplay::kBoardMin);
    EXPECT_EQ(board.GetSize().y, Gameplay::kBoardMaxY + Gameplay::kBoardMin);
    const Vector2 origin = board.GetAbsolutePosition();
    MiniGameTests::WorldPuzzleInput input(puzzle.world, [&puzzle] { puzzle.Step(); });
    const Vector2 half(16.0f, 16.0f);
    for (const Vector2& corner : {Vector2(Gameplay::kBoardMaxX, Gameplay::kBoardMaxY),
                                  Vector2(Gameplay::kBoardMin, Gameplay::kBoardMin),
                                  Vector2(Gameplay::kBoardMaxX, Gameplay::kBoardMin)}) {
        const Vector2 grab = cap.sprite->GetControl()->GetAbsolutePosition() + half;
        input.Drag(grab, origin + corner);
        ASSERT_TRUE(input.FramesUntil([game] { return game->GetState() != Gameplay::Dragging; }, 10));
        const Vector2 under = cap.sprite->GetControl()->GetAbsolutePosition() + half;
        EXPECT_NEAR(under.x, origin.x + corner.x, 1.0f) << corner.x << " " << corner.y;
        EXPECT_NEAR(under.y, origin.y + corner.y, 1.0f) << corner.x << " " << corner.y;
        input.FramesUntil([game] { return game->GetState() == Gameplay::Waiting; }, 20);
    }
}

// The start screen one second after opening, on the real device: the board,
// the chains of a square of four caps (none crossing, so the plain strips)
// and the caps. Where a cap and a strip overlap either may be in front.
TEST(TreasuryPixelTest, TheStartScreenAfterOneSecondIsTheBoardTheChainsAndTheCaps) {
    SceneTests::WorldOptions options = TreasuryOptions();
    options.device = SceneTests::Device::OpenGL;
    MiniGameTests::MiniGameWorld world(options);
    KX_REQUIRE_OPENGL(world.scene.GetDevice());
    using TestSupport::Rgb;
    const Rgb board{40, 46, 70}, cap{232, 196, 80}, line{170, 160, 150}, glow{255, 90, 60};
    auto material = [&](const std::string& name, Rgb colour) {
        std::string file = name;
        std::replace(file.begin(), file.end(), '/', '_');
        world.AddSolidMaterial(name, "data/cables/" + file + ".png", 16, colour);
    };
    material("board", board);
    material("cap", cap);
    material(TheGame::TreasuryMinigame::Link::kStripShader, line);
    material(TheGame::TreasuryMinigame::Link::kGlowShader, glow);
    const std::vector<Vector2> corners = {{50, 50}, {250, 50}, {250, 250}, {50, 250}};
    std::string config = "<cables caps_number='4' links_number='4'>";
    std::string caps;
    for (size_t i = 0; i < corners.size(); ++i) {
        const std::string n = std::to_string(i);
        config += "<cap" + n + " position='" + Pair(corners[i]) + "' final='" + Pair(corners[i]) + "'/>";
        config += "<link" + n + " caps='" + n + " " + std::to_string((i + 1) % 4) + "'/>";
        caps += "<star_" + std::to_string(i + 1) + " shader='cap' size='32 32'><select size='32 32' position='0 0'/>"
                "<highlight size='32 32' position='0 0'/></star_" + std::to_string(i + 1) + ">";
    }
    world.scene.Write(kConfigFile, config + "</cables>");
    world.AddPlace("<place><layers><cables size='8 8'/><cap_holder shader='board' size='400 560' position='" +
                   Pair(kBoardAt) + "'>" + caps + "</cap_holder><active_zone_go_back size='40 40' position='900 700'/>"
                   "</layers><maps/></place>");
    world.SetLevel(kLevel);
    world.scene.Cursor(1000.0f, 10.0f);
    Gameplay game(world.Context("cable_knots", "cables"));
    for (int frame = 0; frame < 8; ++frame) {
        world.Step(kFrame);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    world.scene.Draw();
    const TestSupport::Picture actual = TestSupport::ReadBack(*world.scene.GetDevice());

    TestSupport::Picture expected(1024, 768);
    auto fill = [&](float x0, float y0, float x1, float y1, Rgb colour) {
        expected.Fill(uint32_t(x0), uint32_t(y0), uint32_t(x1), uint32_t(y1), colour);
    };
    fill(kBoardAt.x, kBoardAt.y, kBoardAt.x + 400, kBoardAt.y + 560, board);
    // Each strip 16 thick from centre to centre, its edges left to the rasteriser.
    std::vector<std::array<float, 4>> strips;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vector2 a = kBoardAt + corners[i] + Vector2(16, 16);
        const Vector2 b = kBoardAt + corners[(i + 1) % 4] + Vector2(16, 16);
        const bool across = a.y == b.y;
        strips.push_back({std::min(a.x, b.x) - (across ? 0 : 8), std::min(a.y, b.y) - (across ? 8 : 0),
                          std::max(a.x, b.x) + (across ? 0 : 8), std::max(a.y, b.y) + (across ? 8 : 0)});
    }
    for (const auto& r : strips) fill(r[0] - 1, r[1] - 1, r[2] + 1, r[3] + 1, TestSupport::kAnyColor);
    for (const auto& r : strips) fill(r[0] + 1, r[1] + 1, r[2] - 1, r[3] - 1, line);
    for (const Vector2& at : corners) {
        const Vector2 c = kBoardAt + at;
        fill(c.x, c.y, c.x + 32, c.y + 32, cap);
        for (const auto& r : strips) {
            const float x0 = std::max(c.x, r[0] - 1), y0 = std::max(c.y, r[1] - 1);
            const float x1 = std::min(c.x + 32, r[2] + 1), y1 = std::min(c.y + 32, r[3] + 1);
            if (x0 < x1 && y0 < y1) fill(x0, y0, x1, y1, TestSupport::kAnyColor);
        }
    }
    EXPECT_TRUE(TestSupport::MatchesPicture(expected, actual, 2, 0, "treasury_start"));
}

}  // namespace TreasuryTesting
