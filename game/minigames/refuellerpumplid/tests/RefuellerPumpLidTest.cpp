// The lamp-case maze played frame by frame on its scene: slides front
// first, walls, finishes entered through a wall and kept, the buttons'
// fades, a solution played through the mini-games manager, the skip's
// replay, reset, the saved stream and the configuration's errors.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/refuellerpumplid/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/minigames/solvers/SolversThree.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace RefuellerPumpLidTesting {

using Kestrix::Point;
using Gameplay = TheGame::RefuellerPumpLid::Gameplay;
using RefuellerChip = TheGame::RefuellerPumpLid::RefuellerChip;
using RefuellerGrid = TheGame::RefuellerPumpLid::RefuellerGrid;

using MiniGameTests::CutShort;
using MiniGameTests::Int32Bytes;
using MiniGameTests::RestoreStream;
using MiniGameTests::SavedStream;
using MiniGameTests::WithTrailingByte;

// The same numbers serve as the game's state, the move values of the skip orders and the index
// into the button suffixes.
constexpr int32_t kUp = 0, kRight = 1, kDown = 2, kLeft = 3;

// Cells are written x first; Config names the chips by their place in the list, chip0 onwards.
struct ChipSpec {
    Point start;
    Point finish;
};
// The side is the attribute name that Config writes into the file, such as "up".
struct Wall {
    Point cell;
    const char* side;
};

