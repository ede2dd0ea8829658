// The portal emitter played frame by frame with the cursor moved cell by
// cell: which cell the cursor is on, the pieces a drawn path lays, cutting
// back, crossing and erasing, reaching and confirming, the level solved by
// drags along the skip layout's paths and won through the quest engine, the
// skip, and the stream with the damaged ones it refuses.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/portalemitter/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PortalEmitterTesting {

using Kestrix::Vector2;
using Gameplay = TheGame::PortalEmitter::Gameplay;
using PortalCell = TheGame::PortalEmitter::PortalCell;

// A column and a row, each 0 to 9. A Path has to list neighbouring cells one by one, because
// SolvedKinds looks each step up in a table and throws on a jump.
struct Cell {
    int x, y;
};
using Path = std::vector<Cell>;

// The row counts tens, so {2, 5} is cell 52. A step along a row changes the index by 1 and a step
// between rows by 10, and these are the differences SolvedKinds reads as directions.
int Index(const Cell& c) { return 10 * c.y + c.x; }

// Three colours' solution paths, first cell and last cell the connectors.
const std::map<int, Path> kPaths = {
    {1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
    {2, {{0, 2}, {1, 2}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
    {3, {{9, 9}, {9, 8}, {9, 7}, {8, 7}, {7, 7}, {6, 7}, {5, 7}, {5, 6}}},
};
// Connector types: the first of each pair type 1, the second type 2.
std::string ConfigText(const std::map<int, Path>& paths = kPaths, const std::string& extra = "") {
    // Connectors are written in colour order, first end before last, so the three default paths
    // give connectors 0 to 5 and whatever comes in extra starts at connector 6. The faulty-level
    // messages below count on that.
    std::string connectors;
    for (const auto& [colour, path] : paths) {
        for (int first = 1; first >= 0; --first) {
            const Cell& end = first ? path.front() : path.back();
            connectors += "<c x='" + std::to_string(end.x) + "' y='" + std::to_string(end.y) + "' color_id='" +
                          std::to_string(colour) + "' connector='" + (first ? "1" : "0") + "'/>";
        }
    }
    // Level 1 comes first and has other bounds, min 3 and max 4. A game that took the first level
    // instead of level 2 would save those bounds and fail the stream test.
    return "<levels><level level='1' min='3' max='4'/><level level='2' min='0' max='9'>" + connectors + extra +
           "</level></levels>";
}

// The kinds the finished paths leave, as the skip layout stores them.
std::vector<std::pair<int, int>> SolvedKinds(const std::map<int, Path>& paths = kPaths) {
    // Pairs are (colour, kind), the order of Board and of the layout's text. The saved stream has
    // them the other way round, and Stream does that swap.
    std::vector<std::pair<int, int>> cells(100, {0, 0});
    // A connected connector's kind tells the side on which its path joins it. Leaving by +1 and
    // arriving by -1 both use the side of the higher x, so both give 5, and endBy is connectedBy
    // with the signs turned round.
    const std::map<int, int> connectedBy = {{1, 5}, {-1, 6}, {10, 4}, {-10, 3}};  // the first step
    const std::map<int, int> endBy = {{1, 6}, {-1, 5}, {10, 3}, {-10, 4}};        // the last step
    // (entry, exit) -> piece
    const std::map<std::pair<int, int>, int> pieces = {
        {{1, 1}, 8},   {{-1, -1}, 8},  {{10, 10}, 7}, {{-10, -10}, 7}, {{10, 1}, 12}, {{-10, 1}, 10},
        {{10, -1}, 11}, {{-10, -1}, 9}, {{1, 10}, 9},  {{-1, 10}, 10},  {{1, -10}, 11}, {{-1, -10}, 12}};
    // Green's path runs 20, 21, 22, 32, 42, 52. Cell 20 leaves by +1 and gets 5, cell 21 goes
    // straight on and gets 8, cell 22 turns from +1 to +10 and gets 9, cells 32 and 42 get 7, and
    // cell 52, entered by +10, gets 3.
    for (const auto& [colour, path] : paths) {
        for (size_t i = 0; i < path.size(); ++i) {
            const int in = i > 0 ? Index(path[i]) - Index(path[i - 1]) : 0;
            const int out = i + 1 < path.size() ? Index(path[i + 1]) - Index(path[i]) : 0;
            // A step of 0 marks an end: no step leads into the first cell and none out of the
            // last. The lookups use at(), so a path of a single cell or with a diagonal step
            // throws instead of yielding a wrong board.
            const int kind = i == 0 ? connectedBy.at(out) : out == 0 ? endBy.at(in) : pieces.at({in, out});
            cells[size_t(Index(path[i]))] = {colour, kind};
        }
    }
    return cells;
}

std::string FieldText(const std::vector<std::pair<int, int>>& cells) {
    std::string data;
    // Two characters a cell, 200 in all, each the value added to '0'. Kinds above 9 therefore run
    // on past the digits: kind 10 becomes ':'.
    for (const auto& [colour, kind] : cells) data += {char('0' + colour), char('0' + kind)};
    return "<skip><field data='" + data + "'/></skip>";
}

const char* const kLevel = "<level><mini_games><irrigation type='disjoint_path_the_way'/></mini_games></level>";

class PortalEmitterTest : public ::testing::Test {
protected:
    // Both files are in place before a test makes its first game. The tests of faulty files
    // overwrite them and then make new games, since the level is read in the constructor.
    PortalEmitterTest() : world(SceneTests::GameScreen()) {
        world.scene.Write("data/mini_games/wires_minigame/config.xml", ConfigText());
        world.scene.Write("data/mini_games/portal_emitter/field.xml", FieldText(SolvedKinds()));
        world.AddPlace("<place><layers><pipes size='8 8' position='30 20'/></layers><maps/>"
                       "<scripts><script file_name='place.lua'/></scripts></place>",
                       MiniGameTests::MiniGameWorld::CompletionCounter("irrigation"));
        world.SetLevel(kLevel);
    }

    // Each call gives a new game on the same world and the same layer, so a test can hold a played
    // game beside a restored one. Only the game handed to Frame is refreshed.
    std::unique_ptr<Gameplay> Game() { return std::make_unique<Gameplay>(world.Context("irrigation", "pipes")); }
    Vector2 Host() const { return world.place->GetLayer("pipes")->GetWindow()->GetAbsolutePosition(); }
    // The cursor at p from the grid's corner.
    void At(float px, float py, bool press = false) {
        // The grid's corner lies at (245, 123) from the host window. The position is asked for
        // anew each time, so the tests don't depend on where the layer ends up on the screen.
        const Vector2 at = Host() + Vector2(245.0f + px, 123.0f + py);
        // The last two arguments are the button being down and the button having just gone down.
        // Here they go together, so a press lasts one frame and the next call without it lets go.
        world.scene.Cursor(at.x, at.y, press, press);
    }
    void Frame(Gameplay& game) {
        // The world steps first, so the refresh gets the input of the frame just begun. Moving the
        // cursor with At has no effect on the game until this runs.
        world.Step();
        game.Refresh(false, QuestTests::ThisFrame());
    }
    // One frame with the cursor in the middle of the cell.
    void Over(Gameplay& game, const Cell& c, bool press = false) {
        // Cells are 55 wide and 64 high, and 27 and 32 lead to the middle. Cell {2, 5} is thus
        // aimed at (137, 352) from the grid's corner.
        At(55.0f * float(c.x) + 27.0f, 64.0f * float(c.y) + 32.0f, press);
        Frame(game);
    }
    // Press the first cell, pass through the rest, press the last.
    void Drag(Gameplay& game, const Path& path) {
        // The loop passes over the last cell without a press, which brings the game to Reached.
        // Only then can the press confirm the path. The closing frame lets the button go, so that
        // the next drag begins with a new press.
        Over(game, path.front(), true);
        for (size_t i = 1; i < path.size(); ++i) Over(game, path[i]);
        Over(game, path.back(), true);
        Over(game, path.back());
    }
    static int Kind(const Gameplay& game, const Cell& c) { return game.GetCell(Index(c)).kind; }
    size_t Sounds(const char* sound) const { return world.SoundsAsked(sound); }
    static std::vector<std::pair<int, int>> Board(const Gameplay& game) {
        std::vector<std::pair<int, int>> cells;
        for (int i = 0; i < 100; ++i) cells.emplace_back(game.GetCell(i).colour, game.GetCell(i).kind);
        return cells;
    }
    static std::vector<uint8_t> Bytes(const Gameplay& game) { return MiniGameTests::SavedStream(game); }
    bool Load(Gameplay& game, const std::vector<uint8_t>& bytes) { return MiniGameTests::RestoreStream(world, game, bytes); }

    MiniGameTests::MiniGameWorld world;
};

// The stream: state, colour drawn, level, min, max, head, then (kind, colour) per cell.
std::vector<uint8_t> Stream(int state, int head, const std::vector<std::pair<int, int>>& cells, int min = 0,
                            int max = 9) {
    // Six header fields and 100 pairs of int32 make 206 fields, or 824 bytes. The drawn colour is
    // fixed at 0 and the level at 2, the values a board at rest saves.
    TestSupport::ByteWriter w;
    w.I32(state).I32(0).I32(2).I32(min).I32(max).I32(head);
    // The kind goes first here, although the pairs hold the colour first.
    for (const auto& [colour, kind] : cells) w.I32(kind).I32(colour);
    return std::vector<uint8_t>(w.data.begin(), w.data.end());
}

// The board before any path: each colour's first end is open with kind 1 and its last with kind 2,
// in step with the connector values 1 and 0 that ConfigText writes.
std::vector<std::pair<int, int>> FreshKinds() {
    std::vector<std::pair<int, int>> cells(100, {0, 0});
    for (const auto& [colour, path] : kPaths) {
        cells[size_t(Index(path.front()))] = {colour, 1};
        cells[size_t(Index(path.back()))] = {colour, 2};
    }
    return cells;
}

// Truncation widens the grid by almost a cell on its low sides: -30 / 55 is -0.54 and becomes
// column 0, while -60 / 55 is -1.09 and becomes -1, off the grid. On the high sides 549 / 55 still
// gives 9, but 560 / 55 gives 10.
TEST_F(PortalEmitterTest, TheCursorCellTruncatesTowardZeroAndOffTheGridIsNoCell) {
    auto game = Game();
    EXPECT_EQ(game->GetConnectorSpriteCount(), 6u);
    EXPECT_EQ(Board(*game), FreshKinds());
    EXPECT_TRUE(world.scene.Logged(Kestrix::MessagePlain, L"PortalEmitter Minigame"));
    const struct {
        float px, py;
        int cell;
        bool ownCursor;
    } cases[] = {
        {-30.0f, 10.0f, 0, true},   {10.0f, -30.0f, 0, false},  {60.0f, 70.0f, 11, true},
        {549.0f, 639.0f, 99, true}, {-60.0f, 10.0f, -1, true},  {560.0f, 10.0f, -1, true},
        {100.0f, -100.0f, -1, false}, {100.0f, 650.0f, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.px) + ", " + std::to_string(c.py));
        At(c.px, c.py);
        Frame(*game);
        EXPECT_EQ(game->GetCursorCell(), c.cell);
        // The game's own cursor goes by the position, not by the cell. In these cases it is gone
        // wherever py is negative, even at (10, -30), which still counts as cell 0.
        EXPECT_EQ(game->HasOwnCursor(), c.ownCursor);
        // Cells 0 and 99 hold connectors.
        EXPECT_EQ(game->GetCursorName(), c.cell == 0 || c.cell == 99 ? "finger" : "default");
    }
    // A press below the grid starts nothing.
    At(100.0f, -100.0f, true);
    Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Idle);
}

// The steps build on one another, so their order matters. A head's kind follows the step into its
// cell: 16 after +1 and 13 after +10. When the path moves on, the cell left behind turns into the
// straight or corner that joins its two steps.
TEST_F(PortalEmitterTest, DrawingLaysPiecesAndMovingBackCutsThePath) {
    auto game = Game();
    Over(*game, {0, 0}, true);
    EXPECT_EQ(game->GetState(), Gameplay::Drawing);
    EXPECT_EQ(game->GetDrawingColour(), 1);
    EXPECT_NE(game->GetHighlight(0), nullptr);
    EXPECT_NE(game->GetHighlight(1), nullptr);
    EXPECT_EQ(Sounds(Gameplay::kTakeSound), 1u);
    const struct {
        Cell to;
        std::vector<std::pair<Cell, int>> kinds;  // cells and the kind each holds then
        int head;
    } steps[] = {
        {{1, 0}, {{{0, 0}, 5}, {{1, 0}, 16}}, 1},
        {{2, 0}, {{{1, 0}, 8}, {{2, 0}, 16}}, 2},
        {{2, 1}, {{{2, 0}, 9}, {{2, 1}, 13}}, 12},
        {{3, 1}, {{{2, 1}, 12}, {{3, 1}, 16}}, 13},
        {{3, 3}, {{{3, 1}, 16}, {{3, 3}, 0}}, 13},   // two cells at once draw nothing
        {{3, 2}, {{{3, 1}, 9}, {{3, 2}, 13}}, 23},
        {{2, 0}, {{{2, 0}, 16}, {{2, 1}, 0}, {{3, 1}, 0}, {{3, 2}, 0}}, 2},  // back onto the path
        {{0, 0}, {{{0, 0}, 1}, {{1, 0}, 0}, {{2, 0}, 0}}, 0},                 // back onto the start
    };
    // Going back to {2, 0} shows the entry step at work: the cell was a corner of kind 9 and
    // becomes head 16 again, as it was entered by +1. Back on the start, the connector reopens but
    // the drawing goes on, so the later moves need no new press.
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.to.x) + "," + std::to_string(step.to.y));
        Over(*game, step.to);
        for (const auto& [cell, kind] : step.kinds) EXPECT_EQ(Kind(*game, cell), kind) << cell.x << "," << cell.y;
        EXPECT_EQ(game->GetHead(), step.head);
    }
    // A cut-off cell loses its colour along with its piece, while a connector keeps its colour for
    // good.
    EXPECT_EQ(game->GetCell(0).colour, 1);
    EXPECT_EQ(game->GetCell(1).colour, 0);
    // Five steps extended the path. The jump of two cells and the two moves back make no sound.
    EXPECT_EQ(Sounds(Gameplay::kDrawSound), 5u);
    // The head's piece is the colour's socket, a straight the direct picture.
    Over(*game, {1, 0});
    Over(*game, {2, 0});
    EXPECT_EQ(game->GetCell(1).piece->GetControl()->GetSize().x, 55.0f);
    EXPECT_EQ(game->GetCell(2).piece->GetControl()->GetSize().x, 95.0f);
    EXPECT_NEAR(game->GetCell(2).piece->GetColor().r, 0.98f, 1e-6f);
}

