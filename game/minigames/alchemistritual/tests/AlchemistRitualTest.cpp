// The ritual's board played frame by frame on a place with the moon's
// layers: where each push stops, the slide off the board, the arrows'
// reach, the twelve-slide win played by the solver through the quest engine
// (on the sample data's moon dial too), a skip, reset,
// blocked input, the saved cell and the streams it refuses.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/alchemistritual/Gameplay.h"
#include "game/minigames/common/MiniGameState.h"
#include "gametools/Sprite2D.h"
#include "questengine/minigames/MiniGameStateKeeper.h"
#include "questengine/minigames/MiniGamesFactoryBase.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/minigames/SolverRun.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace AlchemistRitualTesting {

using Gameplay = TheGame::AlchemistRitual::Gameplay;
using Moon = TheGame::AlchemistRitual::Moon;
using Kestrix::Point;
using Kestrix::Vector2;

// An arrow's layers, centred at `x y` inside the 256 x 256 moon.
std::string Arrow(int n, int x, int y) {
    // The position is the square's lower left corner, half of 40 below and left of the centre: an
    // arrow centred at 128 240 stands at 108 220.
    const std::string square = "size='40 40' position='" + std::to_string(x - 20) + " " + std::to_string(y - 20) + "'";
    return "<arrow_0" + std::to_string(n) + " " + square +
           "><arrow size='40 40'><selection size='40 40'/></arrow><glow size='40 40'/><light size='40 40'/></arrow_0" +
           std::to_string(n) + ">";
}

// Arrow centres inside the moon, by direction: up, right, down, left.
const Vector2 kArrowCentres[4] = {{128, 240}, {240, 128}, {128, 16}, {16, 128}};

// By default the place has every layer the moon asks for. "glow" leaves out the moon's own glow
// and "light" only that of the third arrow, so a test can break one lookup at a time.
std::string Place(const std::string& leaveOut = "") {
    std::string moon = "<moon_parent size='256 256' position='312 238'>";
    if (leaveOut != "glow") moon += "<glow size='256 256'/>";
    for (int n = 1; n <= 4; ++n) {
        std::string arrow = Arrow(n, int(kArrowCentres[n - 1].x), int(kArrowCentres[n - 1].y));
        // 21 is the length of the light element's text; the two must change together.
        if (n == 3 && leaveOut == "light") arrow.replace(arrow.find("<light size='40 40'/>"), 21, "");
        moon += arrow;
    }
    moon += "</moon_parent>";
    return "<place><layers><ritual size='16 16'/>" + moon + "</layers><maps/>"
           "<scripts><script file_name='place.lua'/></scripts></place>";
}

const std::string kScript = MiniGameTests::MiniGameWorld::CompletionCounter("ritual");
const char* const kLevel = "<level><mini_games><ritual type='alchemist_ritual'/></mini_games></level>";

class AlchemistRitualTest : public ::testing::Test {
protected:
    explicit AlchemistRitualTest(const std::string& leaveOut = "") {
        world.AddPlace(Place(leaveOut), kScript);
        world.SetLevel(kLevel);
    }

    // Built directly on the world's context, so a test can make several fresh games on the same
    // place.
    std::unique_ptr<Gameplay> Game() { return std::make_unique<Gameplay>(world.Context("ritual", "ritual")); }

