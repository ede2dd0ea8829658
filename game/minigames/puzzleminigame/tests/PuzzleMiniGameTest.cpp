// The jigsaw played frame by frame over a board layer and a pack of 21
// pieces written here: where a piece put down snaps, which of two
// overlapping pieces is picked, the settling before the win, short and
// damaged layouts, the dormant game, the skip's flights, a solution played
// through the mini-games manager, and the saved pieces.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/MiniGameState.h"
#include "game/minigames/puzzleminigame/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "gametools/TexturePack.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/gametools/PackFile.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace PuzzleMiniGameTesting {

using Gameplay = TheGame::PuzzleMiniGame::Gameplay;
using PuzzlePiece = TheGame::PuzzleMiniGame::PuzzlePiece;
using Kestrix::Vector2;
namespace Piece = TheGame::PuzzleMiniGame;

constexpr uint32_t kPieces = Gameplay::kPieceCount;
// Smaller than the 40 pixel pitch of the homes, so pieces at home leave 8 pixels between them.
constexpr uint32_t kPieceSide = 32;
// The board layer the game's window hangs over.
const Vector2 kBoardAt(100, 40);
const char* const kLayout = "data/mini_games/star/layout.xml";

// Piece n's home: seven to a row, in the board's space.
Vector2 Home(uint32_t n) { return Vector2(8.0f + 40.0f * float((n - 1) % 7), 8.0f + 40.0f * float((n - 1) / 7)); }
// Where the layout puts piece n: a row below the board, apart from each other.
Vector2 Loose(uint32_t n) { return Vector2(-20.0f + 18.0f * float(n), 200.0f + 2.0f * float(n % 3)); }

// The positions from Loose are whole numbers, so the casts to int lose nothing. With valueless
// set, the fourth entry has no value, and asking for 22 children gives a layout with one too many.
std::string LayoutText(uint32_t children, bool valueless = false) {
    std::string text = "<layout>";
    for (uint32_t n = 1; n <= children; ++n) {
        const Vector2 at = Loose(n);
        text += valueless && n == 4 ? "<p/>"
                                    : "<p value='" + std::to_string(int(at.x)) + ";" + std::to_string(int(at.y)) + "'/>";
    }
    return text + "</layout>";
}

SceneTests::WorldOptions ChartOptions() { return MiniGameTests::WithSound(512, 384); }

// The bytes of a stream of int32 values, lowest byte first: 1 becomes 1, 0, 0, 0. Going through
// uint32_t makes -1 four bytes of 255.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> bytes;
    for (int32_t v : values)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(uint32_t(v) >> shift));
    return bytes;
}

// A world with one place, a board layer and a pack whose layers lie at Home(n), so a piece's pack
// position is its home. The tests build games on it and drive them by frames and clicks.
class PuzzleMiniGameTest : public ::testing::Test {
protected:
    PuzzleMiniGameTest() : world(ChartOptions()) {
        TestSupport::Picture picture(kPieceSide, kPieceSide);
        picture.Fill(0, 0, kPieceSide, kPieceSide, {200, 180, 120});
        const std::string texture = world.scene.WritePicture("data/pics/chart.png", picture);
        std::vector<PackTests::LayerData> layers;
        for (uint32_t n = 1; n <= kPieces; ++n) {
            PackTests::FrameData frame;
            frame.x = Home(n).x;
            frame.y = Home(n).y;
            // The movable picture and the fixed one share a frame, so the fixed picture shows
            // exactly where the piece snaps to.
            for (const char* suffix : {"", "_1"}) layers.push_back({"piece" + std::to_string(n) + suffix, 0.0f, {frame}});
        }
        world.scene.Write("data/pics/pieces.gftpf", PackTests::PackBytes(103, layers));
        world.scene.Write("data/pics/pieces.srf", PackTests::MaterialBytes(texture.substr(0, texture.rfind('.'))));
        world.scene.keeper->AddTexturePack(Gameplay::kPack,
                                           new GameTools::TexturePack(world.scene.DataName("data/pics/pieces.gftpf"), false));
        // The position must match kBoardAt. On the screen the board covers x from 100 to 500 and y
        // from 40 to 340, which decides which drops in these tests count as over the board.
        world.AddPlace("<place><layers><board size='400 300' position='100 40'/></layers><maps/>"
                       "<scripts><script file_name='place.lua'/></scripts></place>",
                       MiniGameTests::MiniGameWorld::CompletionCounter("chart"));
        SetLevel(LayoutText(kPieces));
    }