// Losing one cell costs green its whole path: the cells on both sides of the crossing are cleared
// and both its connectors reopen. Dropping red afterwards doesn't bring green back, so the board
// is as at the start.
TEST_F(PortalEmitterTest, CrossingAPathErasesItAndOtherConnectorsStopOrDropTheDrawing) {
    auto game = Game();
    Drag(*game, kPaths.at(2));
    EXPECT_EQ(Kind(*game, {0, 2}), 5);
    EXPECT_EQ(Kind(*game, {2, 5}), 3);
    // Red goes down column 1 across green's row.
    Over(*game, {0, 0}, true);
    Over(*game, {1, 0});
    Over(*game, {1, 1});
    Over(*game, {1, 2});
    EXPECT_EQ(game->GetCell(Index({1, 2})).colour, 1);
    EXPECT_EQ(Kind(*game, {1, 2}), 13);
    for (const Cell& c : {Cell{2, 2}, Cell{2, 3}, Cell{2, 4}}) EXPECT_EQ(Kind(*game, c), 0);
    EXPECT_EQ(Kind(*game, {0, 2}), 1);
    EXPECT_EQ(Kind(*game, {2, 5}), 2);
    // Green's open connector stops the path; a press on it drops the drawing.
    Over(*game, {0, 2});
    EXPECT_EQ(Kind(*game, {0, 2}), 1);
    EXPECT_EQ(game->GetHead(), Index({1, 2}));
    EXPECT_EQ(game->GetCursorName(), "finger");
    Over(*game, {0, 2}, true);
    EXPECT_EQ(game->GetState(), Gameplay::Idle);
    EXPECT_EQ(Board(*game), FreshKinds());
    EXPECT_EQ(game->GetHighlight(0), nullptr);

    // Green drawn the long way round across red's row: the solver's red
    // path erases it, and green is drawn again its own way.
    auto detour = Game();
    // The detour takes cells 1 and 2, which red's solution needs. The solver thus can't rely on an
    // empty board and has to draw green again after red has wiped it out.
    Drag(*detour, {{0, 2}, {1, 2}, {1, 1}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}});
    ASSERT_EQ(detour->GetCell(Index({1, 0})).colour, 2);
    ASSERT_EQ(Kind(*detour, {2, 5}), 3);
    MiniGameTests::WorldPuzzleInput input(world, [&] { Frame(*detour); });
    EXPECT_TRUE((*MiniGameTests::FindPuzzleSolver("disjoint_path_the_way"))(input, *detour));
    EXPECT_EQ(Board(*detour), SolvedKinds());
}

