// The galley map played frame by frame on a ring of points with six
// sidings: the board file and its faults, the un-normalised distance that
// decides which points a chip blocks, a chip stopped 65 pixels short and
// sent back, the five chips driven home by clicks through the quest engine,
// the skip, and "galley_minigame.mgs" with the damaged states it refuses.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/galleyminigame/GalleyBoard.h"
#include "game/minigames/galleyminigame/GalleyState.h"
#include "game/minigames/galleyminigame/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace GalleyTesting {

using Kestrix::Vector2;
using GalleyBoard = TheGame::GalleyMinigame::GalleyBoard;
using GalleyChip = TheGame::GalleyMinigame::GalleyChip;
using GalleyChipRecord = TheGame::GalleyMinigame::GalleyChipRecord;
using GalleyState = TheGame::GalleyMinigame::GalleyState;
using Gameplay = TheGame::GalleyMinigame::Gameplay;

// Ids run from 0 to 46, the range that the chip table's start points and the saved records are
// checked against. The refused-state test relies on this by patching in 47 as the first id past
// the end.
constexpr int kPoints = 47;
// The shipped board's shape: a ring of 41 points round (490, 360), radius
// 220, and sidings 110 long off every seventh ring point from ring point 0.
const std::array<int, 6> kEnds = {1, 8, 15, 20, 30, 46};
// 47 points less the six siding ends leaves 41 on the ring, so neighbouring ring points lie 360 /
// 41 = 8.8 degrees, or about 34 pixels, apart. The 65 pixel stop distance therefore spans nearly
// two legs, which the obstacle tests depend on.
constexpr int kRingCount = kPoints - 6;
// The order must match the rows of Gameplay::kChipTable, because these values index the chip
// table, the game's chip list and the saved records alike.
enum Chip { Base, Aircraft, Volcano, Hut, Beach };

// Positions are indexed by point id, while the ring lists ids by their place round the circle. The
// two orders differ because the siding ends take ids out of the sequence: ring place 1 is point 2,
// and ring place 7 is point 9.
struct Layout {
    std::vector<Kestrix::Point> at;
    // Ring order.
    std::vector<int> ring;
};

// The ring receives the ids that are not siding ends, in rising order, and then both groups are
// placed by angle. Siding e shares the angle of ring place 7 * e but has radius 330 instead of
// 220, so it points straight outwards and its end is 110 pixels from its junction. Coordinates are
// rounded to whole pixels, so leg lengths vary slightly from the exact figure.
Layout MakeLayout() {
    Layout layout;
    layout.at.resize(kPoints);
    for (int id = 0; id < kPoints; ++id)
        if (std::find(kEnds.begin(), kEnds.end(), id) == kEnds.end()) layout.ring.push_back(id);
    const double step = 2.0 * M_PI / kRingCount;
    auto on = [](double angle, double radius) {
        return Kestrix::Point(int(std::floor(490.0 + radius * std::cos(angle) + 0.5)),
                              int(std::floor(360.0 + radius * std::sin(angle) + 0.5)));
    };
    for (int k = 0; k < kRingCount; ++k) layout.at[size_t(layout.ring[size_t(k)])] = on(k * step, 220.0);
    for (size_t e = 0; e < kEnds.size(); ++e) layout.at[size_t(kEnds[e])] = on(double(7 * e) * step, 330.0);
    return layout;
}

const Layout kLayout = MakeLayout();

// Takes a place on the ring, not a point id, and wraps once in either direction: Ring(41) is
// Ring(0) again. Callers use this to write a closed ring or a route across the seam. A k below -41
// would give a negative index.
int Ring(int k) { return kLayout.ring[size_t((k + kRingCount) % kRingCount)]; }
// Gives the ring point where a siding joins. The argument has to be one of kEnds, since its index
// there selects the ring place: end 46 has index 5, so its junction is Ring(35), which is point
// 40.
int Junction(int end) {
    return Ring(7 * int(std::find(kEnds.begin(), kEnds.end(), end) - kEnds.begin()));
}
Vector2 At(int id) { return Vector2(float(kLayout.at[size_t(id)].x), float(kLayout.at[size_t(id)].y)); }

// The ring path repeats its first point at the end, so its 42 ids give 41 joins, and the six
// two-point paths bring the total to 47. The spaces round the ring list and the unrelated note
// element check that the reader passes over both. With pathsFirst the paths name points that
// appear only later in the file.
std::string BoardText(bool pathsFirst = false) {
    std::string points;
    for (int id = 0; id < kPoints; ++id)
        points += "<point id='" + std::to_string(id) + "' pos='" + std::to_string(kLayout.at[size_t(id)].x) + ", " +
                  std::to_string(kLayout.at[size_t(id)].y) + "'/>";
    std::string ring;
    for (int k = 0; k <= kRingCount; ++k) ring += " " + std::to_string(Ring(k));
    std::string paths = "<path points='" + ring + " '/>";
    for (int end : kEnds) paths += "<path points='" + std::to_string(end) + " " + std::to_string(Junction(end)) + "'/>";
    return "<board>" + (pathsFirst ? paths + points : points + paths) + "<note/></board>";
}