// Gives the "x y" text of the position attributes and of the failure messages.
std::string Pair(const Point& p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// Walls grouped by row as the file lists them.
std::string Config(const std::vector<ChipSpec>& chips, const std::vector<Wall>& walls = {},
                   const std::vector<int32_t>& orders = {}, const std::string& skip = "") {
    std::string lines = "<lines>";
    // All nine rows are written, even empty ones, because the reader takes y from the row's place.
    // The wall above (4,6) lands in the seventh row as a cell numbered 4.
    for (int32_t y = 0; y < RefuellerGrid::kSize; ++y) {
        lines += "<row>";
        for (const Wall& wall : walls)
            if (wall.cell.y == y)
                lines += "<cell number='" + std::to_string(wall.cell.x) + "' " + wall.side + "='1'/>";
        lines += "</row>";
    }
    lines += "</lines>";
    std::string chipList = "<chips>";
    // The names must match the chip layers of LampScene, and ExpectPlaced counts on the offset of
    // -8 -4.
    for (size_t i = 0; i < chips.size(); ++i)
        chipList += "<chip name='chip" + std::to_string(i) + "' start_position='" + Pair(chips[i].start) +
                    "' finish_position='" + Pair(chips[i].finish) + "' offset='-8 -4'/>";
    chipList += "</chips>";
    std::string orderList = "<skip_orders>";
    for (int32_t order : orders) orderList += "<order move='" + std::to_string(order) + "'/>";
    orderList += "</skip_orders>";
    // The whole element goes, not just its content, since an empty list is still found and
    // accepted by the reader.
    if (skip == "lines") lines.clear();
    if (skip == "chips") chipList.clear();
    if (skip == "skip_orders") orderList.clear();
    return "<config>" + lines + chipList + orderList + "</config>";
}

// Buttons along the bottom, chips anywhere (the game places them); the
// finish marks lie 2 units right of their chips, hidden.
std::string LampScene(size_t chips, const std::string& missing = "", bool script = true) {
    std::string layers = "<lamp size='8 8' position='240 0'/>";
    // Leaves out the one layer named as missing, so that the game's lookup of it fails.
    auto add = [&](const std::string& name, const std::string& attributes) {
        if (name != missing) layers += "<" + name + " " + attributes + "/>";
    };
    for (int32_t k = 0; k < 4; ++k) {
        // A button 32 units wide starting at 10 + 40k has its centre at 26 + 40k, which is where
        // PointAtButton aims.
        const std::string at = "size='32 32' position='" + std::to_string(10 + 40 * k) + " 10'";
        const std::string suffix = TheGame::RefuellerPumpLid::RefuellerButtonNumbers[size_t(k)];
        // The button on top: a click goes to the first hovered layer.
        add("button_select_" + suffix, at + " alpha='0'");
        add("button_use_" + suffix, at + " alpha='0'");
        add("button_" + suffix, at);
    }
    // The mark's x of 2 against the chip's 0 becomes the finish distance that the game must keep
    // wherever it moves the pair.
    for (size_t i = 0; i < chips; ++i) {
        add("chip" + std::to_string(i) + "_01", "size='16 16' position='0 100'");
        add("chip" + std::to_string(i) + "_02", "size='16 16' position='2 100' alpha='0'");
    }
    const std::string scripts = script ? "<scripts><script file_name='place.lua'/></scripts>" : "";
    return "<place><layers>" + layers + "</layers><maps/>" + scripts + "</place>";
}

// Counts its calls in a scene variable; the value is kept as text, and one that is no number
// counts as 0.
const char* const kScript =
    "function ON_MINI_GAME_COMPLETE_lamp(scene)\n"
    "  local calls = scene:get_var('completions')\n"
    "  scene:set_var('completions', tostring((tonumber(calls) or 0) + 1))\n"
    "end\n";

// Up, right, down brings all three home; the third finish has a wall above.
const std::vector<ChipSpec> kThree = {{{0, 0}, {8, 0}}, {{0, 2}, {8, 8}}, {{4, 4}, {4, 6}}};
// The wall bars leaving (4,6) upwards, not entering it from below, so the third chip still reaches
// its finish.
const std::vector<Wall> kThreeWalls = {{{4, 6}, "up"}};
// Up takes the chips to (0,7), (0,8) and (4,6), where the third is home. Right takes the first two
// to (8,7) and (8,8), bringing the second home. Down slides the first from (8,7) to (8,0).
const std::vector<int32_t> kThreeSolution = {kUp, kRight, kDown};
// The scene has the layers of this many chips; a board uses the first ones.
constexpr size_t kSceneChips = 3;

// Each test writes a board with Board or Game and then plays it by hand, one Frame at a time. All
// games made by NewGame share the sprites of the one scene, so positions must be checked before
// another game moves them.
class RefuellerPumpLidTest : public ::testing::Test {
protected:
    RefuellerPumpLidTest() : world(Options()) { world.AddPlace(LampScene(kSceneChips), kScript); }

    static SceneTests::WorldOptions Options() { return MiniGameTests::WithSound(256, 192); }

    // The file and the level for a board; the level names the file unless
    // `attributes` replace that.
    void Board(const std::string& config, const std::string& attributes = "") {
        // The file is written first because the level needs the path that Write returns.
        const std::string file = world.scene.Write("data/mini_games/lamp_case/config.xml", config);
        world.SetLevel("<level><mini_games><lamp type='refueller_pump_lid' " +
                       (attributes.empty() ? "config_file_name='" + file + "'" : attributes) +
                       "/></mini_games></level>");
    }
    // Builds from the level set last, so calling it twice gives two separate games on the same
    // board.
    std::unique_ptr<Gameplay> NewGame() { return std::make_unique<Gameplay>(world.Context("lamp", "lamp")); }
    std::unique_ptr<Gameplay> Game(const std::vector<ChipSpec>& chips, const std::vector<Wall>& walls = {},
                                   const std::vector<int32_t>& orders = {}) {
        Board(Config(chips, walls, orders));
        return NewGame();
    }
    // A game on a scene of its own that lacks one layer.
    void GameWithout(const std::string& missing) {
        // The scene is declared before the game and so outlives it, as the game holds pointers to
        // its layers.
        auto scene =
            world.scene.MakeScene(LampScene(kSceneChips, missing, false), "data/scenes/" + missing + "/scene.xml");
        scene->Start();
        QuestEngine::MiniGameContext context = world.Context("lamp", "lamp");
        // Only the host scene is exchanged; the level and its configuration stay those of the last
        // Board call.
        context.hostScene = scene.get();
        Gameplay game(context);
    }

    // The world steps first, so that the game sees this frame's time and cursor.
    void Frame(Gameplay& game, float seconds = 0.1f) {
        world.Step(seconds);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    void PointAtButton(int32_t direction, bool press) {
        // The cursor goes to the middle of the button; with press false it only hovers.
        world.scene.Cursor(26.0f + 40.0f * float(direction), 26.0f, press, press);
    }
    // One frame with MOUSE1 going down over the direction's button.
    void Press(Gameplay& game, int32_t direction) {
        PointAtButton(direction, true);
        Frame(game);
        // The cursor is parked clear of the buttons, which end at x = 162, and released. Hover
        // then stops lighting the picture and the next Press is a new click.
        world.scene.Cursor(240.0f, 180.0f, false, false);
    }
    // Until the board is idle again (at most ten seconds).
    void Settle(Gameplay& game) {
        // The limit turns an endless tilt into a failure instead of a hang. One cell takes two
        // frames of 0.1 s, so a slide across the board needs fewer than twenty.
        for (int frame = 0; frame < 100 && game.GetState() != Gameplay::kIdle; ++frame) Frame(game);
        ASSERT_EQ(game.GetState(), Gameplay::kIdle);
    }
    // Cells come in the configuration's order, whatever order Step moved the chips in.
    std::vector<Point> Cells(const Gameplay& game) const {
        std::vector<Point> cells;
        for (const auto& chip : game.GetChips()) cells.push_back(chip->cell);
        return cells;
    }
    // Each chip resting where its cell is drawn, its mark shown only on its finish.
    void ExpectPlaced(const Gameplay& game) {
        for (const auto& chip : game.GetChips()) {
            // The added vector is the offset that Config gives every chip.
            const Kestrix::Vector2 at = RefuellerGrid::CellToScreen(chip->cell) + Kestrix::Vector2(-8.0f, -4.0f);
            EXPECT_FALSE(chip->moving);
            EXPECT_FLOAT_EQ(chip->sprite->GetPosition().x, at.x);
            EXPECT_FLOAT_EQ(chip->sprite->GetPosition().y, at.y);
            EXPECT_FLOAT_EQ(chip->finishSprite->GetPosition().x, at.x + 2.0f);
            EXPECT_FLOAT_EQ(chip->finishSprite->GetControl()->ownAlpha, chip->cell == chip->finish ? 1.0f : 0.0f);
        }
    }

    MiniGameTests::MiniGameWorld world;
};

// Each case gives the cells after one step and at rest, along with the sounds. In the first case
// both chips move five cells, which makes ten move sounds. In the fifth the chips move two and
// three cells, which makes five, and only the one arriving home adds an on-place sound.
TEST_F(RefuellerPumpLidTest, ATiltSlidesEveryChipAsFarAsWallsChipsAndFinishesLetIt) {
    const struct {
        const char* label;
        std::vector<ChipSpec> chips;
        std::vector<Wall> walls;
        int32_t direction;
        std::vector<Point> afterFirstStep;
        std::vector<Point> end;
        size_t moveSounds;
        size_t onPlaceSounds;
    } cases[] = {
        {"the upper chip of a column goes first, the lower follows into its cell",
         {{{1, 2}, {7, 7}}, {{1, 3}, {6, 6}}}, {}, kUp, {{1, 3}, {1, 4}}, {{1, 7}, {1, 8}}, 10, 0},
        {"a wall stops a slide", {{{0, 0}, {8, 8}}}, {{{3, 0}, "right"}}, kRight, {{1, 0}}, {{3, 0}}, 3, 0},
        {"a wall stops only the chip leaving its cell", {{{5, 0}, {8, 8}}}, {{{3, 0}, "right"}}, kLeft, {{4, 0}},
         {{0, 0}}, 5, 0},
        {"a chip against a wall enters its finish through it", {{{2, 2}, {3, 2}}}, {{{2, 2}, "right"}}, kRight,
         {{3, 2}}, {{3, 2}}, 0, 1},
        {"a chip arriving on its finish stays and the next stops against it",
         {{{2, 5}, {4, 5}}, {{0, 5}, {0, 0}}}, {}, kRight, {{3, 5}, {1, 5}}, {{4, 5}, {3, 5}}, 5, 1},
        {"a chip on its finish never moves", {{{4, 4}, {4, 4}}, {{8, 4}, {0, 0}}}, {}, kLeft, {{4, 4}, {7, 4}},
         {{4, 4}, {5, 4}}, 3, 0},
        {"a chip does not enter its finish while another chip holds it", {{{3, 1}, {7, 7}}, {{2, 1}, {3, 1}}},
         {{{3, 1}, "right"}}, kRight, {{3, 1}, {2, 1}}, {{3, 1}, {2, 1}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = Game(c.chips, c.walls);
        // Earlier cases play the same sounds, so the log is emptied before this one is counted.
        world.scene.ClearLog();
        Press(*game, c.direction);
        // The pressing frame only sets the direction; the chips take their first step in the next
        // one.
        EXPECT_EQ(game->GetState(), c.direction);
        EXPECT_EQ(world.SoundsAsked(Gameplay::kClickSound), 1u);
        Frame(*game);
        EXPECT_EQ(Cells(*game), c.afterFirstStep);
        Settle(*game);
        EXPECT_EQ(Cells(*game), c.end);
        EXPECT_EQ(world.SoundsAsked(Gameplay::kMoveSound), c.moveSounds);
        EXPECT_EQ(world.SoundsAsked(Gameplay::kOnPlaceSound), c.onPlaceSounds);
        ExpectPlaced(*game);
        // This holds even where the only chip is home: Settle stops on the frame that turns idle,
        // and completion is tested on the idle frame after it.
        EXPECT_FALSE(game->IsCompleted());
    }
}

TEST_F(RefuellerPumpLidTest, AMoveTakesAnEighthOfASecondAndButtonsAreReadOnlyWhileIdle) {
    auto game = Game({{{0, 0}, {8, 8}}});
    Press(*game, kRight);
    // No chip is moving yet, so this frame's time adds no progress; it only starts the slide, and
    // the cell is already the next one.
    Frame(*game, 0.05f);
    RefuellerChip& chip = *game->GetChips()[0];
    EXPECT_EQ(chip.cell, Point(1, 0));
    // 0.0625 s at 8 moves a second is half a cell.
    Frame(*game, 0.0625f);
    EXPECT_FLOAT_EQ(chip.progress, 0.5f);
    // Pressing up mid-slide does nothing.
    Press(*game, kUp);
    EXPECT_EQ(game->GetState(), kRight);
    Settle(*game);
    EXPECT_EQ(chip.cell, Point(8, 0));
    // The chip rests at (8,0) while its finish is (8,8), so the board is not solved.
    EXPECT_FALSE(game->IsCompleted());
}

TEST_F(RefuellerPumpLidTest, HoverFadesTheSelectPictureAndAClickFlashesTheUsePicture) {
    auto game = Game({{{0, 0}, {8, 8}}});
    // Suffix 01 belongs to the right button although right is direction 1 of a count from 0 that
    // starts with up, whose suffix is 03. Suffixes come from the table and cannot be worked out
    // from the direction.
    GameTools::Sprite2D* select = world.place->GetLayer("button_select_01")->GetSprite();
    GameTools::Sprite2D* use = world.place->GetLayer("button_use_01")->GetSprite();
    PointAtButton(kRight, false);
    Frame(*game);
    EXPECT_NEAR(select->GetControl()->ownAlpha, 0.3f, 1e-5f);
    // Alpha goes 0.3, 0.6, 0.9 and is then held at 1.
    Frame(*game);
    Frame(*game);
    Frame(*game);
    EXPECT_FLOAT_EQ(select->GetControl()->ownAlpha, 1.0f);
    Press(*game, kRight);
    EXPECT_EQ(game->GetState(), kRight);
    // Set whole by the click, then faded in the same frame.
    EXPECT_NEAR(use->GetControl()->ownAlpha, 0.7f, 1e-5f);
    // The cursor has left the button, so the select picture now fades too, one frame behind the
    // use picture.
    Frame(*game);
    EXPECT_NEAR(select->GetControl()->ownAlpha, 0.7f, 1e-5f);
    // The select picture goes 0.4, 0.1, 0; the use picture reaches 0 a frame earlier and stays
    // there.
    for (int frame = 0; frame < 3; ++frame) Frame(*game);
    EXPECT_FLOAT_EQ(select->GetControl()->ownAlpha, 0.0f);
    EXPECT_FLOAT_EQ(use->GetControl()->ownAlpha, 0.0f);
}

// The shipped lamp case solved by its solver's clicks on the buttons.
TEST(RefuellerPumpLidSampleTest, TheSolverBringsEveryChipHomeThroughTheManager) {
    MiniGameTests::SamplePuzzle<Gameplay> puzzle(KX_SAMPLE_DATA_ROOT, "jx_porch", "jx_porch_sub_lamp", "lamp_case");
    Gameplay* game = puzzle.Open();
    ASSERT_NE(game, nullptr);
    // The case must not start out solved, or the solver would have nothing to prove.
    ASSERT_FALSE(game->AllOnFinish());
    EXPECT_TRUE(puzzle.Solve("refueller_pump_lid"));
    EXPECT_TRUE(game->AllOnFinish());
    EXPECT_TRUE(game->IsCompleted());
    // Tells a real solution from a skip, which also counts as completed.
    EXPECT_FALSE(game->WasSkipped());
    // The variables are read only after one more step of the puzzle.
    puzzle.Step();
    EXPECT_EQ(puzzle.world.variables.GetVar("_complete_mini_game-lamp_case"), "1");
    EXPECT_EQ(puzzle.world.variables.GetVar("lamp_case_done"), "1");
}

// The shipped case has no reset: from every board some order of tilts
// reaches, some order still brings every chip home.
TEST(RefuellerPumpLidSampleTest, NoOrderOfTiltsLeavesTheShippedCaseStuck) {
    // Walks every board that tilts can reach from the start, then works back from the finish and
    // reports each reachable board that has no way there.
    MiniGameTests::SamplePuzzle<Gameplay> puzzle(KX_SAMPLE_DATA_ROOT, "jx_porch", "jx_porch_sub_lamp", "lamp_case");
    const Gameplay* game = puzzle.Open();
    ASSERT_NE(game, nullptr);
    using Cells = std::vector<Point>;
    // Points are compared by x and then y, which gives the map and the set the strict order they
    // need.
    auto less = [](const Cells& a, const Cells& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](const Point& p, const Point& q) {
            return p.x != q.x ? p.x < q.x : p.y < q.y;
        });
    };
    // Maps a board to the four boards its tilts lead to. Having a key here also marks the board as
    // seen.
    std::map<Cells, std::vector<Cells>, decltype(less)> next(less);
    std::vector<Cells> queue = {Cells()};
    Cells finish;
    for (const auto& chip : game->GetChips()) {
        queue[0].push_back(chip->start);
        finish.push_back(chip->finish);
    }
    // Naming the key is enough to insert it, so a tilt that leads back to the start does not queue
    // it again.
    next[queue[0]];
    // The queue grows inside the loop, so it is walked by index.
    for (size_t i = 0; i < queue.size(); ++i) {
        // A copy is needed, because push_back may move the queue's storage and leave a reference
        // dangling.
        const Cells from = queue[i];
        for (int32_t d = 0; d < 4; ++d) {
            // A tilt that moves nothing returns the same board, which is already known and adds no
            // work.
            const Cells to = MiniGameTests::RefuellerTilt(*game, from, d);
            next[from].push_back(to);
            if (next.find(to) == next.end()) {
                next[to];
                queue.push_back(to);
            }
        }
    }
    // The backward search starts from the finish and says nothing useful unless the forward search
    // has met it.
    ASSERT_NE(next.find(finish), next.end());
    // Backwards from the finish: every board that leads there.
    std::set<Cells, decltype(less)> home(less);
    home.insert(finish);
    // Each pass adds the boards with a tilt into the set; the search ends after a pass that adds
    // none. The insertion runs only for boards not yet in the set, so it never turns the flag back
    // to false.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [from, tos] : next)
            if (!home.count(from) && std::any_of(tos.begin(), tos.end(), [&](const Cells& to) { return home.count(to); }))
                grew = home.insert(from).second;
    }
    // Every stuck board is reported, not just the first, with its cells in chip order.
    for (const Cells& board : queue) {
        if (home.count(board)) continue;
        std::string cells;
        for (const Point& p : board) cells += " (" + Pair(p) + ")";
        ADD_FAILURE() << "no way home from" << cells;
    }
}

TEST_F(RefuellerPumpLidTest, ASkipReplaysTheStoredTiltsFromTheStartAtTenMovesASecond) {
    auto game = Game(kThree, kThreeWalls, kThreeSolution);
    // Moves the board off its starts first, otherwise putting the chips back could not be seen.
    Press(*game, kRight);
    Settle(*game);
    ASSERT_NE(Cells(*game), (std::vector<Point>{{0, 0}, {0, 2}, {4, 4}}));
    // The skip completes the game at once, while the chips stay put until the next idle frame.
    game->Complete(true);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->WasSkipped());
    EXPECT_EQ(game->GetState(), Gameplay::kIdle);
    // The next idle frame puts the chips back and starts the first tilt.
    Frame(*game, 0.05f);
    EXPECT_EQ(Cells(*game), (std::vector<Point>{{0, 0}, {0, 2}, {4, 4}}));
    // The replay's speed is set together with the return to the start.
    EXPECT_FLOAT_EQ(game->GetChipSpeed(), Gameplay::kReplaySpeed);
    EXPECT_EQ(game->GetState(), kUp);
    EXPECT_EQ(game->GetSkipPosition(), 1u);
    // Suffix 03 is the up button. Its picture is lit at 1 and fades in the same frame by 3 times
    // 0.05, as nothing hovers over it.
    EXPECT_FLOAT_EQ(world.place->GetLayer("button_select_03")->GetSprite()->GetControl()->ownAlpha, 1.0f - 0.15f);
    // The first of these frames starts the slide at progress 0; the second adds 0.05 times 10,
    // which is half a cell.
    Frame(*game, 0.05f);
    Frame(*game, 0.05f);
    EXPECT_FLOAT_EQ(game->GetChips()[1]->progress, 0.5f);
    // Buttons are not read during the replay.
    for (int frame = 0; frame < 400 && game->GetSkipPosition() < 3; ++frame) {
        PointAtButton(kLeft, true);
        Frame(*game, 0.05f);
    }
    world.scene.Cursor(240.0f, 180.0f, false, false);
    Settle(*game);
    EXPECT_TRUE(game->AllOnFinish());
    ExpectPlaced(*game);
    // A further idle frame changes nothing.
    Frame(*game);
    // The position equals the number of orders, so no tilt is left to start.
    EXPECT_EQ(game->GetState(), Gameplay::kIdle);
}