    // An empty config stands for a proper one naming kLayout; other text replaces the config
    // element, so a test can leave it out or name another file.
    void SetLevel(const std::string& layout, const std::string& config = "") {
        world.scene.Write(kLayout, layout);
        const std::string element =
            config.empty() ? "<config layout_file_name='" + world.scene.DataName(kLayout) + "'/>" : config;
        world.SetLevel("<level><mini_games><chart type='puzzle'>" + element + "</chart></mini_games></level>");
    }
    // The log is cleared after construction, so tests see only what is logged later. A test of the
    // constructor's own messages has to build the game itself.
    std::unique_ptr<Gameplay> NewGame(bool active = true) {
        world.variables.SetVar(Gameplay::kActivationVariable, active ? "1" : "");
        auto game = std::make_unique<Gameplay>(world.Context("chart", "board"));
        world.scene.ClearLog();
        return game;
    }
    // The world steps first so that Refresh receives the input of the same frame.
    void Frame(Gameplay& game, float seconds = 0.1f) {
        world.Step(seconds);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    // The pointer over a piece's middle where it lies now.
    Vector2 On(const Gameplay& game, uint32_t n) const {
        // Loose pieces are 18 pixels apart and 32 wide, so neighbours overlap, but the middle is
        // clear: at 16 from piece n's left edge, piece n-1 has ended at 14 and piece n+1 starts at
        // 18.
        return game.GetPieces()[n - 1]->sprite->GetScreenPosition() + Vector2(kPieceSide / 2.0f, kPieceSide / 2.0f);
    }
    void Click(Gameplay& game, const Vector2& at, float seconds = 0.1f) {
        world.Click(at.x, at.y, [&] { Frame(game, seconds); });
    }
    // Picks piece n at its middle and puts it down so that its corner lies `shift` from home.
    void Carry(Gameplay& game, uint32_t n, const Vector2& shift) {
        // Picking at the middle makes the grab offset (16, 16). The second click adds the same 16
        // pixels to the wanted corner, so UnderCursor comes out as Home(n) + shift.
        Click(game, On(game, n));
        ASSERT_EQ(game.GetHeld(), game.GetPieces()[n - 1].get());
        Click(game, kBoardAt + Home(n) + shift + Vector2(kPieceSide / 2.0f, kPieceSide / 2.0f));
    }
    // The default of ten frames is 1 s, enough for a snap of one frame and a settling of four.
    void Settle(Gameplay& game, int frames = 10) {
        for (int frame = 0; frame < frames; ++frame) Frame(game);
    }
    size_t Sounds(const char* sound) const { return world.SoundsAsked(sound); }
    static std::vector<uint8_t> Saved(const Gameplay& game) { return MiniGameTests::SavedStream(game); }
    void Restore(Gameplay& game, const std::vector<uint8_t>& bytes) { MiniGameTests::RestoreStream(game, bytes); }
    // Compares in the board's space, as home and the layout do, with room for the rounding of the
    // glides.
    static void ExpectAt(const PuzzlePiece& piece, const Vector2& at) {
        EXPECT_NEAR(piece.sprite->GetPosition().x, at.x, 1e-3) << piece.name;
        EXPECT_NEAR(piece.sprite->GetPosition().y, at.y, 1e-3) << piece.name;
    }

    MiniGameTests::MiniGameWorld world;
};

TEST_F(PuzzleMiniGameTest, ThePiecesStartWhereTheLayoutSaysAndPopIdle) {
    world.variables.SetVar(Gameplay::kActivationVariable, "1");
    // Built without NewGame, which would clear the messages checked next.
    auto game = std::make_unique<Gameplay>(world.Context("chart", "board"));
    EXPECT_TRUE(world.scene.Logged(Kestrix::MessagePlain, L"Popping piece :piece1"));
    EXPECT_TRUE(world.scene.Logged(Kestrix::MessagePlain, L"Popping piece :piece21"));
    for (uint32_t n = 1; n <= kPieces; ++n) {
        const PuzzlePiece& piece = *game->GetPieces()[n - 1];
        EXPECT_EQ(piece.state, Piece::Popping);
        EXPECT_EQ(piece.GetDepth(), int32_t(n) + 49);
        // The layout has moved the sprite, yet home is still the pack's position.
        EXPECT_FLOAT_EQ(piece.home.x, Home(n).x);
        ExpectAt(piece, Loose(n));
        EXPECT_FLOAT_EQ(piece.fixedSprite->GetControl()->ownAlpha, 0.0f);
    }
    Frame(*game);
    EXPECT_EQ(game->GetPieces()[0]->state, Piece::Idle);
}

TEST_F(PuzzleMiniGameTest, APiecePutDownCloserThanTwentyPixelsSnapsHome) {
    // The limit is strict, so exactly 20 does not snap. The shift (12, 16) has a length of 20
    // although both its parts are smaller, which tells a true distance from a test by axis.
    const struct {
        Vector2 shift;
        bool snaps;
    } cases[] = {{{19.9f, 0.0f}, true}, {{20.0f, 0.0f}, false}, {{0.0f, -19.9f}, true}, {{12.0f, 16.0f}, false},
                 {{0.0f, 0.0f}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shift.x) + "," + std::to_string(c.shift.y));
        auto game = NewGame();
        Frame(*game);
        Carry(*game, 5, c.shift);
        const PuzzlePiece& piece = *game->GetPieces()[4];
        EXPECT_EQ(game->GetHeld(), nullptr);
        EXPECT_EQ(piece.state, c.snaps ? Piece::Snapping : Piece::Idle);
        EXPECT_EQ(Sounds(Gameplay::kPlaceSound), c.snaps ? 1u : 0u);
        EXPECT_EQ(Sounds(Gameplay::kPutSound), c.snaps ? 0u : 1u);
        EXPECT_EQ(Sounds(Gameplay::kPickSound), 1u);
        Settle(*game);
        if (c.snaps) {
            EXPECT_EQ(piece.state, Piece::Placed);
            ExpectAt(piece, Home(5));
            EXPECT_FALSE(piece.sprite->GetControl()->visible);
            EXPECT_FLOAT_EQ(piece.fixedSprite->GetControl()->ownAlpha, 1.0f);
            // Its index, well below the loose pieces, which start at 50.
            EXPECT_EQ(piece.GetDepth(), 4);
        } else {
            // Put down over the board it stays where it was put.
            ExpectAt(piece, Home(5) + c.shift);
        }
    }
}

