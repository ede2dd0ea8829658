// The bonfire played frame by frame on a small scene: the fit test under a
// held piece, turning, lifting and dropping by clicks, the soft reset and
// the skip's presentation.

#include "game/minigames/bonfire/tests/BonfireWorld.h"

#include <gtest/gtest.h>

namespace BonfireTesting {

TEST_F(BonfireTest, PiecesFadeInOffTheBoardWithTheirShadows) {
    auto game = NewGame();
    EXPECT_TRUE(game->IsSkipAllowed());
    EXPECT_FALSE(game->GetBoard().IsFull());
    for (int type = 0; type < 6; ++type) {
        const Piece& piece = game->GetPiece(type);
        EXPECT_EQ(piece.GetLook(), 0);
        EXPECT_EQ(Alpha(piece.GetLookSprite(0)), 0.0f);
        EXPECT_EQ(piece.GetLookSprite(5)->GetControl()->GetDepth(), 500);
    }
    Frames(*game, 2);
    EXPECT_NEAR(Alpha(game->GetPiece(Z).GetLookSprite(0)), 0.8f, 1e-5f);
    Frame(*game);
    for (int type = 0; type < 6; ++type) {
        const Piece& piece = game->GetPiece(type);
        EXPECT_EQ(piece.GetFade(), 0);
        for (int look = 0; look < 7; ++look)
            EXPECT_EQ(Alpha(piece.GetLookSprite(look)), look == 0 || look == 6 ? 1.0f : 0.0f) << look;
    }
    EXPECT_EQ(Alpha(game->GetRotateButton().GetLook(0)), 1.0f);
    EXPECT_EQ(Alpha(game->GetRotateButton().GetLook(1)), 0.0f);
}

TEST_F(BonfireTest, FourTurnsBringTheMaskAndAngleBack) {
    auto game = NewGame();
    Frames(*game, 3);
    Lift(*game, Z);
    ASSERT_EQ(game->GetHeld(), &game->GetPiece(Z));
    const Mask first = game->GetPiece(Z).GetMask();
    TurnWithRightButton(*game);
    EXPECT_EQ(game->GetPiece(Z).GetMask(), (Mask{1, 1, 0, 0, 1, 0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(game->GetPiece(Z).GetAngle(), -1.5707964f);
    // The button turns it too, and the click does not put the piece back.
    Move(*game, Kestrix::Vector2(560.0f, 392.0f));
    Move(*game, Kestrix::Vector2(560.0f, 392.0f), true);
    EXPECT_EQ(game->GetHeld(), &game->GetPiece(Z));
    EXPECT_EQ(game->GetRotateButton().GetState(), 2);
    TurnWithRightButton(*game);
    TurnWithRightButton(*game);
    EXPECT_EQ(game->GetPiece(Z).GetMask(), first);
    EXPECT_EQ(game->GetPiece(Z).GetAngle(), 0.0f);
    EXPECT_EQ(world.SoundsAsked(Gameplay::kRotateSound), 4u);
    EXPECT_EQ(world.SoundsAsked(Gameplay::kDropSound), 0u);
}

// The box a board look's own matrix lays its unit quad on.
struct Box {
    float left, bottom, right, top;
};
Box DrawnBox(const GameTools::Sprite2D* look) {
    const Kestrix::Matrix4& m = look->GetControl()->customMatrix;
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (float u : {0.0f, 1.0f})
        for (float v : {0.0f, 1.0f}) {
            const Kestrix::Vector3 p = Kestrix::Matrix4::TransformPoint(m, Kestrix::Vector3(u, v, 0.0f));
            box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x), std::max(box.top, p.y)};
        }
    return box;
}

// However often it is turned, a piece held or laid is drawn over the 3 x 3
// cells round its centre, as large as it is unturned: its cells lie on the
// board's.
TEST_F(BonfireTest, ATurnedPieceIsDrawnOverTheCellsItCovers) {
    for (int turns = 0; turns < 4; ++turns) {
        SCOPED_TRACE(turns);
        auto game = NewGame();
        Frames(*game, 3);
        Lift(*game, T);
        for (int turn = 0; turn < turns; ++turn) TurnWithRightButton(*game);
        Move(*game, CellCentre(2, 2));
        const Kestrix::Vector2 cursor = CellCentre(2, 2);
        const auto expectAround = [&](const GameTools::Sprite2D* look, const Kestrix::Vector2& centre) {
            const Box box = DrawnBox(look);
            EXPECT_NEAR(box.left, centre.x - 1.5f * kCell, 0.01f);
            EXPECT_NEAR(box.right, centre.x + 1.5f * kCell, 0.01f);
            EXPECT_NEAR(box.bottom, centre.y - 1.5f * kCell, 0.01f);
            EXPECT_NEAR(box.top, centre.y + 1.5f * kCell, 0.01f);
        };
        expectAround(game->GetPiece(T).GetLookSprite(5), cursor);
        Move(*game, CellCentre(2, 2), true);
        ASSERT_EQ(game->GetHeld(), nullptr);
        for (int look : {3, 4, 5}) expectAround(game->GetPiece(T).GetLookSprite(look), CellCentre(2, 2));
    }
}

TEST_F(BonfireTest, TheFitTestColoursThePreviewAndDecidesTheDrop) {
    const struct {
        const char* label;
        bool tFirst;  // "t" already lies on (1, 2)
        int type;
        int turns;
        int column, row;
        std::set<int> red;  // preview cells over no free board cell
    } cases[] = {
        {"t with its left column off the board", false, T, 0, 0, 2, {3}},
        {"t one cell further in", false, T, 0, 1, 2, {}},
        {"t turned once, still off on the left", false, T, 1, 0, 2, {3}},
        {"l with its empty top row above the board", false, L, 0, 3, 0, {}},
        {"o with its empty right column beyond the edge", false, O, 0, 4, 3, {}},
        {"g with its empty bottom row below the board", false, G, 0, 1, 4, {}},
        {"z in the corner", false, Z, 0, 0, 0, {2, 3, 6}},
        {"z over the cells of t", true, Z, 0, 2, 2, {3, 6}},
        {"z beside t", true, Z, 0, 3, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        world.scene.ClearLog();
        auto game = NewGame();
        Frames(*game, 3);
        if (c.tFirst) {
            Lift(*game, T);
            DropOn(*game, 1, 2);
        }
        Lift(*game, c.type);
        for (int turn = 0; turn < c.turns; ++turn) TurnWithRightButton(*game);
        Move(*game, CellCentre(c.column, c.row));
        const Board& board = game->GetBoard();
        EXPECT_EQ(board.GetHoverColumn(), c.column);
        EXPECT_EQ(board.GetHoverRow(), c.row);
        EXPECT_EQ(board.Fits(), c.red.empty());
        const Mask& mask = game->GetPiece(c.type).GetMask();
        for (int i = 0; i < 9; ++i) {
            const Kestrix::Color colour = board.GetPreviewCells()[size_t(i)]->GetColor();
            EXPECT_EQ(colour.g, c.red.count(i) ? 0.0f : 1.0f) << i;
            EXPECT_FLOAT_EQ(colour.a, mask[size_t(i)] ? 0.4f : 0.0f) << i;
        }
        Move(*game, CellCentre(c.column, c.row), true);
        EXPECT_EQ(world.SoundsAsked(Gameplay::kFailSound), c.red.empty() ? 0u : 1u);
        EXPECT_EQ(game->GetHeld() == nullptr, c.red.empty());
        const int32_t laid = int32_t(std::count(board.occupancy.begin(), board.occupancy.end(), c.type + 1));
        EXPECT_EQ(laid, c.red.empty() ? Piece::CellCount(mask) : 0);
        if (c.red.empty()) ExpectOnCell(*game, c.type, c.column, c.row);
    }
}

TEST_F(BonfireTest, AHoverOnTheBoardsBorderStaysOnTheLastCell) {
    auto game = NewGame();
    SceneTools::ScenePlayer* scene = world.place;
    // A board of its own over the scene's placeholder, fed the border directly.
    Board board(scene->GetLayer("cell_placeholder")->GetSprite());
    Piece o(O, scene, "mosaic", board.GetCellSize());
    board.ShowPreview(&o);
    board.UpdateHover(Kestrix::Vector2(kBoardX + 5.0f * kCell, kBoardY + 5.0f * kCell));
    EXPECT_EQ(board.GetHoverColumn(), 4);
    EXPECT_EQ(board.GetHoverRow(), 0);
    EXPECT_TRUE(board.Fits());
    board.Occupy();
    std::array<int32_t, 25> expected{};
    for (int cell : {3, 4, 8, 9}) expected[size_t(cell)] = O + 1;
    EXPECT_EQ(board.occupancy, expected);
}

TEST_F(BonfireTest, APieceLiftedFromTheBoardFreesItsCellsAndGoesBackOffIt) {
    auto game = NewGame();
    Frames(*game, 3);
    Lift(*game, P);
    TurnWithRightButton(*game);
    TurnWithRightButton(*game);
    DropOn(*game, 1, 1);
    Lift(*game, L);
    DropOn(*game, 3, 0);
    world.scene.ClearLog();
    // Lifted from the board by its hit cells.
    Move(*game, CellCentre(1, 1));
    EXPECT_EQ(game->GetPiece(P).GetLook(), 4);
    Move(*game, CellCentre(1, 1), true);
    EXPECT_EQ(game->GetHeld(), &game->GetPiece(P));
    EXPECT_EQ(std::count(game->GetBoard().occupancy.begin(), game->GetBoard().occupancy.end(), P + 1), 0);
    EXPECT_EQ(std::count(game->GetBoard().occupancy.begin(), game->GetBoard().occupancy.end(), L + 1), 3);
    EXPECT_EQ(world.SoundsAsked(Gameplay::kPickupSound), 1u);
    EXPECT_EQ(world.SoundsAsked(Gameplay::kDropSound), 0u);
    // Dropped beside the board and the button: back to its place, still turned.
    const Mask turned = game->GetPiece(P).GetMask();
    Move(*game, Kestrix::Vector2(150.0f, 450.0f), true);
    EXPECT_EQ(game->GetHeld(), nullptr);
    EXPECT_EQ(game->GetPiece(P).GetLook(), 0);
    EXPECT_EQ(Alpha(game->GetPiece(P).GetLookSprite(0)), 1.0f);
    EXPECT_EQ(Alpha(game->GetPiece(P).GetLookSprite(6)), 1.0f);
    EXPECT_EQ(Alpha(game->GetPiece(P).GetLookSprite(5)), 0.0f);
    EXPECT_EQ(game->GetPiece(P).GetMask(), turned);
    EXPECT_FLOAT_EQ(game->GetPiece(P).GetAngle(), -3.1415927f);
    EXPECT_EQ(world.SoundsAsked(Gameplay::kDropSound), 1u);
}

TEST_F(BonfireTest, ASoftResetPutsEveryPieceBackOffTheBoardFadingIn) {
    auto game = NewGame();
    Frames(*game, 3);
    Lift(*game, T);
    DropOn(*game, 1, 2);
    Lift(*game, L);
    TurnWithRightButton(*game);
    game->Reset();
    EXPECT_EQ(game->GetHeld(), nullptr);
    EXPECT_EQ(game->GetBoard().occupancy, (std::array<int32_t, 25>{}));
    for (int type = 0; type < 6; ++type) {
        const Piece& piece = game->GetPiece(type);
        EXPECT_EQ(piece.GetLook(), 0);
        EXPECT_EQ(piece.GetMask(), Piece::kMasks[size_t(type)]);
        EXPECT_EQ(piece.GetFade(), 1);
        EXPECT_EQ(Alpha(piece.GetLookSprite(3)), 0.0f);
    }
    Frames(*game, 3);
    EXPECT_EQ(Alpha(game->GetPiece(T).GetLookSprite(0)), 1.0f);
    EXPECT_FALSE(game->IsFinished());
}

TEST_F(BonfireTest, ASkipFadesThePiecesOutAndLaysTheSolution) {
    auto game = NewGame();
    Frames(*game, 3);
    Lift(*game, T);
    DropOn(*game, 0, 0);  // refused: still held
    game->Complete(true);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(game->IsCompleted());
    Frames(*game, 2);
    EXPECT_NEAR(Alpha(game->GetPiece(Z).GetLookSprite(0)), 0.2f, 1e-5f);
    // Out after 0.25 s; then solved, and every closing look fades in.
    Frame(*game);
    Frame(*game);
    EXPECT_EQ(game->GetBoard().occupancy, kSolved);
    for (int type = 0; type < 6; ++type) {
        const auto cell = Gameplay::kSolutionCells[size_t(type)];
        ExpectOnCell(*game, type, cell.first, cell.second);
        EXPECT_EQ(game->GetPiece(type).GetMask(), Piece::kMasks[size_t(type)]);
        EXPECT_EQ(game->GetPiece(type).GetLook(), 5);
    }
    EXPECT_FALSE(game->IsCompleted());
    Frames(*game, 3);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->WasSkipped());
    for (int type = 0; type < 6; ++type) EXPECT_EQ(Alpha(game->GetPiece(type).GetLookSprite(5)), 1.0f);
}

}  // namespace BonfireTesting