    // One frame of the scenes, then the game.
    void Frame(Gameplay& game, bool blocked = false, float seconds = 0.1f) {
        world.Step(seconds);
        game.Refresh(blocked, QuestTests::ThisFrame());
    }
    Vector2 ArrowAt(const Gameplay& game, int direction) const {
        // The moon's position is its corner, and the arrow centres are measured from that corner,
        // so the sum follows the moon wherever it stands.
        return game.GetMoon().GetPosition() + kArrowCentres[direction];
    }
    // The cursor comes to the arrow, the button goes down and up, and the slide runs out.
    void Push(Gameplay& game, int direction) {
        // Taken once, before the push: the cursor stays at the old spot while the moon slides away
        // from it.
        const Vector2 at = ArrowAt(game, direction);
        world.scene.Cursor(at.x, at.y);
        // Refresh enables the arrow after the scenes have stepped, so the press has to come in a
        // later frame than the cursor's arrival.
        Frame(game);
        Frame(game);
        world.scene.Cursor(at.x, at.y, true, true);
        Frame(game);
        world.scene.Cursor(at.x, at.y);
        // The click frame only starts the slide. Three frames of 0.1 s then finish it and the
        // fourth is spare.
        for (int frame = 0; frame < 4; ++frame) Frame(game);
    }
    static std::vector<uint8_t> Bytes(const Gameplay& game) {
        return MiniGameTests::SavedStream(game);
    }
    // False when the stream was refused (the base logs the refusal).
    bool Load(Gameplay& game, const std::vector<uint8_t>& bytes) {
        return MiniGameTests::LoadStream(world, game, bytes);
    }
    // Compares the logical cell and the moon's place on the screen separately, since the cell
    // changes at the click and the moon arrives later.
    static void ExpectAt(const Gameplay& game, const Point& cell, const Vector2& position) {
        EXPECT_EQ(game.GetCell().x, cell.x);
        EXPECT_EQ(game.GetCell().y, cell.y);
        EXPECT_NEAR(game.GetMoon().GetPosition().x, position.x, 0.01f);
        EXPECT_NEAR(game.GetMoon().GetPosition().y, position.y, 0.01f);
    }

    MiniGameTests::MiniGameWorld world;
};

// Each case loads a starting cell, pushes once and looks at the moon at rest. Together they cover
// the four directions from the start, a slide off the lower edge, a long slide down the left
// column and the one that ends on the goal.
TEST_F(AlchemistRitualTest, EachPushSlidesToTheWallOrOffTheBoard) {
    const struct {
        Point from;
        int direction;
        Point stop;
        bool leaves;  // the slide ends at `stop` off the board and the moon goes home
    } cases[] = {
        {{4, 4}, 0, {4, 7}, false},
        {{4, 4}, 1, {10, 4}, false},
        {{4, 4}, 2, {4, 0}, false},
        {{4, 4}, 3, {1, 4}, false},
        {{10, 4}, 2, {10, -1}, true},
        {{0, 9}, 2, {0, 1}, false},
        {{6, 5}, 1, {11, 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.x) + "," + std::to_string(c.from.y) + " d" + std::to_string(c.direction));
        auto game = Game();
        // The stream is x, then y, each in four bytes with the lowest first; board coordinates fit
        // in the first byte.
        ASSERT_TRUE(Load(*game, {uint8_t(c.from.x), 0, 0, 0, uint8_t(c.from.y), 0, 0, 0}));
        Push(*game, c.direction);
        EXPECT_FALSE(game->GetMoon().IsSliding());
        // For a slide off the board `stop` only documents where it was heading; the moon must end
        // at home and the cell at the start.
        const Vector2 end = c.leaves ? Moon::kHome : Gameplay::CellPosition(c.stop);
        ExpectAt(*game, c.leaves ? Gameplay::kStartCell : c.stop, end);
    }
}