TEST_F(PuzzleMiniGameTest, APieceCarriedOffTheBoardGlidesBackToWhereItWasPicked) {
    auto game = NewGame();
    Frame(*game);
    Click(*game, On(*game, 2));
    EXPECT_EQ(world.variables.GetVar("_allow_to_close_mini_game"), "no");
    // Beyond the board's right edge at 500 and above its top at 40, so the piece is not left where
    // it is dropped.
    Click(*game, Vector2(508.0f, 20.0f), 0.05f);
    const PuzzlePiece& piece = *game->GetPieces()[1];
    EXPECT_EQ(piece.state, Piece::Returning);
    EXPECT_EQ(world.variables.GetVar("_allow_to_close_mini_game"), "yes");
    // At a rate of 5, a frame of 0.05 s adds a quarter, so four frames finish the glide.
    for (int frame = 0; frame < 4; ++frame) Frame(*game, 0.05f);
    EXPECT_EQ(piece.state, Piece::Idle);
    ExpectAt(piece, Loose(2));

    // Gliding back, it can be caught again.
    Click(*game, On(*game, 2));
    Click(*game, Vector2(508.0f, 20.0f), 0.05f);
    // One more quarter of the way, so the piece is still moving when it is clicked.
    Frame(*game, 0.05f);
    ASSERT_EQ(piece.state, Piece::Returning);
    const Vector2 gliding = On(*game, 2);
    world.scene.Cursor(gliding.x, gliding.y, true, true);
    Frame(*game, 0.05f);
    // A returning piece is not fixed, so it can be a candidate like an idle one. Its pickUpPoint
    // is now the place where it was caught.
    EXPECT_EQ(game->GetHeld(), &piece);
    EXPECT_EQ(piece.state, Piece::Held);
}

