// The bonfire played frame by frame on a small scene: the fit test under a
// held piece, turning, lifting and dropping by clicks, the skip's
// presentation, the saved stream and the streams it refuses; and the
// solution laid by the solver through the mini-games manager on the sample
// data's mosaic.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Matrix4.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/bonfire/Gameplay.h"
#include "engine/core/Require.h"
#include "gametools/Sprite2D.h"
#include "gametools/SpriteManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/minigames/SolverRun.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace BonfireTesting {

using Board = TheGame::Bonfire::Board;
using Gameplay = TheGame::Bonfire::Gameplay;
using Mask = TheGame::Bonfire::Mask;
using Piece = TheGame::Bonfire::Piece;

enum Type { Z, T, L, P, O, G };

constexpr float kCell = 64.0f;
// The placeholder's lower-left corner: the board spans 192..512 by 96..416.
constexpr float kBoardX = 192.0f;
constexpr float kBoardY = 96.0f;

// Where piece `type` rests off the board: three on each side.
Kestrix::Vector2 RestAt(int type) {
    return Kestrix::Vector2(type < 3 ? 16.0f : 528.0f, 16.0f + 112.0f * float(type % 3));
}

std::string At(const Kestrix::Vector2& at) {
    return "position='" + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) + "'";
}

// `missing` leaves one layer out.
std::string MosaicScene(const std::string& missing = "", bool script = true) {
    std::string layers = "<mosaic size='64 64' position='0 0'/>";
    auto add = [&](const std::string& name, const std::string& attributes) {
        if (name != missing) layers += "<" + name + " " + attributes + "/>";
    };
    add("cell_placeholder", "size='64 64' position='192 96'");
    for (int n = 1; n <= 3; ++n) add("button_0" + std::to_string(n), "size='64 64' position='528 360'");
    for (int type = 0; type < 6; ++type) {
        const std::string piece = Piece::kNames[size_t(type)];
        add(piece + "_shadow", "size='96 96' " + At(RestAt(type) + Kestrix::Vector2(4.0f, -4.0f)));
        for (const char* look : {"_01", "_02", "_03"}) add(piece + look, "size='96 96' " + At(RestAt(type)));
        for (const char* look : {"_on_01", "_on_02", "_on_03"}) add(piece + look, "size='192 192'");
    }
    const std::string scripts = script ? "<scripts><script file_name='place.lua'/></scripts>" : "";
    return "<place><layers>" + layers + "</layers><maps/>" + scripts + "</place>";
}

const char* const kLevel = "<level><mini_games><mosaic type='bonfire'/></mini_games></level>";

SceneTests::WorldOptions MosaicOptions() { return MiniGameTests::WithSound(640, 480); }

Kestrix::Vector2 CellCentre(int column, int row) {
    return Kestrix::Vector2(kBoardX + kCell * float(column) + 32.0f, kBoardY + kCell * float(4 - row) + 32.0f);
}

// The stream's encodings, for bytes laid out by hand.
void Int(std::vector<uint8_t>& bytes, int32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(uint32_t(value) >> shift));
}
void Float(std::vector<uint8_t>& bytes, float value) {
    int32_t pattern = 0;
    std::memcpy(&pattern, &value, sizeof pattern);
    Int(bytes, pattern);
}
void Record(std::vector<uint8_t>& bytes, int32_t look, const Mask& mask, Kestrix::Vector2 position, float angle,
            Kestrix::Vector2 hitArea) {
    Int(bytes, look);
    for (int32_t cell : mask) Int(bytes, cell);
    Float(bytes, position.x);
    Float(bytes, position.y);
    Float(bytes, angle);
    Float(bytes, hitArea.x);
    Float(bytes, hitArea.y);
}