// Checks both conditions for an arrow, an open side and a cursor within reach, by the control's
// enabled flag and by the faded alpha.
TEST_F(AlchemistRitualTest, AWalledSideOrAFarCursorOffersNoArrow) {
    auto game = Game();
    // (1, 4) is walled above and on its left.
    ASSERT_TRUE(Load(*game, {1, 0, 0, 0, 4, 0, 0, 0}));
    const Vector2 centre = game->GetMoon().GetPosition() + Vector2(128, 128);
    // The reach is strict: 127.9 from the centre still offers the open sides, exactly 128 does
    // not. The last cursor is 100 away on each axis, which makes about 141 and is too far although
    // neither axis alone exceeds the limit.
    const struct {
        Vector2 cursor;
        bool offered[4];
    } cases[] = {
        {centre, {false, true, true, false}},
        {centre + Vector2(127.9f, 0), {false, true, true, false}},
        {centre + Vector2(0, -128.0f), {false, false, false, false}},
        {centre + Vector2(100.0f, 100.0f), {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursor.x) + "," + std::to_string(c.cursor.y));
        world.scene.Cursor(c.cursor.x, c.cursor.y);
        // A fade moves 0.3 in a frame of 0.1 s, so four frames cover the whole range from 0 to 1
        // and five leave it settled.
        for (int frame = 0; frame < 5; ++frame) Frame(*game);
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ(game->GetMoon().GetArrow(d).arrow->GetControl()->enabled, c.offered[d]) << d;
            EXPECT_FLOAT_EQ(game->GetMoon().GetArrow(d).arrow->GetColor().a, c.offered[d] ? 1.0f : 0.0f) << d;
        }
    }
    // A press on the walled side's arrow does nothing.
    const Vector2 left = ArrowAt(*game, 3);
    // The left arrow's centre is 112 from the moon's centre, well within reach, so only the wall
    // keeps this press from working.
    world.scene.Cursor(left.x, left.y, true, true);
    Frame(*game);
    EXPECT_FALSE(game->GetMoon().IsSliding());
    ExpectAt(*game, {1, 4}, Gameplay::CellPosition({1, 4}));
}

// Follows one slide downwards from (10, 4) in small frames, to see the fade out, the jump home and
// the fade in apart from each other.
TEST_F(AlchemistRitualTest, ASlideOffTheBoardFadesOutAndComesBackHome) {
    auto game = Game();
    ASSERT_TRUE(Load(*game, {10, 0, 0, 0, 4, 0, 0, 0}));
    const Vector2 at = ArrowAt(*game, 2);
    world.scene.Cursor(at.x, at.y);
    Frame(*game);
    Frame(*game);
    world.scene.Cursor(at.x, at.y, true, true);
    Frame(*game);
    // Moves the cursor far away and releases the button, so that the following frames cannot push
    // again.
    world.scene.Cursor(-500, -500);
    // The cell is the start at once, while the moon still slides away.
    EXPECT_EQ(game->GetCell().x, 4);
    EXPECT_EQ(game->GetCell().y, 4);
    EXPECT_TRUE(game->GetMoon().IsFallingBack());
    const Vector2 from = Gameplay::CellPosition({10, 4});
    // Row -1 lies outside the board, yet the position formula still holds there: five rows of 48.3
    // below row 4, which is y = -3.5.
    const Vector2 beyond = Gameplay::CellPosition({10, -1});
    // Each frame of 0.05 s adds 0.2 to the progress and takes 0.15 from the alpha, so after four
    // the moon is 0.8 of the way and at alpha 0.4.
    for (int frame = 0; frame < 4; ++frame) Frame(*game, false, 0.05f);
    EXPECT_NEAR(game->GetMoon().GetPosition().y, from.y + (beyond.y - from.y) * 0.8f, 0.01f);
    EXPECT_NEAR(game->GetMoon().GetSprite()->GetColor().a, 0.4f, 1e-4f);
    // The fifth frame completes the slide, moves the moon home and already fades in, hence 0.4 +
    // 0.15 = 0.55 rather than 0.25.
    Frame(*game, false, 0.05f);
    ExpectAt(*game, {4, 4}, Moon::kHome);
    EXPECT_FALSE(game->GetMoon().IsFallingBack());
    EXPECT_NEAR(game->GetMoon().GetSprite()->GetColor().a, 0.55f, 1e-4f);
    Frame(*game, false, 0.05f);
    EXPECT_NEAR(game->GetMoon().GetSprite()->GetColor().a, 0.7f, 1e-4f);
}