// Arriving leaves the path unconfirmed, and the connector shows head kind 16 in the meantime.
// Moving off gives it back its open kind 2, and the cell before it becomes the head again.
TEST_F(PortalEmitterTest, ReachingTheOtherConnectorWaitsForAPressAndLeavingItReopensIt) {
    auto game = Game();
    const Path& red = kPaths.at(1);
    Over(*game, red[0], true);
    for (size_t i = 1; i < red.size(); ++i) Over(*game, red[i]);
    EXPECT_EQ(game->GetState(), Gameplay::Reached);
    EXPECT_EQ(Kind(*game, {4, 0}), 16);
    Over(*game, {4, 1});
    EXPECT_EQ(game->GetState(), Gameplay::Drawing);
    EXPECT_EQ(Kind(*game, {4, 0}), 2);
    EXPECT_EQ(game->GetCell(4).colour, 1);
    EXPECT_EQ(Kind(*game, {3, 0}), 16);
    Over(*game, {4, 0});
    Over(*game, {4, 0}, true);
    EXPECT_EQ(game->GetState(), Gameplay::Idle);
    EXPECT_EQ(Kind(*game, {0, 0}), 5);
    EXPECT_EQ(Kind(*game, {4, 0}), 6);
    EXPECT_EQ(game->GetHighlight(0), nullptr);
    // Green's and blue's connectors are still open.
    EXPECT_FALSE(game->IsSolved());
    // A press on a connected connector takes the path away again.
    Over(*game, {4, 0}, true);
    EXPECT_EQ(Board(*game), FreshKinds());
}