std::vector<uint8_t> FreshBytes() {
    std::vector<uint8_t> bytes(100, 0);
    for (int type = 0; type < 6; ++type)
        Record(bytes, 0, Piece::kMasks[size_t(type)], Kestrix::Vector2(0.0f, 0.0f), 0.0f, Kestrix::Vector2(0.0f, 0.0f));
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

const std::array<int32_t, 25> kSolved = {4, 4, 4, 3, 3, 4, 2, 4, 3, 1, 2, 2, 1, 1, 1, 6, 2, 1, 5, 5, 6, 6, 6, 5, 5};

class BonfireTest : public ::testing::Test {
protected:
    BonfireTest() : world(MosaicOptions()) {
        world.AddPlace(MosaicScene(), MiniGameTests::MiniGameWorld::CompletionCounter("mosaic"));
        world.SetLevel(kLevel);
    }

    std::unique_ptr<Gameplay> NewGame() { return std::make_unique<Gameplay>(world.Context("mosaic", "mosaic")); }

    void Frame(Gameplay& game) {
        world.Step();
        game.Refresh(false, QuestTests::ThisFrame());
    }
    void Frames(Gameplay& game, int count) {
        for (int i = 0; i < count; ++i) Frame(game);
    }
    // One frame with the cursor at `at`, MOUSE1 going down when `click`.
    void Move(Gameplay& game, const Kestrix::Vector2& at, bool click = false) {
        world.scene.Cursor(at.x, at.y, click, click);
        Frame(game);
        world.scene.Cursor(at.x, at.y);
    }
    Kestrix::Vector2 RestCentre(int type) const { return RestAt(type) + Kestrix::Vector2(48.0f, 48.0f); }
    // Hover the resting piece, then lift it.
    void Lift(Gameplay& game, int type) {
        Move(game, RestCentre(type));
        Move(game, RestCentre(type), true);
    }
    // Over the cell, then the drop.
    void DropOn(Gameplay& game, int column, int row) {
        Move(game, CellCentre(column, row));
        Move(game, CellCentre(column, row), true);
    }
    void TurnWithRightButton(Gameplay& game) {
        world.scene.Press("MOUSE2");
        Frame(game);
        world.scene.Press("MOUSE2", false, false);
    }
    float Alpha(const GameTools::Sprite2D* sprite) const { return sprite->GetControl()->ownAlpha; }
    // The piece lies on the board centred on the cell, with its hit cells there.
    void ExpectOnCell(const Gameplay& game, int type, int column, int row) {
        const Piece& piece = game.GetPiece(type);
        SCOPED_TRACE(piece.GetName());
        EXPECT_EQ(piece.GetPosition().x, CellCentre(column, row).x);
        EXPECT_EQ(piece.GetPosition().y, CellCentre(column, row).y);
        ASSERT_EQ(piece.GetHitCells().size(), size_t(Piece::CellCount(piece.GetMask())));
        const Kestrix::Vector2 first = piece.GetHitCells().front()->GetControl()->GetAbsolutePosition();
        EXPECT_GE(first.x, CellCentre(column, row).x - 96.0f);
        EXPECT_LE(first.x, CellCentre(column, row).x + 32.0f);
    }

    MiniGameTests::MiniGameWorld world;
};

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

TEST_F(BonfireTest, TheStreamHoldsTheBoardAndEachPiece) {
    auto game = NewGame();
    EXPECT_EQ(MiniGameTests::SavedStream(*game), FreshBytes());
    EXPECT_EQ(MiniGameTests::SavedStream(*game).size(), 462u);

    Frames(*game, 3);
    Lift(*game, T);
    DropOn(*game, 1, 2);
    Lift(*game, L);
    TurnWithRightButton(*game);
    Move(*game, Kestrix::Vector2(100.0f, 450.0f));
    // Saved while "l" is held: it goes back off the board, turned.
    const std::vector<uint8_t> mid = MiniGameTests::SavedStream(*game);
    std::vector<uint8_t> expected;
    std::array<int32_t, 25> occupancy{};
    for (int cell : {6, 10, 11, 16}) occupancy[size_t(cell)] = T + 1;
    for (int32_t cell : occupancy) Int(expected, cell);
    const Kestrix::Vector2 zero(0.0f, 0.0f);
    for (int type = 0; type < 6; ++type) {
        const Mask& mask = Piece::kMasks[size_t(type)];
        if (type == T)
            Record(expected, 3, mask, CellCentre(1, 2), 0.0f, CellCentre(1, 2) - Kestrix::Vector2(96.0f, 96.0f));
        else if (type == L)
            Record(expected, 0, Mask{0, 0, 0, 1, 1, 0, 0, 1, 0}, Kestrix::Vector2(100.0f, 450.0f), -1.5707964f, zero);
        else
            Record(expected, 0, mask, zero, 0.0f, zero);
    }
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(mid, expected);

    auto restored = NewGame();
    MiniGameTests::RestoreStream(*restored, mid);
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
    EXPECT_EQ(MiniGameTests::SavedStream(*restored), mid);
    EXPECT_EQ(restored->GetHeld(), nullptr);
    EXPECT_EQ(restored->GetPiece(L).GetLook(), 0);
    EXPECT_EQ(restored->GetBoard().occupancy, occupancy);
    EXPECT_EQ(Alpha(restored->GetPiece(T).GetLookSprite(3)), 1.0f);
    EXPECT_EQ(Alpha(restored->GetPiece(T).GetLookSprite(6)), 0.0f);
    // The restored "t" is lifted by its cells as before.
    Frames(*restored, 3);
    Move(*restored, CellCentre(1, 2));
    Move(*restored, CellCentre(1, 2), true);
    EXPECT_EQ(restored->GetHeld(), &restored->GetPiece(T));
    EXPECT_EQ(std::count(restored->GetBoard().occupancy.begin(), restored->GetBoard().occupancy.end(), 0), 25);
}

TEST_F(BonfireTest, AClosingGamesStreamComesBackClosing) {
    auto game = NewGame();
    Frames(*game, 3);
    game->Complete(true);
    Frames(*game, 5);
    ASSERT_EQ(game->GetBoard().occupancy, kSolved);
    // Saved while the closing looks fade in: they are written as resting.
    const std::vector<uint8_t> closing = MiniGameTests::SavedStream(*game);
    EXPECT_EQ(closing[100], 0);
    EXPECT_EQ(closing[460], 1);
    EXPECT_EQ(closing[461], 1);
    auto restored = NewGame();
    MiniGameTests::RestoreStream(*restored, closing);
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
    EXPECT_TRUE(restored->IsFinished());
    EXPECT_EQ(restored->GetBoard().occupancy, kSolved);
    for (int frame = 0; frame < 8 && !restored->IsCompleted(); ++frame) Frame(*restored);
    EXPECT_TRUE(restored->IsCompleted());
    EXPECT_TRUE(restored->WasSkipped());
    EXPECT_EQ(Alpha(restored->GetPiece(G).GetLookSprite(5)), 1.0f);
}

TEST_F(BonfireTest, DamagedStreamsAreRefusedAndTheBoardStaysFresh) {
    const std::vector<uint8_t> good = FreshBytes();
    auto with = [&](size_t offset, int32_t value) {
        return MiniGameTests::WithInt32(good, offset, value);
    };
    const size_t tRecord = 100 + 60;
    const std::vector<MiniGameTests::DamagedStream> cases = MiniGameTests::FramingDamage(good, {
        {"occupancy 7", with(0, 7), L"rejects a value"},
        {"occupancy -1", with(4, -1), L"rejects a value"},
        {"look 7", with(tRecord, 7), L"rejects a value"},
        {"look -1", with(tRecord, -1), L"rejects a value"},
        {"a mask cell of 2", with(tRecord + 8, 2), L"rejects a value"},
        {"a mask with a cell too many", with(tRecord + 4, 1), L"rejects a value"},
        {"cells of a piece resting off the board", with(0, T + 1), L"rejects a value"},
        {"a piece on the board without its cells", with(tRecord, 3), L"rejects a value"},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        world.scene.ClearLog();
        auto game = NewGame();
        MiniGameTests::RestoreStream(*game, c.bytes);
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"Saved state of mini game 'mosaic' refused"));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
        EXPECT_EQ(MiniGameTests::SavedStream(*game), good);
        EXPECT_EQ(game->GetPiece(T).GetLook(), 0);
    }
}

TEST_F(BonfireTest, AMissingLayerEndsTheGameNamingIt) {
    for (const char* missing : {"cell_placeholder", "button_02", "g_shadow", "t_on_03", "z_01"}) {
        SCOPED_TRACE(missing);
        const std::string file = std::string("data/scenes/") + missing + "/scene.xml";
        EXPECT_EQ(MiniGameTests::AbortOverScene<Gameplay>(world, MosaicScene(missing, false), file, "mosaic", "mosaic"),
                  MiniGameTests::MissingLayerText("mosaic", missing));
    }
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