// Builds the scene the game is opened on. Naming a layer in `missing` leaves it out, and for
// "reset_button/selection" the whole button goes with it. The two path layers begin at alpha 0 so
// that a later fade can be seen. Without `script` the place does not mention place.lua.
std::string PlaceText(const std::string& missing = "", bool script = true) {
    std::string layers = "<map size='1024 768'/>";
    auto add = [&](const std::string& name, const std::string& text) {
        if (name != missing) layers += text;
    };
    // The way back covers x 900 to 1000 and y 700 to 740, so the tests' clicks at (950, 720) hit
    // its middle.
    add("chip_place", "<chip_place size='1024 768'/>");
    add("active_zone_go_back", "<active_zone_go_back size='100 40' position='900 700'/>");
    add("reset_button/selection",
        "<reset_button size='60 40' position='0 700'><selection size='60 40'/></reset_button>");
    layers += "<path_1 size='8 8' alpha='0'/><path_2 size='8 8' alpha='0'/>";
    const std::string scripts = script ? "<scripts><script file_name='place.lua'/></scripts>" : "";
    return "<place><layers>" + layers + "</layers><maps/>" + scripts + "</place>";
}

// The name and type here have to agree with the tests: games are opened as "island_tokens", and
// the solver is looked up by "qk_puzzle_map".
const char* const kLevel = "<level><mini_games><island_tokens type='qk_puzzle_map'/></mini_games></level>";

TestSupport::Picture Square(uint32_t side) {
    TestSupport::Picture picture(side, side);
    picture.Fill(0, 0, side, side, {200, 160, 90});
    return picture;
}

// The game's stream: five records of 20 bytes, chip order.
std::string ChipBytes(const std::vector<GalleyChipRecord>& records) {
    // Writes the records alone, without a count in front. That is the form GalleyState::bytes
    // takes in Restore, whereas the file on disk also begins with a count, which RecordBytes adds.
    TestSupport::ByteWriter w;
    for (const GalleyChipRecord& r : records) w.I32(r.current).I32(r.firstHeading).F32(r.progress).F32(r.x).F32(r.y);
    return w.data;
}

// Each test gets a world holding the board, the scene, the level and the pictures, and creates its
// games from it. Input goes through the scene's cursor and time through Frame, so the game sees
// clicks as it would in play. All of the files are written by the constructor, before any game
// reads them.
class GalleyTest : public ::testing::Test {
protected:
    GalleyTest() : world(SceneTests::GameScreen()) {
        world.scene.Write("data/mini_games/newlywed_minigame/galley.xml", BoardText());
        world.AddPlace(PlaceText(), MiniGameTests::MiniGameWorld::CompletionCounter("island_tokens"));
        world.SetLevel(kLevel);
        const std::string chip = world.scene.WritePicture("data/art/chip.png", Square(32));
        // Three materials per chip, named after the table's rows, so a row added to the table gets
        // its pictures here without further work.
        for (const auto& row : Gameplay::kChipTable)
            for (const char* suffix : {"", "_s", "_end"})
                world.scene.AddMaterial(std::string("mini_games/newlywed_minigame/") + row.name + suffix, chip);
        world.AddTexturePack("mini_games/newlywed_minigame/selections", {"active_zone_click_circle"}, Square(20));
        world.AddTexturePack("galley_minigame/paths", {"path0", "path1", "path2", "path3", "path4"}, Square(8));
        world.AddTexturePack("galley_minigame/alpha_selection", {"click_mask"}, Square(64));
    }

