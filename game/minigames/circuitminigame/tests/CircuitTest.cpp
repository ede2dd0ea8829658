// The circuit on a scene with its "back" layer and the level file written by
// the test: the cells' pictures as lamps go on and off, contours and what
// they switch off, overlapping hit areas, both shipped levels solved by the
// solver through the mini-games manager on the sample data's fuse box, the skip's lamp-by-lamp
// presentation, the saved stream, and level files out of range.

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/circuitminigame/Gameplay.h"
#include "gametools/Sprite2D.h"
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
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CircuitTesting {

using Cell = TheGame::CircuitMinigame::Cell;
using Gameplay = TheGame::CircuitMinigame::Gameplay;
using Lamp = TheGame::CircuitMinigame::Lamp;
using LampGrid = TheGame::CircuitMinigame::LampGrid;
using LevelFile = TheGame::CircuitMinigame::LevelFile;

// The same file that LevelFile::kFileName names with backslashes.
const char* const kField = "data/mini_games/second_floor/field.xml";
// The "back" layer sits at 0 0, which lets LampPoint use board positions as cursor positions.
const char* const kScene =
    "<place><layers><back size='1024 768' position='0 0'/></layers><maps/>"
    "<scripts><script file_name='place.lua'/></scripts></place>";

// One cell numbered 2 at (m 1, u 1), no solution: level 1 only.
const char* const kOneCell = "<levels><l level='1'><c x='2' y='4' number='2'/></l></levels>";
// Level 1: a 2 x 2 block's outline, its four cells numbered 2; level 2: the
// outline of cell (0, 0) with that cell numbered 4.
const char* const kTwoLevels =
    "<levels>"
    "<l level='2'><c x='1' y='5' number='4'/><h x='1' y='5'/><v x='2' y='5'/><h x='1' y='4'/><v x='1' y='5'/></l>"
    "<l level='1'><c x='2' y='4' number='2'/><c x='3' y='4' number='2'/><c x='2' y='3' number='2'/>"
    "<c x='3' y='3' number='2'/><c x='1' y='1' number='0'/><x note='ignored'/>"
    "<h x='2' y='4'/><h x='3' y='4'/><v x='4' y='4'/><v x='4' y='3'/><h x='3' y='2'/><h x='2' y='2'/>"
    "<v x='2' y='3'/><v x='2' y='4'/></l>"
    "</levels>";
// Level 1's solution as LevelFile turns it into lamp indices: h at x 2, y 4 is 12, v at x 4, y 4
// is 19. Each lamp starts at the junction where the one before it ended, so the chain stays open
// until 17 closes it.
const std::vector<int32_t> kLevelOneLoop = {12, 13, 19, 30, 35, 34, 28, 17};

SceneTests::WorldOptions CircuitOptions() { return SceneTests::GameScreen(); }

// Holds a small scene with two levels in its level file. A test that needs another file calls
// SetField before NewGame, because a game reads its levels while it is constructed.
class CircuitTest : public ::testing::Test {
protected:
    CircuitTest() : world(CircuitOptions()) {
        TestSupport::Picture picture(32, 32);
        picture.Fill(0, 0, 32, 32, {200, 180, 60});
        const std::string texture = world.scene.WritePicture("pictures/circuit.png", picture);
        // One texture serves every name, since the tests on this fixture compare picture names and
        // never the pixels.
        for (const char* name : {"lamp_horiz", "light_horiz", "lamp_vert", "light_vert", "red_0", "red_1", "red_2",
                                 "red_3", "red_4", "green_0"})
            world.scene.AddMaterial(std::string(Cell::kPictureFolder) + name, texture);
        world.AddPlace(kScene, MiniGameTests::MiniGameWorld::CompletionCounter("fuses"));
        world.SetLevel("<level><mini_games><fuses type='second_floor_minigame'/></mini_games></level>");
        SetField(kTwoLevels);
    }

    void SetField(const std::string& text) { world.scene.Write(kField, text); }
    std::unique_ptr<Gameplay> NewGame() { return std::make_unique<Gameplay>(world.Context("fuses", "back")); }

    // The world steps first, so that Refresh works on the frame this step has just made.
    void Frame(Gameplay& game, float seconds = 0.1f) {
        world.Step(seconds);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    // Through the cells' fade-in to play.
    void Start(Gameplay& game) {
        // Eight frames of 0.1 s outlast the 0.5 s of kFadeTime, and the bound keeps a game that
        // never leaves state 0 from hanging the test.
        for (int frame = 0; frame < 8 && game.GetState() == 0; ++frame) Frame(game);
        // A fatal assertion leaves only this helper; the calling test runs on and fails at its
        // end.
        ASSERT_EQ(game.GetState(), 1);
    }
    // A point inside the lamp's hit area and no other's.
    static Kestrix::Vector2 LampPoint(int32_t lamp) {
        const Kestrix::Vector2 at = LampGrid::LampPosition(lamp);
        // Vertical lamps take offsets of 5 to 27 across and 18 to 77 along, horizontal ones 14 to
        // 69 along and 5 to 27 across, so both points lie well inside.
        return LampGrid::IsVertical(lamp) ? at + Kestrix::Vector2(16.0f, 45.0f) : at + Kestrix::Vector2(40.0f, 16.0f);
    }
    void ClickAt(Gameplay& game, const Kestrix::Vector2& at) {
        world.scene.Cursor(at.x, at.y, true, true);
        Frame(game);
        // The press is dropped after its frame, so that a second click on the same lamp counts as
        // a new one and switches it back.
        world.scene.Cursor(at.x, at.y);
    }
    void Click(Gameplay& game, int32_t lamp) { ClickAt(game, LampPoint(lamp)); }
    // The result is in ascending lamp index, not in the order of the clicks, so expected lists
    // must be sorted too.
    std::vector<int32_t> LitLamps(const Gameplay& game) const {
        std::vector<int32_t> lit;
        for (int32_t i = 0; i < LampGrid::kLamps; ++i)
            if (game.GetGrid().lamps[size_t(i)].lit) lit.push_back(i);
        return lit;
    }

    // Games made by a test are locals of its body and so are destroyed before this world.
    MiniGameTests::MiniGameWorld world;
};

// The cases take the ends of the index runs, where an error in the row arithmetic shows first.
// Lamp 54, for one, is row 4, place 10: x is 69 * 5 + 428 = 773 and y is 229 + 79 * 4 = 545.
TEST_F(CircuitTest, TheLampsFollowTheBoardsGeometry) {
    auto game = NewGame();
    const LampGrid& grid = game->GetGrid();
    const struct {
        int32_t lamp;
        float x, y;
        bool vertical;
        int32_t a, b;  // junctions
    } cases[] = {
        {0, 432, 221, false, 0, 1}, {4, 708, 221, false, 4, 5},   {5, 428, 229, true, 0, 6},
        {10, 773, 229, true, 5, 11}, {54, 773, 545, true, 29, 35}, {59, 708, 616, false, 34, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lamp);
        const Lamp& lamp = grid.lamps[size_t(c.lamp)];
        EXPECT_EQ(lamp.sprite->GetPosition().x, c.x);
        EXPECT_EQ(lamp.sprite->GetPosition().y, c.y);
        EXPECT_EQ(LampGrid::IsVertical(c.lamp), c.vertical);
        EXPECT_EQ(lamp.a, &grid.junctions[size_t(c.a)]);
        EXPECT_EQ(lamp.b, &grid.junctions[size_t(c.b)]);
    }
    // A middle junction lists below, left, right, above.
    const auto& lamps = grid.junctions[14].lamps;
    ASSERT_EQ(lamps.size(), 4u);
    EXPECT_EQ(lamps[0], &grid.lamps[18]);
    EXPECT_EQ(lamps[1], &grid.lamps[23]);
    EXPECT_EQ(lamps[2], &grid.lamps[24]);
    EXPECT_EQ(lamps[3], &grid.lamps[29]);
}

// The picture's name carries the remaining count: red_N while N lamps are missing, green_0 when
// the count is met, and red_0 once there are too many.
TEST_F(CircuitTest, ACellShowsWhatItStillNeeds) {
    // x 2, y 4 in the file is cell (1, 1), whose lamps are 12, 17, 18 and 23.
    SetField(kOneCell);
    auto game = NewGame();
    Start(*game);
    const Cell& cell = *game->GetCells().front();
    EXPECT_EQ(cell.GetPicture(), "red_2");
    Click(*game, 12);  // below
    EXPECT_EQ(cell.GetPicture(), "red_1");
    Click(*game, 17);  // left
    EXPECT_EQ(cell.GetPicture(), "green_0");
    Click(*game, 18);  // right: one too many
    EXPECT_EQ(cell.GetRemaining(), -1);
    EXPECT_EQ(cell.GetPicture(), "red_0");
    Click(*game, 18);
    EXPECT_EQ(cell.GetPicture(), "green_0");
    // The fourth click switches lamp 18 off, so going out asks for the lamp sound just as lighting
    // does.
    EXPECT_EQ(world.SoundsAsked(Gameplay::kLampSound), 4u);
    // Three sides of the cell were lit at most, and lamp 23 never was, so nothing closed.
    EXPECT_EQ(world.SoundsAsked(Gameplay::kContourSound), 0u);

    // A cell numbered 0 is satisfied from the start.
    SetField("<levels><l level='1'><c x='1' y='1' number='0'/></l></levels>");
    auto zero = NewGame();
    // No frame has run yet: the picture is already right when the level is loaded.
    EXPECT_EQ(zero->GetCells().front()->GetPicture(), "green_0");
}

TEST_F(CircuitTest, AClosedContourSwitchesOffTheLampsOffIt) {
    // Clicks are given in order, lit lamps by ascending index, and contours counts the contour
    // sounds. In the third case they come from lamp 23, from 24, and from 24 lit again; lamp 0
    // finds nothing, and putting 24 out runs no search.
    const struct {
        const char* label;
        std::vector<int32_t> clicks;
        std::vector<int32_t> lit;  // afterwards
        size_t contours;
    } cases[] = {
        {"four lamps round a cell put out the others", {0, 40, 41, 12, 17, 18, 23}, {12, 17, 18, 23}, 1},
        {"a lamp hanging off stays lit after the test it starts", {12, 17, 18, 23, 24}, {12, 17, 18, 23, 24}, 2},
        // Lamp 0 reaches no contour from its own junction, so it stays lit
        // until the hanging lamp's test finds the contour again.
        {"off and on again: the others go out, the hanging lamp stays",
         {12, 17, 18, 23, 24, 0, 24, 24},
         {12, 17, 18, 23, 24},
         3},
        {"switching off runs no test", {12, 17, 18, 23, 17}, {12, 18, 23}, 1},
        {"an open chain is no contour", {12, 13, 19, 30}, {12, 13, 19, 30}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The sound counts below are meant per case, so each one starts from an empty log.
        world.scene.ClearLog();
        // The cell far off stays unsatisfied, so no contour solves the level.
        SetField("<levels><l level='1'><c x='5' y='1' number='1'/></l></levels>");
        auto game = NewGame();
        Start(*game);
        for (int32_t lamp : c.clicks) Click(*game, lamp);
        EXPECT_EQ(LitLamps(*game), c.lit);
        EXPECT_EQ(world.SoundsAsked(Gameplay::kContourSound), c.contours);
        EXPECT_EQ(game->GetState(), 1);
    }
}

// Lamp 0 sits at (432, 221) and takes x 446 to 501, y 226 to 248; lamp 5 sits at (428, 229) and
// takes x 433 to 455, y 247 to 306. The point (450, 247.5) is inside both.
TEST_F(CircuitTest, AClickWhereTwoHitAreasMeetActsOnTheSmallerIndex) {
    auto game = NewGame();
    Start(*game);
    // Lamp 0's area ends below y 248, lamp 5's begins above 247; the GUI
    // snaps the cursor to whole units, so the point is set after it did.
    world.scene.Press("MOUSE1");
    world.Step();
    world.scene.gui->SetCursorPosition(Kestrix::Vector2(450.0f, 247.5f));
    // Refresh is called directly, because Frame would step the world again after the cursor was
    // placed.
    game->Refresh(false, QuestTests::ThisFrame());
    EXPECT_EQ(LitLamps(*game), (std::vector<int32_t>{0}));
    EXPECT_EQ(game->GetGrid().lamps[0].IsUnderCursor(Kestrix::Vector2(450.0f, 247.5f)), true);
    EXPECT_EQ(game->GetGrid().lamps[5].IsUnderCursor(Kestrix::Vector2(450.0f, 247.5f)), true);
    // The bounds themselves belong to neither.
    EXPECT_FALSE(game->GetGrid().lamps[0].IsUnderCursor(Kestrix::Vector2(446.0f, 230.0f)));
    // x 446 is exactly 14 from lamp 0's corner, and x 433 exactly 5 from lamp 5's; the comparisons
    // are strict, so both miss.
    EXPECT_FALSE(game->GetGrid().lamps[5].IsUnderCursor(Kestrix::Vector2(433.0f, 260.0f)));
}

// The solver on the loft's fuse box of the sample data, whose close-up
// hears the completion event.
TEST(CircuitSolverTest, BothShippedLevelsAreSolvedByClickingTheirSolutions) {
    MiniGameTests::SamplePuzzle<Gameplay> sample({"jx_loft", "jx_loft_sub_fusebox", "fuse_lamps"}, KX_SAMPLE_DATA_ROOT);
    ASSERT_NE(sample.Open(), nullptr);
    MiniGameTests::MiniGameWorld& world = sample.world;
    MiniGameTests::ManagedGame<Gameplay>& level = *sample.level;
    ASSERT_EQ(LevelFile().GetCount(), 2);
    // Each level's solution closes its contour with every cell satisfied.
    std::vector<int32_t> solved;
    const auto run = MiniGameTests::PlaySolver<Gameplay>(level, "second_floor_minigame", [&](Gameplay& game) {
        // State 2 lasts for more than one frame, so a level that was just recorded is passed over
        // and its cells are checked once.
        if (game.GetState() != 2 || (!solved.empty() && solved.back() == game.GetLevel())) return;
        solved.push_back(game.GetLevel());
        for (const auto& cell : game.GetCells()) EXPECT_EQ(cell->GetRemaining(), 0);
    });
    ASSERT_TRUE(run.solved);
    EXPECT_EQ(solved, (std::vector<int32_t>{1, 2}));
    Gameplay* game = level.Open();
    ASSERT_NE(game, nullptr);
    // A game played through to its end keeps level 0 with state 4, the only state in which Accept
    // takes that level.
    EXPECT_EQ(game->GetLevel(), 0);
    EXPECT_EQ(game->GetState(), 4);
    EXPECT_FALSE(game->WasSkipped());
    EXPECT_FALSE(game->HasOwnCursor());
    level.Step();
    EXPECT_EQ(world.variables.GetVar(Gameplay::kCompleteVariable), "1");
    EXPECT_EQ(world.variables.GetVar("_complete_mini_game-fuse_lamps"), "1");
    EXPECT_EQ(world.variables.GetVar("fuse_lamps_done"), "1");
    // An error in the log fails the test even when every expectation above holds.
    for (const std::wstring& error : world.scene.Messages(Kestrix::MessageError)) ADD_FAILURE() << Kestrix::ToNarrow(error);
}

TEST_F(CircuitTest, ASkipOnLevelTwoLightsItsSolutionOneLampEveryThirdOfASecond) {
    auto game = NewGame();
    Start(*game);
    for (int32_t lamp : kLevelOneLoop) Click(*game, lamp);
    // The solved level has to fade out before level 2 appears in state 0.
    for (int frame = 0; frame < 8 && game->GetState() != 0; ++frame) Frame(*game);
    ASSERT_EQ(game->GetLevel(), 2);
    Start(*game);
    // Lamp 40 is not in level 2's solution, so the skip must put it out before lighting its own
    // lamps.
    Click(*game, 40);
    game->Complete(true);
    EXPECT_EQ(game->GetState(), 3);
    EXPECT_TRUE(LitLamps(*game).empty());
    // The file's order for cell (0, 0): h at x 1, y 5 is 0, v at x 2, y 5 is 6, h at x 1, y 4 is
    // 11, v at x 1, y 5 is 5.
    const std::vector<int32_t> order = {0, 6, 11, 5};
    for (size_t step = 0; step < order.size(); ++step) {
        // One frame of 0.2 s stays under kSkipStepTime, 0.33 s, and two pass it. The wait must
        // start from zero with each lamp: carrying the surplus over would leave 0.07 s, then 0.14
        // s, and the third lamp would light a frame early at 0.34 s.
        Frame(*game, 0.2f);
        EXPECT_EQ(LitLamps(*game).size(), step);
        Frame(*game, 0.2f);
        // The first step + 1 lamps of the solution, sorted to match the index order of LitLamps.
        std::vector<int32_t> expected(order.begin(), order.begin() + long(step) + 1);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(LitLamps(*game), expected);
    }
    EXPECT_EQ(game->GetState(), 3);
    // The last lamp is followed by one more full wait before state 4.
    Frame(*game, 0.4f);
    EXPECT_EQ(game->GetState(), 4);
    // State 4 comes a frame before the game reports itself completed, so that the two must be
    // checked apart.
    EXPECT_FALSE(game->IsCompleted());
    Frame(*game);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->WasSkipped());
    // A skip ends on the level it was used on, unlike a game played through, which ends on level
    // 0.
    EXPECT_EQ(game->GetLevel(), 2);
    EXPECT_EQ(world.variables.GetVar(Gameplay::kCompleteVariable), "1");
}

// However the skip is met (just after a level is solved, while the next one
// fades in, or taken up again from a save made as it started), it ends on the
// level's whole solution: every cell satisfied and fully shown.
TEST_F(CircuitTest, ASkipEndsWithEveryCellSatisfiedWhenItComes) {
    // The stream is 68 bytes: four for the state, four for the level, lowest byte first, then one
    // for each of the 60 lamps. Here that is state 3 on level 1 with no lamp lit.
    std::vector<uint8_t> skipStarted(68, 0);
    skipStarted[0] = 3;
    skipStarted[4] = 1;
    const struct {
        const char* label;
        std::function<void(Gameplay&)> before;
        int32_t level;
    } cases[] = {
        {"while a solved level fades out",
         [&](Gameplay& game) {
             Start(game);
             for (int32_t lamp : kLevelOneLoop) Click(game, lamp);
             ASSERT_EQ(game.GetState(), 2);
             // Level 1 is still on the board at this point, so the skip belongs to it although it
             // is already solved.
             game.Complete(true);
         },
         1},
        {"while the next level fades in",
         [&](Gameplay& game) {
             Start(game);
             for (int32_t lamp : kLevelOneLoop) Click(game, lamp);
             for (int frame = 0; frame < 8 && game.GetState() != 0; ++frame) Frame(game);
             ASSERT_EQ(game.GetState(), 0);
             // The skip comes before the cells of level 2 are fully shown, which is why their
             // alpha is checked at the end.
             game.Complete(true);
         },
         2},
        {"taken up again from a save made as it started",
         [&](Gameplay& game) { MiniGameTests::RestoreStream(game, skipStarted); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = NewGame();
        c.before(*game);
        // At 0.2 s a frame each lamp takes two frames, so the eight lamps of level 1 need about
        // sixteen; 80 is only a bound against a skip that never ends.
        for (int frame = 0; frame < 80 && !game->IsCompleted(); ++frame) Frame(*game, 0.2f);
        EXPECT_TRUE(game->IsCompleted());
        EXPECT_EQ(game->GetLevel(), c.level);
        for (const auto& cell : game->GetCells()) {
            EXPECT_EQ(cell->GetRemaining(), 0);
            EXPECT_EQ(cell->GetSprite()->GetControl()->ownAlpha, 1.0f);
        }
    }
}

// State 4 with a level still on the board, which is what a skip leaves behind, as opposed to the
// level 0 of a game played through.
TEST_F(CircuitTest, AFinishedBoardOpenedAgainShowsItsLampsAlight) {
    std::vector<uint8_t> done(68, 0);
    done[0] = 4;
    done[4] = 1;
    // Lamp i is byte 8 + i, after the state and the level.
    for (int32_t lamp : kLevelOneLoop) done[8 + size_t(lamp)] = 1;
    auto game = NewGame();
    MiniGameTests::RestoreStream(*game, done);
    // No frame has run since the restore, so the lights must be set to full at once and not left
    // to UpdateFade.
    for (int32_t lamp : kLevelOneLoop) EXPECT_EQ(game->GetGrid().lamps[size_t(lamp)].light->GetControl()->ownAlpha, 1.0f);
    EXPECT_EQ(game->GetGrid().lamps[0].light->GetControl()->ownAlpha, 0.0f);
    for (const auto& cell : game->GetCells()) EXPECT_EQ(cell->GetRemaining(), 0);
}

TEST_F(CircuitTest, ASoftResetStartsTheCurrentLevelAgain) {
    auto game = NewGame();
    EXPECT_TRUE(game->IsSoftReset());
    Start(*game);
    for (int32_t lamp : kLevelOneLoop) Click(*game, lamp);
    for (int frame = 0; frame < 8 && game->GetState() != 0; ++frame) Frame(*game);
    Start(*game);
    // Lamps 0 and 6 are two of the four round cell (0, 0), so its count is down to 2 before the
    // reset and red_4 below shows that it was put back.
    Click(*game, 0);
    Click(*game, 6);
    game->Reset();
    EXPECT_EQ(game->GetState(), 0);
    EXPECT_EQ(game->GetLevel(), 2);
    EXPECT_TRUE(LitLamps(*game).empty());
    // Level 2 has one cell and level 1 has five, so the size also tells which level was loaded.
    ASSERT_EQ(game->GetCells().size(), 1u);
    EXPECT_EQ(game->GetCells()[0]->GetPicture(), "red_4");
}

TEST_F(CircuitTest, TheStreamHoldsStateLevelAndLitLamps) {
    auto game = NewGame();
    std::vector<uint8_t> fresh(68, 0);
    // A new game differs from all zeros only in its level, 1, since StateAppear is 0.
    fresh[4] = 1;
    EXPECT_EQ(MiniGameTests::SavedStream(*game), fresh);

    Start(*game);
    // Lamp 12 borders the cell at x 2, y 4, numbered 2, while lamp 59 on the top edge touches no
    // numbered cell of level 1.
    Click(*game, 12);
    Click(*game, 59);
    std::vector<uint8_t> mid(68, 0);
    mid[0] = 1;
    mid[4] = 1;
    mid[8 + 12] = 1;
    mid[8 + 59] = 1;
    EXPECT_EQ(MiniGameTests::SavedStream(*game), mid);

    auto restored = NewGame();
    MiniGameTests::RestoreStream(*restored, mid);
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
    // Saving the restored game again must give the same bytes, so nothing was lost or changed on
    // the way in.
    EXPECT_EQ(MiniGameTests::SavedStream(*restored), mid);
    // Counts are not in the stream: red_1 has to come from the number 2 less the restored lamp 12.
    EXPECT_EQ(restored->GetCells()[0]->GetPicture(), "red_1");
    // Restored in the middle of play, the cells are shown in full without a new fade-in.
    EXPECT_EQ(restored->GetCells()[0]->GetSprite()->GetControl()->ownAlpha, 1.0f);
    // Still playing: the solution's rest closes the level.
    for (int32_t lamp : {13, 19, 30, 35, 34, 28, 17}) Click(*restored, lamp);
    // Lamp 59 lies off the loop and goes out when lamp 17 closes it, so it does not stand in the
    // way of the solution.
    EXPECT_EQ(restored->GetState(), 2);
}

// The undamaged bytes describe play on level 2. A refused stream must leave level 1 in state 0, so
// a value taken over before the refusal would show.
TEST_F(CircuitTest, DamagedStreamsAreRefusedAndTheBoardStaysFresh) {
    std::vector<uint8_t> good(68, 0);
    good[0] = 1;
    good[4] = 2;
    // Copies the good stream with a single byte changed, so each case has one fault.
    auto with = [&](size_t offset, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    // The value cases sit just past what Accept allows: state 5 above 4, state -1 as four 0xff
    // bytes, level 3 in a file of two, and level 0 with a state other than 4.
    const std::vector<MiniGameTests::DamagedStream> cases = MiniGameTests::FramingDamage(good, {
        {"state 5", with(0, 5), L"rejects a value"},
        {"state -1", [&] { auto b = with(0, 0xff); b[1] = b[2] = b[3] = 0xff; return b; }(), L"rejects a value"},
        {"level 3, not in the file", with(4, 3), L"rejects a value"},
        {"level 0 while playing", with(4, 0), L"rejects a value"},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        world.scene.ClearLog();
        // Each case gets its own game, so nothing an earlier stream did can carry over.
        auto game = NewGame();
        MiniGameTests::RestoreStream(*game, c.bytes);
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"Saved state of mini game 'fuses' refused"));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
        EXPECT_EQ(game->GetState(), 0);
        EXPECT_EQ(game->GetLevel(), 1);
        // Five cells mean level 1; level 2, named by the good stream, has only one.
        EXPECT_EQ(game->GetCells().size(), 5u);
    }
    // What a game that played its last level writes is taken back.
    auto finished = NewGame();
    // State 4 with level 0 is the one pairing in which no level is loaded, hence no cells.
    std::vector<uint8_t> done(68, 0);
    done[0] = 4;
    MiniGameTests::RestoreStream(*finished, done);
    EXPECT_EQ(finished->GetState(), 4);
    EXPECT_EQ(finished->GetLevel(), 0);
    EXPECT_TRUE(finished->GetCells().empty());
}

TEST_F(CircuitTest, ALevelFileOutOfRangeEndsTheGameNamingIt) {
    const std::wstring file = L"Circuit level file 'data\\mini_games\\second_floor\\field.xml': ";
    // Each text breaks one rule, and the expected message repeats the numbers as read. For x='-1'
    // the printed -1 is what Number returns for any text with a sign. The 'vertical' case also
    // shows that the whole element name is reported although only its first letter is looked at.
    const struct {
        const char* text;
        const wchar_t* what;
    } cases[] = {
        {"<l level='1'><c x='6' y='1' number='1'/></l>", L"level 1: 'c' at x 6, y 1 lies off the board!"},
        {"<l level='1'><c x='1' y='0' number='1'/></l>", L"level 1: 'c' at x 1, y 0 lies off the board!"},
        {"<l level='1'><h x='0' y='2'/></l>", L"level 1: 'h' at x 0, y 2 lies off the board!"},
        {"<l level='1'><h x='1' y='6'/></l>", L"level 1: 'h' at x 1, y 6 lies off the board!"},
        {"<l level='1'><v x='7' y='1'/></l>", L"level 1: 'v' at x 7, y 1 lies off the board!"},
        {"<l level='1'><v x='1' y='0'/></l>", L"level 1: 'v' at x 1, y 0 lies off the board!"},
        {"<l level='1'><vertical x='-1' y='2'/></l>", L"level 1: 'vertical' at x -1, y 2 lies off the board!"},
        {"<l level='1'/><l level='3'/>", L"level 3 is not numbered 1 to 2!"},
        {"<l level='0'/>", L"level 0 is not numbered 1 to 1!"},
        {"<l level='1'/><l level='1'/>", L"level 1 is there twice!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The limit for level numbers is the count of elements in the file, so a level 3 beside a
        // level 1 is refused as outside 1 to 2.
        SetField(std::string("<levels>") + c.text + "</levels>");
        EXPECT_EQ(TestSupport::AbortText([&] { NewGame(); }), file + c.what);
    }
    std::string crowded = "<levels><l level='1'>";
    // 37 is one more than kMaxCells. The cells may share a place because only their count is
    // checked.
    for (int n = 0; n < 37; ++n) crowded += "<c x='1' y='1' number='1'/>";
    SetField(crowded + "</l></levels>");
    EXPECT_EQ(TestSupport::AbortText([&] { NewGame(); }), file + L"level 1: 'c' at x 1, y 1 is a cell too many!");
}

TEST_F(CircuitTest, AnUnreadableLevelFileIsTheParsersError) {
    // The elements are left open, so parsing itself fails and LevelFile lets that error through
    // instead of aborting with its own text.
    SetField("<levels><l level='1'>");
    EXPECT_THROW(NewGame(), Kestrix::Error);
    // With the file gone, the second game meets a missing file where the first met a broken one.
    std::remove((world.scene.engine.DataPath() + "/" + kField).c_str());
    EXPECT_THROW(NewGame(), Kestrix::Error);
}

// The scene has a layer, but not the one the game's context names.
TEST_F(CircuitTest, AMissingBackEndsTheGame) {
    const std::string text = "<place><layers><front size='8 8'/></layers><maps/></place>";
    EXPECT_EQ(MiniGameTests::AbortOverScene<Gameplay>(world, text, "data/scenes/other/scene.xml", "fuses", "back"),
              L"Parent scene for minigame 'fuses' not contained layer 'back'!");
}

// The shipped fuse box on the real device: a lamp clicked on shows its
// light over its tube, one never clicked stays grey; the loop that solves a
// board goes out, and once the last board is solved the plate under the
// lamps lights up, warm where it was a cold grey.
TEST(CircuitPixelTest, LitLampsShowTheirLightWhilePlayedAndTheFinishedBoardItsLitPlate) {
    MiniGameTests::MiniGameWorld world(
        SceneTests::SampleDataScreen(KX_SAMPLE_DATA_ROOT, SceneTests::Device::OpenGL, true));
    KX_REQUIRE_OPENGL(world.scene.GetDevice());
    ASSERT_NE(MiniGameTests::OpenSampleCloseUp(world, "jx_loft", "jx_loft_sub_fusebox"), nullptr);
    Gameplay game(world.Context("fuse_lamps", "fuse_lamps"));
    const auto frame = [&] {
        // Twenty of these 0.05 s frames make one second, twice kFadeTime, which is what the
        // waiting loops below rely on.
        world.Step(0.05f);
        game.Refresh(false, QuestTests::ThisFrame());
        MiniGameTests::DrawFrame(world);
    };
    const auto click = [&](int32_t lamp) {
        // The close-up's board need not start at the screen's corner, so the point comes from the
        // sprite's screen position and not from LampPosition as in the fixture.
        const Kestrix::Vector2 at = game.GetGrid().lamps[size_t(lamp)].sprite->GetScreenPosition();
        const Kestrix::Vector2 point =
            at + (LampGrid::IsVertical(lamp) ? Kestrix::Vector2(16.0f, 45.0f) : Kestrix::Vector2(40.0f, 16.0f));
        world.scene.Cursor(point.x, point.y, true, true);
        frame();
        world.scene.Cursor(point.x, point.y);
    };
    // The middle of a lamp's glass tube on the screen read back: lit glass
    // is a warm yellow, dark glass grey.
    const auto glass = [&](int32_t lamp) {
        world.scene.Draw();
        const TestSupport::Picture screen = TestSupport::ReadBack(*world.scene.GetDevice());
        const Kestrix::Vector2 at = game.GetGrid().lamps[size_t(lamp)].sprite->GetScreenPosition();
        const Kestrix::Vector2 middle =
            at + (LampGrid::IsVertical(lamp) ? Kestrix::Vector2(16.0f, 64.0f) : Kestrix::Vector2(46.0f, 16.0f));
        return screen.ColorAt(uint32_t(middle.x), uint32_t(middle.y));
    };
    // Brightness alone is not enough: blue must also lie more than 40 below red. A grey of 220,
    // 220, 220 is therefore not lit, while 230, 210, 150 is.
    const auto lit = [](const TestSupport::Rgb& c) { return c.r > 200 && c.g > 180 && c.b < c.r - 40; };
    // The plate in the middle of a cell no level numbers, away from its studs.
    const auto plate = [&] {
        world.scene.Draw();
        const TestSupport::Picture screen = TestSupport::ReadBack(*world.scene.GetDevice());
        // Taking lamp 0's place on the board from its place on the screen gives the corner of the
        // board's window.
        const Kestrix::Vector2 back =
            game.GetGrid().lamps[0].sprite->GetScreenPosition() - LampGrid::LampPosition(0);
        // Cell (4, 0) has lamps 4, 9, 10 and 15, and neither loop below uses them, so a change of
        // colour here comes from the plate and not from a light nearby.
        const Kestrix::Vector2 middle = back + LampGrid::CellPosition(4, 0) + Kestrix::Vector2(32.0f, 32.0f);
        return screen.ColorAt(uint32_t(middle.x), uint32_t(middle.y));
    };
    const auto warm = [](const TestSupport::Rgb& c) { return c.r > c.b + 10; };
    for (int i = 0; i < 20 && game.GetState() == 0; ++i) frame();
    ASSERT_EQ(game.GetState(), 1);
    const TestSupport::Rgb cold = plate();
    EXPECT_FALSE(warm(cold)) << "the plate shows " << cold.r << "," << cold.g << "," << cold.b << " while played";
    click(12);
    click(19);
    // At kFadeSpeed 5 a light needs 0.2 s to reach full alpha, and eight frames give it 0.4 s.
    for (int i = 0; i < 8; ++i) frame();
    for (int32_t lamp : {12, 19}) {
        const TestSupport::Rgb c = glass(lamp);
        EXPECT_TRUE(lit(c)) << "lamp " << lamp << " lit shows " << c.r << "," << c.g << "," << c.b;
    }
    const TestSupport::Rgb dark = glass(13);
    EXPECT_FALSE(lit(dark)) << "lamp 13 unlit shows " << dark.r << "," << dark.g << "," << dark.b;
    // Both levels' loops closed in turn, each going out as it solves its board.
    click(12);
    click(19);
    // In the second loop too each lamp begins where the last one ended, from junction 0 round to
    // lamp 5, so only the final click closes it.
    const std::vector<std::vector<int32_t>> loops = {kLevelOneLoop,
                                                     {0, 1, 2, 8, 14, 20, 31, 36, 41, 46, 45, 39, 33, 27, 16, 5}};
    for (const auto& loop : loops) {
        for (int i = 0; i < 20 && game.GetState() != 1; ++i) frame();
        ASSERT_EQ(game.GetState(), 1);
        for (int32_t lamp : loop) click(lamp);
        // The state changes within the frame of the closing click, so no further frames are needed
        // before this check.
        ASSERT_EQ(game.GetState(), 2);
    }
    // After the second and last level the fade-out leads to state 4 instead of another state 0.
    for (int i = 0; i < 20 && game.GetState() != 4; ++i) frame();
    ASSERT_EQ(game.GetState(), 4);
    // The close-up's script lights the plate in 0.8 s.
    for (int i = 0; i < 24; ++i) frame();
    // The last loop was fully lit when it solved the board, so dark glass here shows that its
    // lights were put out and not merely never lit.
    for (int32_t lamp : loops.back()) {
        const TestSupport::Rgb c = glass(lamp);
        EXPECT_FALSE(lit(c)) << "lamp " << lamp << " of the solved loop shows " << c.r << "," << c.g << "," << c.b;
    }
    const TestSupport::Rgb done = plate();
    EXPECT_TRUE(warm(done)) << "the finished plate shows " << done.r << "," << done.g << "," << done.b;
    // The whole run, from opening the close-up to the finished plate, must log no error.
    EXPECT_EQ(world.scene.Messages(Kestrix::MessageError).size(), 0u);
}

}  // namespace CircuitTesting