// A person plays as the rules say: a click on a sluice, then the pointer
// along the pipe's cells, each hovered a while, with the button up or held
// down all the way, then a click on the other sluice. Either way the pipe
// stays drawn as it grows, each cell's piece shown, and the pair ends joined.
TEST_F(PortalEmitterTest, APipeMovedOrDraggedCellByCellStaysDrawnAndJoinsThePair) {
    const Path& green = kPaths.at(2);
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "dragged" : "moved");
        auto game = Game();
        bool down = false;
        // Several frames over the cell, the first of them pressed when asked.
        auto frames = [&](const Cell& c, int count, bool pressed = false) {
            // The same point as Over's, worked out here because Over ties the button being down to
            // a new press, and a held button needs the two apart.
            const Vector2 at = Host() + Vector2(245.0f + 55.0f * float(c.x) + 27.0f, 123.0f + 64.0f * float(c.y) + 32.0f);
            for (int f = 0; f < count; ++f) {
                // Only the first frame carries a new press, while the button can stay down through
                // all of them.
                world.scene.Cursor(at.x, at.y, down || pressed, pressed && f == 0);
                Frame(*game);
            }
        };
        frames(green.front(), 4);
        frames(green.front(), 1, true);
        // Set after the click on the first connector, so a held button never counts as a second
        // press along the way.
        down = held;
        for (size_t i = 1; i + 1 < green.size(); ++i) {
            frames(green[i], 4);
            SCOPED_TRACE(i);
            ASSERT_EQ(game->GetState(), Gameplay::Drawing);
            EXPECT_EQ(game->GetHead(), Index(green[i]));
            for (size_t k = 1; k <= i; ++k) {
                const PortalCell& cell = game->GetCell(Index(green[k]));
                EXPECT_EQ(cell.colour, 2);
                ASSERT_NE(cell.piece, nullptr) << k;
                EXPECT_TRUE(cell.piece->GetControl()->effectiveVisible) << k;
            }
        }
        // The button let go over the other sluice, then clicked there.
        frames(green.back(), 4);
        down = false;
        frames(green.back(), 2);
        frames(green.back(), 1, true);
        frames(green.back(), 4);
        EXPECT_EQ(game->GetState(), Gameplay::Idle);
        const std::vector<std::pair<int, int>> solved = SolvedKinds();
        for (const Cell& c : green) EXPECT_EQ(Kind(*game, c), solved[size_t(Index(c))].second) << c.x << "," << c.y;
        for (size_t k = 1; k + 1 < green.size(); ++k) EXPECT_NE(game->GetCell(Index(green[k])).piece, nullptr);
    }
}