TEST_F(PuzzleMiniGameTest, TheUpperOfTwoPiecesIsPickedAndThoseAboveItStepDown) {
    auto game = NewGame();
    Frame(*game);
    // Piece 7 dropped half over piece 3; piece 7 is then the top one (70).
    Click(*game, On(*game, 7));
    Click(*game, On(*game, 3) + Vector2(8.0f, 0.0f));
    ASSERT_EQ(game->GetPieces()[6]->GetDepth(), 70);
    // Piece 7 left depth 56, so piece 8 came down from 57 to fill it.
    EXPECT_EQ(game->GetPieces()[7]->GetDepth(), 56);
    // Over both: piece 7 is drawn above piece 3 and is picked.
    Click(*game, On(*game, 3) + Vector2(12.0f, 0.0f));
    EXPECT_EQ(game->GetHeld(), game->GetPieces()[6].get());
    // Piece 7 glides back to where it was last picked, at x 42, not to its layout place. The three
    // frames below are more than the 0.2 s it needs.
    Click(*game, Vector2(508.0f, 20.0f));
    Settle(*game, 3);
    // Picking piece 3 raises it; every piece above it steps down one.
    Click(*game, On(*game, 3) - Vector2(12.0f, 0.0f));
    EXPECT_EQ(game->GetHeld(), game->GetPieces()[2].get());
    EXPECT_EQ(game->GetPieces()[2]->GetDepth(), 70);
    EXPECT_EQ(game->GetPieces()[3]->GetDepth(), 52);
    EXPECT_EQ(game->GetPieces()[6]->GetDepth(), 69);
    // Below the picked piece, so it keeps its depth.
    EXPECT_EQ(game->GetPieces()[1]->GetDepth(), 51);
}