TEST_F(RefuellerPumpLidTest, ASoftResetPutsTheChipsBackEvenWhenTheElementDoesNotAskForIt) {
    auto game = Game(kThree, kThreeWalls);
    EXPECT_TRUE(game->IsSoftReset());
    Press(*game, kUp);
    // Leaves the chips in mid-slide, so the reset has to cancel the movement as well as the cells.
    Frame(*game);
    game->Reset();
    EXPECT_EQ(game->GetState(), Gameplay::kIdle);
    EXPECT_EQ(Cells(*game), (std::vector<Point>{{0, 0}, {0, 2}, {4, 4}}));
    ExpectPlaced(*game);
    // A further frame shows that the dropped tilt does not carry on.
    Frame(*game);
    EXPECT_EQ(Cells(*game), (std::vector<Point>{{0, 0}, {0, 2}, {4, 4}}));
}

TEST_F(RefuellerPumpLidTest, TheStreamHoldsTheStateTheReplayAndEachChipsCell) {
    auto game = Game(kThree, kThreeWalls);
    const std::vector<uint8_t> fresh = SavedStream(*game);
    // Three leading fields and two coordinates for each of three chips make nine values of four
    // bytes.
    EXPECT_EQ(fresh.size(), 36u);
    // Idle is 5, no order has been replayed and there are three chips; the start cells follow, x
    // before y.
    EXPECT_EQ(fresh, Int32Bytes({5, 0, 3, 0, 0, 0, 2, 4, 4}));
    Press(*game, kUp);
    Frame(*game);
    // Mid-slide: sliding up, each chip one cell on.
    const std::vector<uint8_t> mid = SavedStream(*game);
    // State 0 is up. The cells are (0,1), (0,3) and (4,5), already the targets of slides that have
    // only begun.
    EXPECT_EQ(mid, Int32Bytes({0, 0, 3, 0, 1, 0, 3, 4, 5}));

    auto restored = NewGame();
    RestoreStream(*restored, mid);
    EXPECT_EQ(SavedStream(*restored), mid);
    // The stream has no slide progress, so the restored chips stand squarely on their cells. The
    // shared sprites show this game's placing, because it was the last to move them.
    ExpectPlaced(*restored);
    // The slide resumes and ends where the original's does.
    Settle(*restored);
    Settle(*game);
    EXPECT_EQ(Cells(*restored), Cells(*game));
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
}