// Cell 89 is {9, 8} and cell 90 is {0, 9}. Their indexes differ by 1 like those of neighbours, so
// the difference alone can't decide whether a step is allowed; the two must also share a row.
TEST_F(PortalEmitterTest, AStepFromARowsEndToTheNextRowsStartExtendsNothing) {
    auto game = Game();
    Over(*game, {9, 9}, true);
    Over(*game, {9, 8});
    EXPECT_EQ(game->GetHead(), 89);
    Over(*game, {0, 9});
    EXPECT_EQ(Kind(*game, {0, 9}), 0);
    EXPECT_EQ(game->GetHead(), 89);
    EXPECT_EQ(Kind(*game, {9, 8}), 14);
    // Below the grid the cursor is on no cell; a press there drops the path.
    At(100.0f, -100.0f);
    Frame(*game);
    EXPECT_EQ(game->GetHead(), 89);
    At(100.0f, -100.0f, true);
    Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Idle);
    EXPECT_EQ(Board(*game), FreshKinds());
}

// Here the quest engine opens and steps the game, so the win is followed beyond the game itself.
// The game's own variable is set by the time the solver returns, and the engine's variable and the
// place's count are checked one step later.
TEST_F(PortalEmitterTest, TheSolverDrawsTheSkipLayoutsPathsAndTheQuestEngineHearsTheWin) {
    MiniGameTests::ManagedGame<Gameplay> managed(world, "irrigation", "pipes");
    managed.Step();
    auto step = [&] { managed.Step(); };
    Gameplay* game = managed.Open();
    ASSERT_NE(game, nullptr);
    MiniGameTests::WorldPuzzleInput input(world, step);
    EXPECT_TRUE((*MiniGameTests::FindPuzzleSolver("disjoint_path_the_way"))(input, *game));
    EXPECT_EQ(game->GetState(), Gameplay::Solved);
    EXPECT_EQ(Board(*game), SolvedKinds());
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    EXPECT_FALSE(game->HasOwnCursor());
    EXPECT_EQ(world.variables.GetVar(Gameplay::kCompletedVariable), "1");
    step();
    EXPECT_EQ(world.variables.GetVar("_complete_mini_game-irrigation"), "1");
    EXPECT_EQ(world.variables.GetVar("completions"), "1");
}