// Stops a slide to the right in two ways: blocked frames must hold it where it is, and a reset
// must end it for good.
TEST_F(AlchemistRitualTest, BlockedInputFreezesTheSlideAndResetStopsIt) {
    auto game = Game();
    const Vector2 at = ArrowAt(*game, 1);
    world.scene.Cursor(at.x, at.y);
    Frame(*game);
    world.scene.Cursor(at.x, at.y, true, true);
    Frame(*game);
    world.scene.Cursor(at.x, at.y);
    // One frame into the slide: progress is 0.4 and the arrow's light has begun to fade, so both
    // would visibly change if a blocked frame advanced them.
    Frame(*game);
    const Vector2 part = game->GetMoon().GetPosition();
    const float light = game->GetMoon().GetArrow(1).light->GetColor().a;
    // Refresh returns before it updates the moon when input is blocked, so neither the slide nor
    // the fades may move, however many frames pass.
    for (int frame = 0; frame < 5; ++frame) Frame(*game, true);
    EXPECT_EQ(game->GetMoon().GetPosition().x, part.x);
    EXPECT_EQ(game->GetMoon().GetArrow(1).light->GetColor().a, light);
    EXPECT_TRUE(game->GetMoon().IsSliding());
    // The cell has been the destination since the click, although the moon is still on its way.
    EXPECT_EQ(game->GetCell().x, 10);

    game->Reset();
    ExpectAt(*game, Gameplay::kStartCell, Moon::kHome);
    // Further frames show that the cancelled slide does not resume and pull the moon away from
    // home.
    for (int frame = 0; frame < 5; ++frame) Frame(*game);
    EXPECT_FALSE(game->GetMoon().IsSliding());
    ExpectAt(*game, Gameplay::kStartCell, Moon::kHome);
}

// The solver on the porch door's moon dial of the sample data, whose
// close-up hears the completion event.
TEST(AlchemistRitualSolverTest, TwelveSlidesSolveItInTheFrameOfTheLastClick) {
    MiniGameTests::SamplePuzzle<Gameplay> sample({"jx_porch", "jx_porch_sub_door", "moon_dial"}, KX_SAMPLE_DATA_ROOT);
    ASSERT_NE(sample.Open(), nullptr);
    MiniGameTests::MiniGameWorld& world = sample.world;
    MiniGameTests::ManagedGame<Gameplay>& level = *sample.level;
    std::vector<Point> stops;
    bool slidingAtTheWin = false;
    const auto run = MiniGameTests::PlaySolver<Gameplay>(level, "alchemist_ritual", [&](Gameplay& game) {
        // The cell stays the same over many frames, so only a change is recorded as a stop.
        if (!stops.empty() && stops.back() == game.GetCell()) return;
        stops.push_back(game.GetCell());
        // Sampled when the goal cell is first seen: the win must come with the last click, not
        // with the moon's arrival.
        if (game.IsCompleted()) slidingAtTheWin = game.GetMoon().IsSliding();
    });
    ASSERT_TRUE(run.solved);
    // Thirteen entries: the start cell and the stops of the twelve slides. A change to the walls
    // or to the solver's route shows up here.
    const std::vector<Point> expected = {{4, 4},  {4, 7}, {3, 7}, {3, 9}, {0, 9}, {0, 1}, {11, 1},
                                         {11, 3}, {9, 3}, {9, 6}, {6, 6}, {6, 5}, {11, 5}};
    EXPECT_EQ(stops, expected);
    EXPECT_TRUE(slidingAtTheWin);
    Gameplay* game = level.Open();
    ASSERT_NE(game, nullptr);
    // A solved game must not count as skipped; both end in completion, so only this flag tells
    // them apart.
    EXPECT_FALSE(game->WasSkipped());
    EXPECT_EQ(world.variables.GetVar("_complete_mini_game-moon_dial"), "1");
    EXPECT_EQ(world.variables.GetVar("moon_dial_done"), "1");
    // Any error logged during the run fails the test with its text, even if the puzzle was solved.
    for (const std::wstring& error : world.scene.Messages(Kestrix::MessageError)) ADD_FAILURE() << Kestrix::ToNarrow(error);
}

// The push comes first so that the moon is away from its start: a skip that sent it home or to the
// goal would be noticed.
TEST_F(AlchemistRitualTest, ASkipLeavesTheBoardAsItIs) {
    auto game = Game();
    Push(*game, 0);
    game->Complete(true);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->WasSkipped());
    // Frames after the skip must neither move the moon nor raise the completion counter again.
    for (int frame = 0; frame < 3; ++frame) Frame(*game);
    ExpectAt(*game, {4, 7}, Gameplay::CellPosition({4, 7}));
    EXPECT_EQ(world.variables.GetVar("completions"), "1");
}