TEST_F(RefuellerPumpLidTest, DamagedStreamsAreRefusedAndTheBoardStaysFresh) {
    // A sound stream whose cells all differ from the starts, so any part of it reaching the board
    // would show.
    const std::vector<int32_t> good = {5, 0, 3, 1, 1, 2, 2, 3, 3};
    // Index 0 is the state, and the coordinates start at 3: index 4 is the first chip's y and
    // index 7 the third chip's x.
    auto with = [&](size_t index, int32_t value) {
        std::vector<int32_t> values = good;
        values[index] = value;
        return Int32Bytes(values);
    };
    const std::vector<MiniGameTests::DamagedStream> cases = MiniGameTests::FramingDamage(Int32Bytes(good), {
        {"two chips for three", Int32Bytes({5, 0, 2, 1, 1, 2, 2}), L"refused"},
        {"a huge count", Int32Bytes({5, 0, 0x7fffffff}), L"rejects a value"},
        {"state 4", with(0, 4), L"rejects a value"},
        {"state -1", with(0, -1), L"rejects a value"},
        {"column 9", with(7, 9), L"rejects a value"},
        {"row -1", with(4, -1), L"rejects a value"},
        {"two chips on one cell", Int32Bytes({5, 0, 3, 1, 1, 1, 1, 3, 3}), L"rejects a value"},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new game for each case, so that no case can inherit what an earlier one left behind.
        auto game = Game(kThree, kThreeWalls);
        world.scene.ClearLog();
        RestoreStream(*game, c.bytes);
        // The chips still stand on their starts, as no value is applied before the whole record
        // has passed.
        EXPECT_EQ(Cells(*game), (std::vector<Point>{{0, 0}, {0, 2}, {4, 4}}));
        EXPECT_EQ(game->GetState(), Gameplay::kIdle);
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"Saved state of mini game 'lamp' refused"));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
        ExpectPlaced(*game);
    }
}