// The half-drawn red path gives way to the stored layout at once, but the win waits. Ten frames
// leave the game uncompleted, the eleventh brings Solved, and completion is checked after one
// more.
TEST_F(PortalEmitterTest, ASkipLaysOutTheSolutionAndWinsASecondLater) {
    auto game = Game();
    Over(*game, {0, 0}, true);
    Over(*game, {1, 0});
    game->Complete(true);
    EXPECT_EQ(game->GetState(), Gameplay::SkipShown);
    EXPECT_EQ(Board(*game), SolvedKinds());
    EXPECT_FALSE(game->IsCompleted());
    for (int frame = 0; frame < 10; ++frame) Frame(*game);
    EXPECT_FALSE(game->IsCompleted());
    Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Solved);
    Frame(*game);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->WasSkipped());
    EXPECT_EQ(world.variables.GetVar(Gameplay::kCompletedVariable), "1");
}

TEST_F(PortalEmitterTest, TheStreamHoldsTheBoardAndAPathBeingDrawnIsLeftOut) {
    auto game = Game();
    const std::vector<uint8_t> fresh = Bytes(*game);
    EXPECT_EQ(fresh.size(), 824u);
    EXPECT_EQ(fresh, Stream(0, 0, FreshKinds()));

    Drag(*game, kPaths.at(3));
    const std::vector<uint8_t> mid = Bytes(*game);
    std::vector<std::pair<int, int>> blueDone = FreshKinds();
    // Blue's cells in the order drawn, from connector 99 to connector 65. The confirmed path's
    // last cell remains the saved head, which is why the stream below holds 65.
    for (int i : {99, 89, 79, 78, 77, 76, 75, 65}) blueDone[size_t(i)] = SolvedKinds()[size_t(i)];
    EXPECT_EQ(mid, Stream(0, 65, blueDone));
    auto restored = Game();
    ASSERT_TRUE(Load(*restored, mid));
    EXPECT_EQ(Board(*restored), blueDone);
    // The stream carries only kinds and colours, so the restored game has to build the corner's
    // sprite anew from them.
    EXPECT_EQ(restored->GetCell(75).piece->GetControl()->GetSize().x, 55.0f);
    EXPECT_EQ(Bytes(*restored), mid);

    // Saved while drawing red: restored idle, without the red path.
    Over(*game, {0, 0}, true);
    Over(*game, {1, 0});
    Over(*game, {2, 0});
    const std::vector<uint8_t> drawing = Bytes(*game);
    // State and colour are saved as idle and red's cells as empty, yet the head stays at 2, where
    // the drawing stood. The head is therefore no sign that a path is under way.
    EXPECT_EQ(drawing, Stream(0, 2, blueDone));
    auto back = Game();
    ASSERT_TRUE(Load(*back, drawing));
    EXPECT_EQ(back->GetState(), Gameplay::Idle);
    EXPECT_EQ(Board(*back), blueDone);
    EXPECT_EQ(back->GetCell(1).piece, nullptr);
}