// Fixes the saved layout byte by byte, then restores it in another game, which must show the moon
// at rest and save the same bytes.
TEST_F(AlchemistRitualTest, TheStreamIsTheCellAndRestoresTheMoonThere) {
    auto game = Game();
    EXPECT_EQ(Bytes(*game), (std::vector<uint8_t>{0x04, 0, 0, 0, 0x04, 0, 0, 0}));
    // Right from (4, 4) stops at (10, 4), so only the first byte changes, to 0x0A.
    Push(*game, 1);
    const std::vector<uint8_t> mid = Bytes(*game);
    EXPECT_EQ(mid, (std::vector<uint8_t>{0x0A, 0, 0, 0, 0x04, 0, 0, 0}));
    auto restored = Game();
    ASSERT_TRUE(Load(*restored, mid));
    ExpectAt(*restored, {10, 4}, Gameplay::CellPosition({10, 4}));
    EXPECT_EQ(Bytes(*restored), mid);

    auto goal = Game();
    ASSERT_TRUE(Load(*goal, {11, 0, 0, 0, 5, 0, 0, 0}));
    // The goal in plain numbers, independent of CellPosition: 312 + 7 * 42.6 = 610.2 and 238 + 1 *
    // 48.3 = 286.3.
    ExpectAt(*goal, {11, 5}, {610.2f, 286.3f});
}

TEST_F(AlchemistRitualTest, AStreamThatDoesNotFitIsRefusedAndTheBoardStaysFresh) {
    // The first three have the wrong length for two numbers. The others have the right length but
    // a cell outside 0 to 14 or 0 to 9; four bytes of 0xFF read as -1, and 0x80 in the last byte
    // makes y hugely negative.
    const struct {
        const char* label;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated", {0x0A, 0, 0, 0, 0x04, 0, 0}},
        {"trailing byte", {0x0A, 0, 0, 0, 0x04, 0, 0, 0, 0}},
        {"x 15", {15, 0, 0, 0, 4, 0, 0, 0}},
        {"x -1", {0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0}},
        {"y 10", {4, 0, 0, 0, 10, 0, 0, 0}},
        {"y huge", {4, 0, 0, 0, 0, 0, 0, 0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = Game();
        // Emptied so that the count below includes only what this load logs: exactly one error.
        world.scene.ClearLog();
        EXPECT_FALSE(Load(*game, c.bytes));
        ExpectAt(*game, Gameplay::kStartCell, Moon::kHome);
        // The refused game must still save the start cell, so nothing of the bad stream was kept.
        EXPECT_EQ(Bytes(*game), (std::vector<uint8_t>{4, 0, 0, 0, 4, 0, 0, 0}));
        EXPECT_EQ(world.scene.Count(Kestrix::MessageError), 1u);
    }
}

// The parameter names the layer to leave out, so each value needs a place of its own instead of
// the fixture's complete one.
class AlchemistRitualLayersTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AlchemistRitualLayersTest, AMissingLayerEndsTheGameNamingIt) {
    const std::string leaveOut = GetParam();
    MiniGameTests::MiniGameWorld world;
    world.AddPlace(Place(leaveOut), kScript);
    world.SetLevel(kLevel);
    const std::wstring path = leaveOut == "glow" ? L"moon_parent/glow" : L"moon_parent/arrow_03/light";
    // Constructing the game is enough, since the moon looks up its layers there. In the "light"
    // case arrows 1 and 2 are found first and the text must name the third.
    EXPECT_EQ(TestSupport::AbortText([&] { Gameplay game(world.Context("ritual", "ritual")); }),
              L"Parent scene for minigame 'AlchemistRitual' not contained layer '" + path + L"'!");
}

INSTANTIATE_TEST_SUITE_P(Layers, AlchemistRitualLayersTest, ::testing::Values("glow", "light"));

}  // namespace AlchemistRitualTesting