TEST_F(RefuellerPumpLidTest, ABadConfigurationOrAMissingLayerEndsTheGameNamingIt) {
    // The messages give the path with backslashes, although Board writes it with forward slashes.
    const std::wstring file = L"data\\mini_games\\lamp_case\\config.xml";
    const std::vector<ChipSpec> one = {{{0, 0}, {8, 8}}};
    // A wall in each row makes the reader check each row's number; with ten rows the last is row
    // 9, the first one off the grid.
    auto rows = [](int32_t count) {
        std::string text = "<config><lines>";
        for (int32_t y = 0; y < count; ++y) text += "<row><cell number='0' up='1'/></row>";
        return text + "</lines><chips/><skip_orders/></config>";
    };
    const struct {
        const char* label;
        std::string config;
        std::string missingLayer;
        std::string attributes;
        std::wstring text;
    } cases[] = {
        {"no lines", Config(one, {}, {}, "lines"), "", "", L"Can't find child with name 'lines' in file: " + file},
        {"no chips", Config(one, {}, {}, "chips"), "", "", L"Can't find child with name 'chips' in file: " + file},
        {"no skip orders", Config(one, {}, {}, "skip_orders"), "", "",
         L"Can't find child with name 'skip_orders' in file: " + file},
        {"a tenth row", rows(10), "", "", L"Cell 0 of row 9 is off the 9 x 9 grid in file: " + file},
        {"column 9", Config(one, {{{9, 3}, "up"}}), "", "", L"Cell 9 of row 3 is off the 9 x 9 grid in file: " + file},
        {"a finish off the grid", Config({{{0, 0}, {9, 0}}}), "", "",
         L"Chip 'chip0' starts or finishes off the 9 x 9 grid in file: " + file},
        {"move 4", Config(one, {}, {0, 4}), "", "", L"Skip order 4 is no direction in file: " + file},
        {"no file named", Config(one), "", "other='1'", L"Mini game 'lamp' names no 'config_file_name'!"},
        {"a missing chip mark", Config(one), "chip0_02", "",
         L"Parent scene for minigame 'lamp' not contained layer 'chip0_02'!"},
        {"a missing button", Config(one), "button_use_04", "",
         L"Parent scene for minigame 'lamp' not contained layer 'button_use_04'!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Comes before both branches, since the games of GameWithout also read their configuration
        // from this level.
        Board(c.config, c.attributes);
        // Cases without a missing layer use the fixture's full scene; the others build a scene
        // that lacks just the named one.
        if (c.missingLayer.empty())
            EXPECT_EQ(TestSupport::AbortText([&] { NewGame(); }), c.text);
        else
            EXPECT_EQ(TestSupport::AbortText([&] { GameWithout(c.missingLayer); }), c.text);
    }
    // A file that is not there aborts with the reader's own text, which names it.
    Board(Config(one), "config_file_name='data\\mini_games\\nowhere.xml'");
    EXPECT_NE(TestSupport::AbortText([&] { NewGame(); }).find(L"nowhere.xml"), std::wstring::npos);
}

}  // namespace RefuellerPumpLidTesting