// A refused stream must leave nothing behind, which the board and a second save confirm. A check
// that came after the first change to the game would show up here.
TEST_F(PortalEmitterTest, DamagedStreamsAreRefusedAndTheBoardStaysFresh) {
    const std::vector<uint8_t> good = Stream(0, 0, FreshKinds());
    auto with = [&](size_t field, int32_t value) {
        // Each field is four bytes, so field 106, the kind of cell 50, begins at byte 424. One
        // changed value per case ties the refusal to that value.
        return MiniGameTests::WithInt32(good, 4 * field, value);
    };
    // Fields 0..5 the header, then kind and colour of cell i at 6 + 2i and 7 + 2i.
    const std::vector<MiniGameTests::DamagedStream> cases = MiniGameTests::FramingDamage(good, {
        {"drawing", with(0, 1)},
        {"connected, waiting", with(0, 3)},
        {"state 5", with(0, 5)},
        {"level 1", with(2, 1)},
        {"min above max", with(3, 10)},
        {"max 10", with(4, 10)},
        {"head 100", with(5, 100)},
        {"kind 17", with(6 + 2 * 50, 17)},
        {"colour 8", with(7 + 2 * 50, 8)},
        {"a piece without a colour", with(6 + 2 * 50, 7)},
        {"an open connector on a plain cell", [&] { auto b = with(6 + 2 * 50, 1); return b; }()},
        {"a connector of another colour", with(7 + 0, 2)},
        {"a connector emptied", [&] {
             std::vector<uint8_t> b = with(6, 0);
             TestSupport::PatchLittleEndian(b, 4 * 7, 0u);
             return b;
         }()},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = Game();
        EXPECT_FALSE(Load(*game, c.bytes));
        EXPECT_EQ(Board(*game), FreshKinds());
        EXPECT_EQ(Bytes(*game), good);
    }
}

TEST_F(PortalEmitterTest, AFaultyLevelOrSkipLayoutEndsTheGameNamingTheFile) {
    const std::string level = "Portal emitter level 'data\\mini_games\\wires_minigame\\config.xml': ";
    std::map<int, Path> three = kPaths;
    three[1].push_back({4, 4});
    const struct {
        std::string config;
        std::string message;
    } levels[] = {
        {"<levels><level level='1'/></levels>", level + "there is no level 2"},
        {ConfigText(kPaths, "<c x='10' y='0' color_id='4' connector='1'/>"), level + "connector 6 lies off the grid"},
        {ConfigText(kPaths, "<c x='1' y='-1' color_id='4' connector='1'/>"), level + "connector 6 lies off the grid"},
        {ConfigText(kPaths, "<c x='1' y='1' color_id='8' connector='1'/>"), level + "connector 6 has no colour 1 to 7"},
        {ConfigText(kPaths, "<c x='1' y='1' color_id='4'/>"), level + "connector 6 has no 'connector'"},
        {ConfigText(kPaths, "<c x='1' y='1' color_id='4' connector='1'/>"), level + "colour 4 has 1 connectors"},
    };
    for (const auto& c : levels) {
        SCOPED_TRACE(c.message);
        world.scene.Write("data/mini_games/wires_minigame/config.xml", c.config);
        EXPECT_EQ(TestSupport::AbortText([&] { Game(); }), Kestrix::ToWide(c.message));
    }
    // The layout cases need a sound level again, or the constructor would abort before the layout
    // is read.
    world.scene.Write("data/mini_games/wires_minigame/config.xml", ConfigText());
    const std::string layout = "Portal emitter layout 'data\\mini_games\\portal_emitter\\field.xml': ";
    std::string data = FieldText(SolvedKinds());
    const struct {
        std::string field;
        std::string message;
    } layouts[] = {
        {"<skip><field data='00'/></skip>", layout + "the field has 2 characters, not 200"},
        {"<skip><other/></skip>", layout + "there is no 'field' with 'data'"},
        {std::string(data).replace(data.find("data='") + 6 + 20, 2, "80"), layout + "cell 10 reads '80'"},
        {std::string(data).replace(data.find("data='") + 6 + 20, 2, "1A"), layout + "cell 10 reads '1A'"},
    };
    for (const auto& c : layouts) {
        SCOPED_TRACE(c.message);
        world.scene.Write("data/mini_games/portal_emitter/field.xml", c.field);
        // The game is made outside AbortText because a faulty layout doesn't trouble the
        // constructor. It is read when the skip asks for it.
        auto game = Game();
        EXPECT_EQ(TestSupport::AbortText([&] { game->Complete(true); }), Kestrix::ToWide(c.message));
    }
}

}  // namespace PortalEmitterTesting