TEST_F(PuzzleMiniGameTest, TheLastPieceWinsOnlyOnceItHasSettled) {
    auto game = NewGame();
    // Every piece but the last one fixed.
    Restore(*game, Ints({20, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    ASSERT_EQ(game->GetPieces()[19]->state, Piece::Placed);
    Frame(*game);
    // The shift is about 4.2 pixels long, well within the snap distance.
    Carry(*game, 21, Vector2(3.0f, 3.0f));
    EXPECT_EQ(game->GetPieces()[20]->state, Piece::Snapping);
    // The snap's frame, then 0.4 s of settling: four frames of 0.1 s.
    Frame(*game);
    EXPECT_EQ(game->GetPieces()[20]->state, Piece::Settling);
    // At a rate of 2.5 a frame of 0.1 s adds a quarter, so the fourth frame places the piece.
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_FALSE(game->IsCompleted()) << frame;
        Frame(*game);
    }
    EXPECT_EQ(game->GetPieces()[20]->state, Piece::Placed);
    // Refresh looks at the states before updating them, so the placing frame still counts the
    // piece as loose. The win comes one frame later.
    EXPECT_FALSE(game->IsCompleted());
    Frame(*game);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    // Completed: skip and own cursor off, clicks ignored.
    Frame(*game);
    EXPECT_FALSE(game->IsSkipAllowed());
    EXPECT_FALSE(game->HasOwnCursor());
}

TEST_F(PuzzleMiniGameTest, AShortLayoutLeavesTheRestLooseAtHome) {
    // Pieces 20 and 21 get no position and keep the one from the pack, which is their home.
    SetLevel(LayoutText(19));
    auto game = NewGame();
    Frame(*game);
    for (uint32_t n : {20u, 21u}) {
        const PuzzlePiece& piece = *game->GetPieces()[n - 1];
        ExpectAt(piece, Home(n));
        EXPECT_EQ(piece.state, Piece::Idle);
    }
    // Still loose: picked and put down where it lies, it is placed.
    Carry(*game, 20, Vector2(0.0f, 0.0f));
    EXPECT_EQ(game->GetPieces()[19]->state, Piece::Snapping);
}

TEST_F(PuzzleMiniGameTest, ALayoutTheGameCannotUseEndsItNamingTheFile) {
    const std::wstring file = Kestrix::ToWide(world.scene.DataName(kLayout));
    // An empty config means the usual one, so the first two cases fail in the layout and the third
    // before any layout is read.
    const struct {
        const char* label;
        std::string layout;
        std::string config;
        std::wstring text;
    } cases[] = {
        {"22 pieces", LayoutText(22), "", L"Layout file '" + file + L"' places 22 pieces; the puzzle has 21!"},
        {"a piece without value", LayoutText(21, true), "", L"Layout file '" + file + L"': piece 4 has no \"value\"!"},
        {"no config", LayoutText(21), "<other/>",
         L"PuzzleMiniGame: mini game 'chart' has no \"config\" with a \"layout_file_name\"!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetLevel(c.layout, c.config);
        EXPECT_EQ(TestSupport::AbortText([&] { Gameplay game(world.Context("chart", "board")); }), c.text);
    }
    // The config is sound but its file does not exist. The text comes from the file error, so only
    // the file's name is looked for.
    SetLevel(LayoutText(21), "<config layout_file_name='data\\mini_games\\star\\none.xml'/>");
    EXPECT_NE(TestSupport::AbortText([&] { Gameplay game(world.Context("chart", "board")); }).find(L"none.xml"),
              std::wstring::npos);
}

TEST_F(PuzzleMiniGameTest, DormantUntilTheSceneSaysSo) {
    auto game = NewGame(false);
    // One game lives through the three values, so "1" has to come last: once popped, the pieces do
    // not go back. The "0" shows that a value merely being set is not enough.
    for (const char* value : {"", "0", "1"}) {
        SCOPED_TRACE(value);
        world.variables.SetVar(Gameplay::kActivationVariable, value);
        const bool active = std::string(value) == "1";
        Frame(*game);
        EXPECT_EQ(game->IsSkipAllowed(), active);
        EXPECT_EQ(game->HasOwnCursor(), active);
        // Dormant, nothing pops or moves and a click picks nothing.
        EXPECT_EQ(game->GetPieces()[0]->state, active ? Piece::Idle : Piece::Popping);
        Click(*game, On(*game, 1));
        // The click runs Refresh too, but a dormant game returns before it looks at the input.
        EXPECT_EQ(game->GetHeld() != nullptr, active);
    }
    // The last click left piece 1 held under the cursor, and a hovered piece that is not Placed
    // asks for the finger.
    EXPECT_EQ(game->GetCursorName(), "finger");
}

TEST_F(PuzzleMiniGameTest, ASkipFliesTheLoosePiecesHomeFromWhereTheyLieOneAfterAnother) {
    auto game = NewGame();
    // Sixteen indices, which leave pieces 14, 16, 18, 20 and 21 loose.
    Restore(*game, Ints({16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18}));
    Frame(*game);
    // Piece 14 moved and left over the board, piece 16 held at the skip.
    Click(*game, On(*game, 14));
    // On the board and far from piece 14's home, so it stays there, with its corner at (184, 204).
    Click(*game, Vector2(300.0f, 260.0f));
    Click(*game, On(*game, 16));
    ASSERT_TRUE(game->GetHeld());
    // Both places are noted before the skip, since the flights must start from them and not from
    // the layout.
    const Vector2 moved = game->GetPieces()[13]->sprite->GetPosition();
    const Vector2 carried = game->GetPieces()[15]->sprite->GetPosition();
    game->Complete(true);
    EXPECT_TRUE(game->WasSkipped());
    EXPECT_EQ(game->GetHeld(), nullptr);
    EXPECT_EQ(world.variables.GetVar("_allow_to_close_mini_game"), "yes");
    // The delays grow by 0.2 s per loose piece; the fixed ones between them take no turn.
    const struct {
        uint32_t n;
        float delay;
        Vector2 from;
    } loose[] = {{14, 0.0f, moved}, {16, 0.2f, carried}, {18, 0.4f, Loose(18)}, {20, 0.6f, Loose(20)},
                 {21, 0.8f, Loose(21)}};
    for (const auto& l : loose) {
        const PuzzlePiece& piece = *game->GetPieces()[l.n - 1];
        EXPECT_EQ(piece.state, Piece::SkipFlight) << l.n;
        EXPECT_FLOAT_EQ(piece.skipDelay, l.delay) << l.n;
        EXPECT_FLOAT_EQ(piece.glideOrigin.x, l.from.x) << l.n;
        EXPECT_FLOAT_EQ(piece.glideOrigin.y, l.from.y) << l.n;
        EXPECT_FLOAT_EQ(piece.sprite->GetControl()->ownAlpha, 0.0f) << l.n;
    }
    // Half a second in: the first piece is half way and half shown, the
    // fourth has not left.
    for (int frame = 0; frame < 10; ++frame) Frame(*game, 0.05f);
    const PuzzlePiece& first = *game->GetPieces()[13];
    EXPECT_NEAR(first.sprite->GetPosition().x, moved.x + (Home(14).x - moved.x) * 0.5f, 1e-3);
    EXPECT_NEAR(first.sprite->GetControl()->ownAlpha, 0.5f, 1e-4);
    EXPECT_EQ(game->GetPieces()[19]->flyProgress, 0.0f);
    // Each one in 1 s after its delay, then settling.
    for (int frame = 0; frame < 40; ++frame) Frame(*game, 0.05f);
    for (const auto& l : loose) EXPECT_EQ(game->GetPieces()[l.n - 1]->state, Piece::Placed) << l.n;
}

// The game is opened and stepped by the manager instead of by Frame, so this also covers how a win
// is reported outside the game.
TEST_F(PuzzleMiniGameTest, TheSolverPlayedThroughTheManagerCompletesTheChart) {
    world.variables.SetVar(Gameplay::kActivationVariable, "1");
    MiniGameTests::ManagedGame<Gameplay> managed(world, "chart", "board");
    auto step = [&] { managed.Step(); };
    step();
    Gameplay* game = managed.Open();
    ASSERT_NE(game, nullptr);
    MiniGameTests::WorldPuzzleInput input(world, step);
    EXPECT_TRUE((*MiniGameTests::FindPuzzleSolver("puzzle"))(input, *game));
    for (const auto& piece : game->GetPieces()) EXPECT_EQ(piece->state, Piece::Placed) << piece->index;
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    // The variables are checked after one more step, and a count of 1 shows that the win was
    // reported once.
    step();
    EXPECT_EQ(world.variables.GetVar("_complete_mini_game-chart"), "1");
    EXPECT_EQ(world.variables.GetVar("completions"), "1");
}

TEST_F(PuzzleMiniGameTest, TheStreamHoldsTheFixedPieces) {
    auto game = NewGame();
    // A game without fixed pieces still writes its count, a single zero.
    EXPECT_EQ(Saved(*game), Ints({0}));
    Frame(*game);
    // Placed out of order on purpose: the stream lists the indices in piece order, 1 before 8.
    for (uint32_t n : {9u, 2u, 15u}) Carry(*game, n, Vector2(1.0f, 1.0f));
    // A snapping piece is not fixed yet; a settling one is.
    EXPECT_EQ(game->GetPieces()[14]->state, Piece::Snapping);
    EXPECT_EQ(Saved(*game), Ints({2, 1, 8}));
    // One frame ends the snap, and a settling piece counts as fixed.
    Frame(*game);
    const std::vector<uint8_t> three = Saved(*game);
    EXPECT_EQ(three, Ints({3, 1, 8, 14}));
    // Four int32 values: the count and three indices.
    EXPECT_EQ(three.size(), 16u);

    auto restored = NewGame();
    Restore(*restored, three);
    EXPECT_EQ(Saved(*restored), three);
    for (uint32_t n = 1; n <= kPieces; ++n) {
        const PuzzlePiece& piece = *restored->GetPieces()[n - 1];
        const bool fixed = n == 2 || n == 9 || n == 15;
        // Piece 15 was saved while settling but comes back as Placed, with no motion left to play.
        EXPECT_EQ(piece.state, fixed ? Piece::Placed : Piece::Popping) << n;
        EXPECT_EQ(piece.sprite->GetControl()->visible, !fixed) << n;
        // The loose pieces come from the layout, since the stream holds no positions.
        if (!fixed) ExpectAt(piece, Loose(n));
    }
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
}

TEST_F(PuzzleMiniGameTest, DamagedStreamsAreRefusedAndTheBoardStaysFresh) {
    // The reasons follow from where Sync stops. A count of 3 needs 12 bytes but 8 are left, so no
    // index is read; a count of 22 stops over its one index, 4 bytes. A count of -1 leaves nothing
    // unread, so the refusal itself is reported. With the trailing byte Sync accepts the record,
    // and the leftover byte alone has it refused.
    const struct {
        const char* label;
        std::vector<uint8_t> bytes;
        const wchar_t* reason;
    } cases[] = {
        {"empty", {}, L"it ends early"},
        {"a count beyond the bytes", Ints({3, 1, 8}), L"leaves 8 of its bytes unread"},
        {"a count of 22", Ints({22, 0}), L"leaves 4 of its bytes unread"},
        {"a count of -1", Ints({-1}), L"rejects a value"},
        {"index 21", Ints({1, 21}), L"rejects a value"},
        {"index -1", Ints({1, -1}), L"rejects a value"},
        {"the same piece twice", Ints({2, 5, 5}), L"rejects a value"},
        {"a trailing byte", [] { auto b = Ints({1, 5}); b.push_back(0); return b; }(), L"leaves 1 of its bytes unread"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = NewGame();
        Restore(*game, c.bytes);
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"Saved state of mini game 'chart' refused"));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
        // A refused stream must not be applied in part: the first 5 of the repeated index was
        // valid, yet no piece may be fixed.
        EXPECT_EQ(Saved(*game), Ints({0}));
        for (const auto& piece : game->GetPieces()) EXPECT_EQ(piece->state, Piece::Popping);
    }
}

}  // namespace PuzzleMiniGameTesting