    // Every call builds a separate game on the same world, so a test can compare games or start
    // again with no selection or chip positions carried over.
    std::unique_ptr<Gameplay> Game() { return std::make_unique<Gameplay>(world.Context("island_tokens", "map")); }
    // The world steps first so that the input passed to Refresh belongs to the new frame. At the
    // default 0.1 seconds a chip covers 56 pixels, more than one ring leg; tests that need to see
    // it between points pass a shorter time.
    void Frame(Gameplay& game, float seconds = 0.1f) {
        world.Step(seconds);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    // One frame with MOUSE1 going down at `at`.
    void ClickAt(Gameplay& game, const Vector2& at) {
        // The button is down for a single frame. Setting the cursor again without it afterwards
        // keeps the next Frame from seeing a second click at the same place.
        world.scene.Cursor(at.x, at.y, true, true);
        Frame(game);
        world.scene.Cursor(at.x, at.y);
    }
    // The middle of the chip's click circle.
    static Vector2 ChipAt(const Gameplay& game, int chip) {
        const Kestrix::GUIWindow* circle = game.GetChips()[size_t(chip)].clickCircle->GetControl();
        return circle->GetAbsolutePosition() + circle->GetSize() * 0.5f;
    }
    // A destination click lands on the point 20 pixels below and left of the cursor.
    static Vector2 PointClick(int id) { return At(id) + Vector2(20.0f, 20.0f); }
    // Select the chip, click the point, and run until it stands still again.
    void Drive(Gameplay& game, int chip, int point) {
        ClickAt(game, ChipAt(game, chip));
        ClickAt(game, PointClick(point));
        for (int frame = 0; frame < 200 && game.GetMode() == Gameplay::Moving; ++frame) Frame(game);
    }
    // Checks the id and the drawn position together, because the id alone is not enough: a chip
    // stopped part way along a leg still has the last point it reached as its current one.
    static void ExpectOn(const Gameplay& game, int chip, int point) {
        const GalleyChip& c = game.GetChips()[size_t(chip)];
        EXPECT_EQ(c.current, point) << "chip " << chip;
        EXPECT_FLOAT_EQ(c.main->GetPosition().x, At(point).x) << "chip " << chip;
        EXPECT_FLOAT_EQ(c.main->GetPosition().y, At(point).y) << "chip " << chip;
    }
    // The chips where the records put them, through the state as restored.
    void Restore(Gameplay& game, const std::vector<GalleyChipRecord>& records, bool completed = false,
                 bool skipped = false) {
        // Fills the state by hand and skips the file, so tests can place chips anywhere, even off
        // the points. holdsState has to be set along with the bytes for the state to count as a
        // filled one.
        GalleyState state;
        const std::string bytes = ChipBytes(records);
        state.bytes.assign(bytes.begin(), bytes.end());
        state.completed = completed;
        state.skipped = skipped;
        state.holdsState = true;
        game.LoadState(state);
    }
    // Records of a new game: chips at rest on their start points, with heading and progress zero.
    // Tests change single entries of this list to set up a position.
    static std::vector<GalleyChipRecord> StartRecords() {
        std::vector<GalleyChipRecord> records;
        for (const auto& row : Gameplay::kChipTable)
            records.push_back({row.start, 0, 0.0f, At(row.start).x, At(row.start).y});
        return records;
    }
    std::wstring Folder() const { return Kestrix::FromUtf8(world.scene.engine.DataPath() + "/qk/island_tokens"); }
    std::string SavedFile() const {
        return TestSupport::ReadFile(world.scene.engine.DataPath() + "/qk/island_tokens/galley_minigame.mgs");
    }

    MiniGameTests::MiniGameWorld world;
};

TEST_F(GalleyTest, ANewGameStandsOnItsStartPointsAndAllowsSkipOnlyOnceRefreshed) {
    auto game = Game();
    const int starts[] = {20, 30, 15, 46, 1};
    // The expected starts are written out here instead of being taken from kChipTable, so a
    // changed table shows up as a failure.
    for (int chip = 0; chip < Gameplay::kChipCount; ++chip) {
        ExpectOn(*game, chip, starts[chip]);
        EXPECT_FLOAT_EQ(game->GetChips()[size_t(chip)].home->GetColor().a, 0.0f);
    }
    EXPECT_EQ(game->GetMode(), Gameplay::Idle);
    // Both the skip and the game's own cursor depend on a first Refresh, so they are checked on
    // either side of one.
    EXPECT_FALSE(game->IsSkipAllowed());
    EXPECT_FALSE(game->HasOwnCursor());
    Frame(*game);
    EXPECT_TRUE(game->IsSkipAllowed());
    EXPECT_TRUE(game->HasOwnCursor());
    EXPECT_EQ(world.scene.Count(Kestrix::MessageError), 0u);
}

TEST_F(GalleyTest, TheCursorPointsAtChipsTheMapWhileAChipIsSelectedAndTheWayBack) {
    auto game = Game();
    // Taken from a game of its own; the position holds for the fresh games below because new games
    // put the beach on the same point.
    const Vector2 chip = ChipAt(*game, Beach);
    // The test's click mask covers the 64 x 64 square at the screen's corner.
    const struct {
        const char* label;
        Vector2 at;
        bool selected;
        const char* cursor;
    } cases[] = {
        {"a chip", chip, false, "finger"},
        {"the map, nothing selected", {30.0f, 30.0f}, false, "default"},
        {"the map, a chip selected", {30.0f, 30.0f}, true, "finger"},
        {"beside the map, a chip selected", {300.0f, 300.0f}, true, "default"},
        {"the way back", {950.0f, 720.0f}, true, "arrow_back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto fresh = Game();
        // The hut is selected, not the beach, so the chip whose position was measured stays
        // unselected.
        if (c.selected) ClickAt(*fresh, ChipAt(*fresh, Hut));
        // The cursor is only moved, with no button down, so the frame tests hovering and leaves
        // the selection as it was.
        world.scene.Cursor(c.at.x, c.at.y);
        Frame(*fresh);
        EXPECT_EQ(fresh->GetCursorName(), c.cursor);
    }
}

TEST_F(GalleyTest, TheBoardFileIsReadOnceEveryPointIsKnown) {
    // Paths before the points join the same points as paths after them.
    world.scene.Write("data/first.xml", BoardText(true));
    world.scene.Write("data/last.xml", BoardText(false));
    GalleyBoard first, last;
    first.Load("data\\first.xml");
    last.Load("data\\last.xml");
    EXPECT_EQ(first.GetEdges(), last.GetEdges());
    // 41 ring legs and six sidings make 47 joins, which also shows that the closing leg from the
    // last ring point to the first is counted once.
    EXPECT_EQ(last.GetEdges().size(), size_t(kRingCount + 6));
    EXPECT_TRUE(first.IsJoined(Ring(40), Ring(0)));
    EXPECT_TRUE(first.IsJoined(46, Junction(46)));
    // Two siding ends are linked only through the ring, never directly.
    EXPECT_FALSE(first.IsJoined(1, 8));
    EXPECT_EQ(first.GetPosition(8).x, float(kLayout.at[8].x));

    const struct {
        const char* text;
        const wchar_t* abort;
    } faults[] = {
        {"<b><point id='0' pos='1 2'/><point id='2' pos='3 4'/></b>", L"point 1 has the id '2'"},
        {"<b><point id='0' pos='1 2'/><point id='x' pos='3 4'/></b>", L"point 1 has the id 'x'"},
        {"<b><point id='0'/></b>", L"point 0 lacks its 'id' or 'pos'"},
        {"<b><point pos='1 2'/></b>", L"point 0 lacks its 'id' or 'pos'"},
        {"<b><point id='0' pos='7'/></b>", L"point 0 has the position '7'"},
        {"<b><path points='0 1'/><point id='0' pos='1 2'/></b>", L"a path names point 1 of 1"},
        {"<b><point id='0' pos='1 2'/><path points='0 -1'/></b>", L"a path has the points '0 -1'"},
    };
    // Every text breaks one rule. Ids have to follow the order of the points, so a second point
    // numbered 2 is refused. "point 1 of 1" comes from a path standing before the only point: the
    // count is already 1, so the ids are checked after the points have been read.
    for (const auto& fault : faults) {
        SCOPED_TRACE(Kestrix::ToNarrow(fault.abort));
        world.scene.Write("data/bad.xml", fault.text);
        GalleyBoard board;
        EXPECT_EQ(TestSupport::AbortText([&] { board.Load("data\\bad.xml"); }),
                  std::wstring(L"Galley board 'data\\bad.xml': ") + fault.abort);
    }
    GalleyBoard spaced;
    // Brackets, semicolon and plus sign are passed over in a position, and 4.9 becomes 4: the
    // fraction is dropped, not rounded. An empty path adds nothing, and extra spaces between ids
    // do no harm.
    world.scene.Write("data/spaced.xml", "<b><point id='0' pos='(-3; +4.9)'/><point id='1' pos='0 0'/>"
                                         "<path points=''/><path points='  1   0 '/></b>");
    spaced.Load("data\\spaced.xml");
    EXPECT_EQ(spaced.GetPoints()[0].position, Kestrix::Point(-3, 4));
    EXPECT_TRUE(spaced.IsJoined(0, 1));
}

TEST_F(GalleyTest, TheDistanceIsNotNormalisedSoAChipOnAPointBlocksTheLowerEnd) {
    // Here t is the distance along the leg from B in pixels, not a fraction from 0 to 1. Past one
    // pixel the expected result is the plain distance to A: for (50, 30) that is 58.3, although
    // the leg itself is only 30 away. Behind B the distance to B comes back negative, and at t =
    // 0.6 it is scaled by 1 - 0.6, giving 0.4 * 10.02 = 4.01.
    const struct {
        const char* label;
        Vector2 a, b, p;
        float distance;
    } cases[] = {
        // B is the lower-numbered end, A the higher.
        {"on B, t = 0", {100, 0}, {0, 0}, {0, 0}, 0.0f},
        {"on A, t = |A - B| > 1", {100, 0}, {0, 0}, {100, 0}, 0.0f},
        {"behind B", {100, 0}, {0, 0}, {-30, 40}, -50.0f},
        {"beside B, t = 0.6 pixels", {100, 0}, {0, 0}, {0.6f, 10}, 0.4f * std::hypot(0.6f, 10.0f)},
        {"half way, measured from A", {100, 0}, {0, 0}, {50, 30}, std::hypot(50.0f, 30.0f)},
        {"both ends at one place", {5, 5}, {5, 5}, {8, 9}, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NEAR(GalleyBoard::SignedSegmentDistance(c.a, c.b, c.p), c.distance, 1e-4f);
    }

    // The beach on siding 1 blocks ring point 0, the lower end of its siding,
    // so the hut leaves siding 46 the long way round to siding 8.
    auto game = Game();
    ClickAt(*game, ChipAt(*game, Hut));
    ClickAt(*game, PointClick(8));
    // 29 ring points and the siding end make 30 legs, twice the 15 of the short way. The chips on
    // sidings 15, 20 and 30 do not close this side, because there the siding end has the lower id
    // and the junction stays open.
    std::vector<int> longWay;
    for (int k = 35; k >= 7; --k) longWay.push_back(Ring(k));
    longWay.push_back(8);
    EXPECT_EQ(game->GetRoute(), longWay);
    // With every way closed the chip still sets off, through the blocked points.
    auto closed = Game();
    std::vector<GalleyChipRecord> records = StartRecords();
    // Ring place 20 lies on the long way, while the beach still closes ring place 0 on the short
    // one, so neither direction is free.
    records[Volcano] = {Ring(20), 0, 0.0f, At(Ring(20)).x, At(Ring(20)).y};
    Restore(*closed, records);
    ClickAt(*closed, ChipAt(*closed, Hut));
    ClickAt(*closed, PointClick(8));
    // A route leaves out the point the chip stands on, so this one begins with the hut's junction.
    // Place 41 wraps to ring place 0, the blocked point.
    std::vector<int> shortWay{Ring(35)};
    for (int k = 36; k <= 41; ++k) shortWay.push_back(Ring(k));
    for (int k = 1; k <= 7; ++k) shortWay.push_back(Ring(k));
    shortWay.push_back(8);
    EXPECT_EQ(closed->GetRoute().size(), shortWay.size());
    EXPECT_EQ(closed->GetRoute(), shortWay);
}

TEST_F(GalleyTest, AChipStopsShortOfAnotherAndGoesBackToItsPointBeforeItsNextRoute) {
    auto game = Game();
    // The aircraft stands 64 pixels inside the middle of the leg from ring
    // point 4 to 5, more than 65 from either end, so it blocks neither.
    const Vector2 from = At(Ring(4)), to = At(Ring(5));
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    // The leg's direction turned by a right angle and scaled to length 1. Going round by rising
    // angle, this turn points to the centre of the ring.
    const Vector2 inward((from.y - to.y) / length, (to.x - from.x) / length);
    const Vector2 obstacle = (from + to) * 0.5f + inward * 64.0f;
    // With half a leg of about 17 pixels and 64 inwards, the ends are about 66 pixels from the
    // aircraft. If either came within 65, the search would block it and the chip would take
    // another route instead of stopping on this leg.
    ASSERT_GT(std::hypot(obstacle.x - from.x, obstacle.y - from.y), 65.0f);
    std::vector<GalleyChipRecord> records = StartRecords();
    records[Base] = {Ring(2), 0, 0.0f, At(Ring(2)).x, At(Ring(2)).y};
    // The aircraft keeps point 30 as its current point while x and y put it elsewhere. What holds
    // up the base is where the aircraft is drawn.
    records[Aircraft] = {30, 0, 0.0f, obstacle.x, obstacle.y};
    Restore(*game, records);
    ClickAt(*game, ChipAt(*game, Base));
    ClickAt(*game, PointClick(Ring(6)));
    EXPECT_EQ(game->GetRoute(), (std::vector<int>{Ring(3), Ring(4), Ring(5), Ring(6)}));
    // 2.8 pixels a frame.
    for (int frame = 0; frame < 100 && !game->GetRoute().empty(); ++frame) Frame(*game, 0.005f);
    const GalleyChip& base = game->GetChips()[Base];
    const float gap = std::hypot(base.main->GetPosition().x - obstacle.x, base.main->GetPosition().y - obstacle.y);
    EXPECT_GE(gap, 65.0f);
    EXPECT_LT(gap, 65.0f + 2.8f);
    // Ring place 4 remains the current point because the next one was never reached, and the
    // heading still names the first point of the whole route, not of the last leg.
    EXPECT_EQ(base.current, Ring(4));
    EXPECT_GT(base.progress, 0.0f);
    EXPECT_EQ(base.firstHeading, Ring(3));
    // The route is emptied one frame before the mode changes from Moving to Selected, so one more
    // frame is needed here.
    Frame(*game, 0.005f);
    EXPECT_EQ(game->GetMode(), Gameplay::Selected);
    EXPECT_FALSE(base.home->GetControl()->visible);

    // Back the way it came: first to ring point 4, then on along the route.
    const Vector2 stoppedAt = base.main->GetPosition();
    ClickAt(*game, PointClick(Ring(2)));
    EXPECT_TRUE(game->IsReturning());
    // The route is searched from ring place 4, the last point reached. The stretch back to it is
    // not part of the list; IsReturning marks it instead.
    EXPECT_EQ(game->GetRoute(), (std::vector<int>{Ring(3), Ring(2)}));
    EXPECT_FLOAT_EQ(base.progress, 0.0f);
    // One millisecond at 560 pixels a second is 0.56 pixels, so the way back has to start from
    // where the chip stopped, without a jump to a point.
    Frame(*game, 0.001f);
    const Vector2 step = base.main->GetPosition() - stoppedAt;
    EXPECT_NEAR(std::hypot(step.x, step.y), 0.56f, 0.01f);
    for (int frame = 0; frame < 20 && game->IsReturning(); ++frame) Frame(*game, 0.005f);
    ExpectOn(*game, Base, Ring(4));
    // Full frames of 56 pixels are longer than a leg, yet the chip has to end exactly on its
    // destination and not beyond it.
    for (int frame = 0; frame < 100 && game->GetMode() == Gameplay::Moving; ++frame) Frame(*game);
    ExpectOn(*game, Base, Ring(2));
    EXPECT_EQ(base.firstHeading, Ring(3));

    // A click whose nearest point is its own, while it stands there, moves nothing.
    ClickAt(*game, PointClick(Ring(2)) + Vector2(15.0f, 0.0f));
    EXPECT_FALSE(game->IsReturning());
    EXPECT_TRUE(game->GetRoute().empty());
    Frame(*game);
    EXPECT_EQ(game->GetMode(), Gameplay::Selected);
    ExpectOn(*game, Base, Ring(2));
}

// A click made while a chip is still moving is not taken, now or once the
// chip stands still, whether it was on another chip or on a point: the
// moved chip stays selected where it stopped.
TEST_F(GalleyTest, AClickDuringAMoveIsNotTaken) {
    const struct {
        const char* name;
        bool onChip;
    } cases[] = {{"another chip", true}, {"a point", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = Game();
        std::vector<GalleyChipRecord> records = StartRecords();
        records[Base] = {Ring(2), 0, 0.0f, At(Ring(2)).x, At(Ring(2)).y};
        Restore(*game, records);
        ClickAt(*game, ChipAt(*game, Base));
        ClickAt(*game, PointClick(Ring(4)));
        ASSERT_EQ(game->GetMode(), Gameplay::Moving);
        // A hundredth of a second takes the chip 5.6 of the roughly 67 pixels to its destination,
        // so the next click falls while it is under way.
        Frame(*game, 0.01f);
        ASSERT_EQ(game->GetMode(), Gameplay::Moving);
        ClickAt(*game, c.onChip ? ChipAt(*game, Volcano) : PointClick(Ring(2)));
        for (int frame = 0; frame < 200 && game->GetMode() == Gameplay::Moving; ++frame) Frame(*game);
        // A click that had been kept for later would act in these frames, by selecting the volcano
        // or by sending the base back to ring place 2.
        for (int frame = 0; frame < 3; ++frame) {
            Frame(*game);
            EXPECT_EQ(game->GetMode(), Gameplay::Selected);
            EXPECT_EQ(game->GetSelected(), int(Base));
            ExpectOn(*game, Base, Ring(4));
        }
    }
}

// The way back lies under the close-up's close button: a click there shuts
// the close-up and must not also send the selected chip off.
TEST_F(GalleyTest, AClickOnTheWayBackSendsNoChip) {
    auto game = Game();
    ClickAt(*game, ChipAt(*game, Hut));
    ASSERT_EQ(game->GetMode(), Gameplay::Selected);
    ClickAt(*game, {950.0f, 720.0f});
    // The extra frames give a wrongly chosen route time to change the mode or move the hut off its
    // point.
    for (int frame = 0; frame < 3; ++frame) Frame(*game);
    EXPECT_EQ(game->GetMode(), Gameplay::Selected);
    EXPECT_EQ(game->GetSelected(), int(Hut));
    ExpectOn(*game, Hut, Gameplay::kChipTable[Hut].start);
}

TEST_F(GalleyTest, TheSolverDrivesTheFiveChipsHomeAndTheQuestEngineHearsTheWin) {
    MiniGameTests::ManagedGame<Gameplay> managed(world, "island_tokens", "map");
    managed.Step();
    auto step = [&] { managed.Step(); };
    Gameplay* game = managed.Open();
    ASSERT_NE(game, nullptr);
    world.scene.ClearLog();
    // The hut parks on the free siding, then each chip takes the place just
    // left: six moves, each selected by a click on the chip.
    MiniGameTests::WorldPuzzleInput input(world, step);
    EXPECT_TRUE((*MiniGameTests::FindPuzzleSolver("qk_puzzle_map"))(input, *game));
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    // Five chips need six selections because the hut moves twice, first to siding 8 and at the end
    // to its goal. A lost or repeated click would change the count.
    EXPECT_EQ(world.SoundsAsked(Gameplay::kSelectSound), 6u);
    for (const GalleyChip& chip : game->GetChips()) EXPECT_TRUE(chip.home->GetControl()->visible);
    step();
    EXPECT_EQ(world.variables.GetVar("_complete_mini_game-island_tokens"), "1");
    // The place's script counts completions, so "1" shows that the win was reported once and not
    // again on a later frame.
    EXPECT_EQ(world.variables.GetVar("completions"), "1");
    // From now on only the scene's path layers fade in.
    for (int frame = 0; frame < 7; ++frame) step();
    EXPECT_FLOAT_EQ(world.place->GetLayer("path_1")->GetWindow()->ownAlpha, 1.0f);
    EXPECT_FLOAT_EQ(world.place->GetLayer("path_2")->GetWindow()->ownAlpha, 1.0f);
}

TEST_F(GalleyTest, ASkipFadesTheChipsOutOntoTheirGoalsAndASavedSkipComesBackHome) {
    auto game = Game();
    Frame(*game);
    game->Complete(true);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->WasSkipped());
    // Phase 0: one second of fading out where they stand.
    for (int frame = 0; frame < 5; ++frame) Frame(*game);
    EXPECT_NEAR(game->GetChips()[Base].main->GetColor().a, 0.5f, 1e-4f);
    ExpectOn(*game, Base, 20);
    // Eleven frames in total make 1.1 seconds. The extra one carries the timer past the full
    // second even if ten additions of 0.1f fall just short of it; the later phases are given the
    // same margin.
    for (int frame = 0; frame < 6; ++frame) Frame(*game);
    EXPECT_EQ(game->GetSkipPhase(), 1);
    for (int chip = 0; chip < Gameplay::kChipCount; ++chip) {
        ExpectOn(*game, chip, Gameplay::kChipTable[size_t(chip)].goal);
        EXPECT_FLOAT_EQ(game->GetChips()[size_t(chip)].home->GetColor().a, 1.0f);
    }
    // Phase 1: back in over a second; phase 2: the scene's paths.
    for (int frame = 0; frame < 11; ++frame) Frame(*game);
    EXPECT_EQ(game->GetSkipPhase(), 2);
    EXPECT_NEAR(game->GetChips()[Hut].main->GetColor().a, 1.0f, 1e-4f);
    for (int frame = 0; frame < 11; ++frame) Frame(*game);
    EXPECT_EQ(game->GetSkipPhase(), 3);
    EXPECT_FLOAT_EQ(world.place->GetLayer("path_1")->GetWindow()->ownAlpha, 1.0f);

    auto state = game->CreateState();
    game->SaveState(*state);
    state->Save(Folder());
    // The length is passed because the bytes contain a zero, at which a plain literal would end.
    EXPECT_EQ(TestSupport::ReadFile(world.scene.engine.DataPath() + "/qk/island_tokens/base_info.mgs"),
              std::string("\1\0\1", 3));
    auto back = Game();
    auto read = back->CreateState();
    read->Load(Folder());
    back->LoadState(*read);
    EXPECT_TRUE(back->IsCompleted());
    EXPECT_TRUE(back->WasSkipped());
    // No frame has run on this game, so the load itself has to put the chips on their goals,
    // without playing the fades again.
    for (int chip = 0; chip < Gameplay::kChipCount; ++chip) ExpectOn(*back, chip, Gameplay::kChipTable[size_t(chip)].goal);
    EXPECT_EQ(world.scene.Count(Kestrix::MessageError), 0u);
}

// The 104 bytes of five records, chip order.
std::string RecordBytes(const std::vector<GalleyChipRecord>& records, uint32_t count = 5) {
    return TestSupport::ByteWriter().U32(count).data + ChipBytes(records);
}

TEST_F(GalleyTest, TheFileHoldsFiveRecordsAndAChipStoppedMidLegComesBackThereForTheSolverToGoOn) {
    auto game = Game();
    auto state = game->CreateState();
    game->SaveState(*state);
    state->Save(Folder());
    const std::string fresh = SavedFile();
    EXPECT_EQ(fresh.size(), 104u);
    EXPECT_EQ(fresh, RecordBytes(StartRecords()));
    // The count 5, then 0x14 = 20, the base's start point, both with the low byte first.
    EXPECT_EQ(fresh.substr(0, 8), std::string("\5\0\0\0\x14\0\0\0", 8));

    // Stopped half way between two points, with the progress of the stop.
    std::vector<GalleyChipRecord> records = StartRecords();
    const Vector2 half = (At(Ring(4)) + At(Ring(5))) * 0.5f;
    records[Beach] = {Ring(4), Ring(3), 0.035f, half.x, half.y};
    Restore(*game, records);
    game->SaveState(*state);
    state->Save(Folder());
    const std::string mid = SavedFile();
    EXPECT_EQ(mid, RecordBytes(records));
    auto back = Game();
    auto read = back->CreateState();
    read->Load(Folder());
    back->LoadState(*read);
    const GalleyChip& beach = back->GetChips()[Beach];
    EXPECT_FLOAT_EQ(beach.main->GetPosition().x, half.x);
    EXPECT_FLOAT_EQ(beach.progress, 0.035f);
    EXPECT_EQ(beach.firstHeading, Ring(3));
    // Saving a restored game has to give the same bytes, so a stopped chip does not drift through
    // repeated saving and loading.
    back->SaveState(*read);
    read->Save(Folder());
    EXPECT_EQ(SavedFile(), mid);
    // Its next move starts with the way back to its point.
    Frame(*back);
    ClickAt(*back, ChipAt(*back, Beach));
    ClickAt(*back, PointClick(Ring(6)));
    EXPECT_TRUE(back->IsReturning());
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
    // The solver takes the board on from there, the beach still on its way back.
    MiniGameTests::WorldPuzzleInput input(world, [&] { Frame(*back); });
    EXPECT_TRUE((*MiniGameTests::FindPuzzleSolver("qk_puzzle_map"))(input, *back));
}

TEST_F(GalleyTest, ADamagedStateIsRefusedAndTheChipsStartFresh) {
    std::vector<GalleyChipRecord> moved = StartRecords();
    // All the chips are put on ring place 10, where none of them starts, so a state applied even
    // in part would show up in the position checks.
    for (GalleyChipRecord& record : moved) record = {Ring(10), 0, 0.0f, At(Ring(10)).x, At(Ring(10)).y};
    const std::string good = RecordBytes(moved);
    // Offsets count from the start of the file: 0 is the count, 4 the base's current point, 8 its
    // heading, and 24 = 4 + 20 the aircraft's current point.
    auto with = [&](size_t at, int32_t value) {
        std::string bytes = good;
        TestSupport::PatchLittleEndian(bytes, at, uint32_t(value));
        return bytes;
    };
    const struct {
        const char* label;
        std::string bytes;
        const wchar_t* reason;
    } cases[] = {
        {"empty", "", L"refused"},
        {"one byte short", good.substr(0, good.size() - 1), L"refused"},
        {"a trailing byte", good + '\0', L"holds 5 chip records in 101 bytes"},
        {"four records", RecordBytes(std::vector<GalleyChipRecord>(moved.begin(), moved.end() - 1), 4),
         L"holds 4 chip records"},
        {"a count beyond the bytes", with(0, 1000), L"Too many chip records"},
        {"point 47", with(4, 47), L"does not hold five chips on points of the board"},
        {"point -1", with(24, -1), L"does not hold five chips on points of the board"},
        {"heading for point 99", with(8, 99), L"does not hold five chips on points of the board"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The flags file is complete in these cases, so a refusal can come only from the chip
        // file.
        world.scene.engine.Write("qk/island_tokens/base_info.mgs", std::string("\0\1\0", 3));
        world.scene.engine.Write("qk/island_tokens/galley_minigame.mgs", c.bytes);
        world.scene.ClearLog();
        auto game = Game();
        auto state = game->CreateState();
        state->Load(Folder());
        game->LoadState(*state);
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
        for (int chip = 0; chip < Gameplay::kChipCount; ++chip)
            ExpectOn(*game, chip, Gameplay::kChipTable[size_t(chip)].start);
        EXPECT_FALSE(game->IsSkipAllowed());
    }
    // Without its flags the whole state is refused.
    world.scene.engine.Write("qk/island_tokens/galley_minigame.mgs", good);
    // Two bytes where the flags take three. The chip records are good this time, yet the base has
    // to stay on point 20, and the leading 1 must not mark the game as completed.
    world.scene.engine.Write("qk/island_tokens/base_info.mgs", "\1\0");
    auto game = Game();
    auto state = game->CreateState();
    state->Load(Folder());
    game->LoadState(*state);
    ExpectOn(*game, Base, 20);
    EXPECT_FALSE(game->IsCompleted());
}

TEST_F(GalleyTest, AMissingLayerEndsTheGameNamingIt) {
    for (const char* missing : {"chip_place", "active_zone_go_back", "reset_button/selection"}) {
        SCOPED_TRACE(missing);
        // The layer's first letter, c, a or r, gives each case a scene file of its own.
        const std::string file = std::string("data/scenes/") + missing[0] + "/s.xml";
        const std::string text = PlaceText(missing, false);
        EXPECT_EQ(MiniGameTests::AbortOverScene<Gameplay>(world, text, file, "island_tokens", "map"),
                  MiniGameTests::MissingLayerText("island_tokens", missing));
    }
}

}  // namespace GalleyTesting
