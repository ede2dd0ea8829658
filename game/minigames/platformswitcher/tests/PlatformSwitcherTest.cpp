// The platform switcher played frame by frame by clicks on its cells:
// stepping forward and back, spent colours, the wipe at the end cell with
// units left, the solution clicked to a win through the quest engine, the
// skip's replay and its labels, the strips of the route, and the stream.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/platformswitcher/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace PlatformSwitcherTesting {

using Kestrix::Point;
using Kestrix::Vector2;
using Cell = TheGame::PlatformSwitcher::Cell;
using Gameplay = TheGame::PlatformSwitcher::Gameplay;
using RouteLine = TheGame::PlatformSwitcher::RouteLine;

// Rows 0 to 6, index x + 8 y; the solution runs along row 3.
const char* const kField =
    "........"
    "........"
    "rrrrrrrr"
    "rrggbbrg"
    "gbgbgbgb"
    "........"
    "........";
// Seven entries of four characters, 28 in all, beginning with the first step: the start cell 0,3
// is not listed. The saved replay position counts these characters, so 4 stands for one entry
// done.
const char* const kPath = "1,3;2,3;3,3;4,3;5,3;6,3;7,3;";

// The default counts match what row 3 uses up: red at x 0, 1 and 6, green at 2, 3 and 7, blue at 4
// and 5. Start and end cells take a unit too, so raising one count leaves a unit over at the end
// cell.
std::string Config(int red = 3, int green = 3, int blue = 2, const std::string& field = kField,
                   const std::string& path = kPath) {
    return "<cfg field='" + field + "' red='" + std::to_string(red) + "' green='" + std::to_string(green) +
           "' blue='" + std::to_string(blue) + "' path='" + path + "'/>";
}

// Builds the place with the one layer named in missing left out, so a test can take away a layer
// the game asks for. The two light layers go in unconditionally, and script false leaves the place
// without its script list.
std::string PlaceText(const std::string& missing = "", bool script = true) {
    std::string layers;
    auto add = [&](const std::string& name, const std::string& text) {
        if (name != missing) layers += text;
    };
    add("mini_game", "<mini_game size='352 400' position='100 40'/>");
    add("back", "<back size='40 40' position='0 700'/>");
    for (const char* colour : {"red", "green", "blue"})
        add(std::string("number_") + colour, std::string("<number_") + colour +
                                                 " type='text_label' size='40 20' position='600 " +
                                                 (colour[0] == 'r' ? "600" : colour[0] == 'g' ? "560" : "520") + "'/>");
    layers += "<light_start size='8 8' alpha='0'/><light_end size='8 8' alpha='0'/>";
    const std::string scripts = script ? "<scripts><script file_name='place.lua'/></scripts>" : "";
    return "<place><layers>" + layers + "</layers><maps/>" + scripts + "</place>";
}

const char* const kLevel =
    "<level><mini_games><stepping_stones type='qk_wharf_sub_puzzle_gate'/></mini_games></level>";

// One world serves a whole test, while games are made on demand against it. A test that needs
// another configuration overwrites cfg.xml before it calls Game.
class PlatformSwitcherTest : public ::testing::Test {
protected:
    PlatformSwitcherTest() : world(SceneTests::GameScreen()) {
        world.scene.Write("data/mini_games/qk_wharf_puzzle/cfg.xml", Config());
        world.AddPlace(PlaceText(), MiniGameTests::MiniGameWorld::CompletionCounter("stepping_stones"));
        world.SetLevel(kLevel);
        TestSupport::Picture picture(16, 16);
        picture.Fill(0, 0, 16, 16, {120, 120, 120});
        for (const char* colour : {"red", "green", "blue"})
            for (const char* suffix : {"_n", "_s", "_p"}) {
                const std::string name = std::string(colour) + suffix;
                world.scene.AddMaterial("qk_wharf_sub_puzzle_gate/" + name,
                                        world.scene.WritePicture("data/art/" + name + ".png", picture));
            }
        world.scene.AddMaterial(Gameplay::kLineShader, world.scene.WritePicture("data/art/line.png", picture));
    }

    // Makes a game that nothing refreshes but Frame. Two games may share the world, as in the
    // tests that load a saved stream into a second one.
    std::unique_ptr<Gameplay> Game() {
        return std::make_unique<Gameplay>(world.Context("stepping_stones", "mini_game"));
    }
    void Frame(Gameplay& game, float seconds = 0.1f) {
        world.Step(seconds);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    // Works for coloured cells alone: a '.' in the field leaves GetNormal null. Cells are 46
    // apart, so 23 to the right of the corner is half way along.
    static Vector2 CellAt(Gameplay& game, const Point& at) {
        const Kestrix::GUIWindow* window = game.GetCell(at.x, at.y)->GetNormal()->GetControl();
        return window->GetAbsolutePosition() + Vector2(23.0f, 23.0f);
    }
    // The press lasts one frame. Cursor is called again without the flags straight after it, so
    // later frames find the cursor resting on the cell but no new click.
    void Click(Gameplay& game, const Point& at) {
        const Vector2 p = CellAt(game, at);
        world.scene.Cursor(p.x, p.y, true, true);
        Frame(game);
        world.scene.Cursor(p.x, p.y);
    }
    std::wstring Label(const char* colour) const {
        auto* label = dynamic_cast<Kestrix::GUITextLabel*>(
            world.place->GetLayer(std::string("number_") + colour)->GetWindow());
        return label ? label->GetText() : L"?";
    }
    size_t Sounds(const char* sound) const { return world.SoundsAsked(sound); }
    // Lists cells by rising index, not in the order they were walked: index 24 comes out as 0,3.
    // Expected routes have to be written in that order.
    static std::vector<Point> Route(Gameplay& game) {
        std::vector<Point> on;
        for (int i = 0; i < Gameplay::kCells; ++i)
            if (game.CellAt(i).IsOnRoute()) on.emplace_back(i % 8, i / 8);
        return on;
    }
    static std::vector<uint8_t> Bytes(const Gameplay& game) { return MiniGameTests::SavedStream(game); }
    bool Load(Gameplay& game, const std::vector<uint8_t>& bytes) { return MiniGameTests::RestoreStream(world, game, bytes); }

    MiniGameTests::MiniGameWorld world;
};

TEST_F(PlatformSwitcherTest, TheBoardWrapsEveryEightCellsAndTheStartCellTakesAUnit) {
    auto game = Game();
    EXPECT_TRUE(world.scene.Logged(Kestrix::MessagePlain, L"PlatformSwitcher Minigame started"));
    // 400 high: row 0 at y 336, every row 47 lower, even rows half a cell right.
    const struct {
        Point at;
        Vector2 position;
    } cells[] = {{{0, 2}, {23, 242}}, {{7, 2}, {345, 242}}, {{0, 3}, {0, 195}}, {{7, 4}, {345, 148}}};
    // With 46 from cell to cell, x 7 in an even row comes to 23 + 7 * 46 = 345, and row 4 lies at
    // 336 - 4 * 47 = 148.
    for (const auto& c : cells) {
        const Vector2 p = game->GetCell(c.at.x, c.at.y)->GetNormal()->GetPosition();
        EXPECT_FLOAT_EQ(p.x, c.position.x) << c.at.x << "," << c.at.y;
        EXPECT_FLOAT_EQ(p.y, c.position.y) << c.at.x << "," << c.at.y;
    }
    EXPECT_EQ(game->GetCell(0, 0)->GetNormal(), nullptr);
    EXPECT_EQ(Route(*game), (std::vector<Point>{{0, 3}}));
    // The start cell points to itself. A predecessor of 0,0 means off the route, as the later
    // tests check, so the start needs some other value to count as on it.
    EXPECT_EQ(game->GetCell(0, 3)->predecessor, Point(0, 3));
    EXPECT_EQ(game->GetCounter(1), 2);
    EXPECT_EQ(Label("red"), L"2");
    EXPECT_EQ(Label("green"), L"3");
    EXPECT_EQ(game->GetState(), Gameplay::Playing);
    EXPECT_TRUE(game->IsSkipAllowed());
}

TEST_F(PlatformSwitcherTest, OnlyTheHeadStepsBackAndASpentColourIsNotEntered) {
    auto game = Game();
    world.scene.ClearLog();
    Click(*game, {0, 3});
    EXPECT_EQ(game->GetHead(), Point(0, 3));
    EXPECT_EQ(Sounds(Gameplay::kClickSound), 0u);
    // Red goes 2, 1, 0 over these two clicks, since both cells are red, and the drop to 0 is what
    // plays the zero sound.
    Click(*game, {1, 3});
    Click(*game, {1, 2});
    EXPECT_EQ(game->GetHead(), Point(1, 2));
    EXPECT_EQ(game->GetCounter(1), 0);
    EXPECT_EQ(Sounds(Gameplay::kZeroSound), 1u);
    EXPECT_EQ(game->GetSegments().size(), 2u);
    // A red neighbour with red spent takes neither the click nor the hover.
    const Vector2 red = CellAt(*game, {2, 2});
    world.scene.Cursor(red.x, red.y);
    for (int frame = 0; frame < 3; ++frame) Frame(*game);
    EXPECT_FLOAT_EQ(game->GetCell(2, 2)->GetHover()->GetColor().a, 0.0f);
    Click(*game, {2, 2});
    EXPECT_EQ(game->GetHead(), Point(1, 2));
    // A route cell behind the head does nothing; the head steps back.
    Click(*game, {1, 3});
    EXPECT_EQ(game->GetHead(), Point(1, 2));
    Click(*game, {1, 2});
    EXPECT_EQ(game->GetHead(), Point(1, 3));
    EXPECT_EQ(game->GetCounter(1), 1);
    EXPECT_EQ(Label("red"), L"1");
    EXPECT_EQ(game->GetSegments().size(), 1u);
    EXPECT_EQ(game->GetCell(1, 2)->predecessor, Point(0, 0));
    EXPECT_FALSE(game->GetCell(1, 2)->IsOnRoute());
    EXPECT_EQ(Route(*game), (std::vector<Point>{{0, 3}, {1, 3}}));
    // Three click sounds: two steps forward and the step back. The refused clicks on 2,2 and 1,3
    // added none, and the step that spent the last red counts here as well as under the zero
    // sound.
    EXPECT_EQ(Sounds(Gameplay::kClickSound), 3u);
    // Off the stored path again, the solver steps back by the head and wins.
    Click(*game, {1, 2});
    MiniGameTests::WorldPuzzleInput input(world, [&] { Frame(*game); });
    EXPECT_TRUE((*MiniGameTests::FindPuzzleSolver("qk_wharf_sub_puzzle_gate"))(input, *game));
    EXPECT_EQ(Route(*game).size(), 8u);
}

TEST_F(PlatformSwitcherTest, ReachingTheEndWithUnitsLeftWipesTheRoute) {
    // One green more than the path uses, so entering 7,3 takes green from 2 to 1 instead of to 0.
    // The file must be in place before Game reads it.
    world.scene.Write("data/mini_games/qk_wharf_puzzle/cfg.xml", Config(3, 4, 2));
    auto game = Game();
    for (int x = 1; x <= 6; ++x) Click(*game, {x, 3});
    EXPECT_EQ(game->GetSegments().size(), 6u);
    world.scene.ClearLog();
    Click(*game, {7, 3});
    EXPECT_EQ(Sounds(Gameplay::kResetSound), 1u);
    EXPECT_EQ(game->GetState(), Gameplay::Playing);
    EXPECT_TRUE(game->GetSegments().empty());
    EXPECT_EQ(game->GetHead(), Point(0, 3));
    EXPECT_EQ(Route(*game), (std::vector<Point>{{0, 3}}));
    EXPECT_EQ(game->GetCounter(1), 2);
    EXPECT_EQ(game->GetCounter(2), 4);
    EXPECT_EQ(game->GetCounter(3), 2);
    EXPECT_EQ(game->GetFlyingHighlight(), nullptr);
    for (int i = 0; i < Gameplay::kCells; ++i) {
        if (i == 24) continue;
        EXPECT_EQ(game->CellAt(i).predecessor, Point(0, 0)) << i;
    }
    EXPECT_FLOAT_EQ(game->GetCell(7, 3)->GetNormal()->GetColor().a, 1.0f);
}

TEST_F(PlatformSwitcherTest, TheSolverClicksTheStoredPathToAWinAndTheLightsFadeIn) {
    MiniGameTests::ManagedGame<Gameplay> managed(world, "stepping_stones", "mini_game");
    managed.Step();
    auto step = [&] { managed.Step(); };
    Gameplay* game = managed.Open();
    ASSERT_NE(game, nullptr);
    world.scene.ClearLog();
    MiniGameTests::WorldPuzzleInput input(world, step);
    EXPECT_TRUE((*MiniGameTests::FindPuzzleSolver("qk_wharf_sub_puzzle_gate"))(input, *game));
    EXPECT_EQ(game->GetState(), Gameplay::Finished);
    EXPECT_EQ(Sounds(Gameplay::kCompleteSound), 1u);
    // One for each colour: blue runs out at 5,3, red at 6,3 and green at the end cell 7,3.
    EXPECT_EQ(Sounds(Gameplay::kZeroSound), 3u);
    EXPECT_EQ(game->GetSegments().size(), 7u);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    step();
    EXPECT_EQ(world.variables.GetVar("_complete_mini_game-stepping_stones"), "1");
    EXPECT_EQ(world.variables.GetVar("completions"), "1");
    for (int frame = 0; frame < 20; ++frame) step();
    EXPECT_FLOAT_EQ(world.place->GetLayer("light_end")->GetWindow()->ownAlpha, 1.0f);
}

TEST_F(PlatformSwitcherTest, TheSkipReplaysThePathAndTheCountersFollowTheLabels) {
    auto game = Game();
    // A step is taken first so that the skip has something to undo: the route must shrink to the
    // start cell before the replay.
    Click(*game, {1, 3});
    game->Complete(true);
    EXPECT_EQ(game->GetState(), Gameplay::ReplayStep);
    EXPECT_TRUE(game->GetSegments().empty());
    EXPECT_EQ(Route(*game), (std::vector<Point>{{0, 3}}));
    EXPECT_FALSE(game->IsCompleted());
    // One entry a step, a step every 0.125 s.
    Frame(*game, 0.1f);
    EXPECT_EQ(game->GetSegments().size(), 1u);
    // Red shows 1, not 0: the unit spent by the click before the skip was given back, and the
    // replayed 1,3 took one again.
    EXPECT_EQ(Label("red"), L"1");
    EXPECT_EQ(game->GetCounter(1), 1);
    // These two frames add 0.2 s, more than the 0.125 s, yet no strip appears until the next
    // frame: the frame that ends the wait does not also take the step.
    Frame(*game, 0.1f);
    Frame(*game, 0.1f);
    EXPECT_EQ(game->GetSegments().size(), 1u);
    Frame(*game, 0.05f);
    EXPECT_EQ(game->GetSegments().size(), 2u);
    EXPECT_EQ(Label("green"), L"2");
    // Each strip runs on from the last cell replayed.
    const auto& strips = game->GetSegments();
    EXPECT_FLOAT_EQ(strips[1]->start.x, strips[0]->end.x);
    // A pass pairs a frame of 0.125 s for the wait with one of no time for the step. Five entries
    // remain here, so the limit of 20 passes leaves room and still keeps a stuck replay from
    // looping for ever.
    for (int frame = 0; frame < 20 && game->GetState() != Gameplay::Finished; ++frame) {
        Frame(*game, 0.125f);
        Frame(*game, 0.0f);
    }
    EXPECT_EQ(game->GetState(), Gameplay::Finished);
    EXPECT_EQ(game->GetSegments().size(), 7u);
    for (const char* colour : {"red", "green", "blue"}) EXPECT_EQ(Label(colour), L"0") << colour;
    EXPECT_EQ(Route(*game).size(), 8u);
    Frame(*game);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->WasSkipped());
    // Restored, it shows what the player saw.
    auto back = Game();
    ASSERT_TRUE(Load(*back, Bytes(*game)));
    for (const char* colour : {"red", "green", "blue"}) EXPECT_EQ(Label(colour), L"0") << colour;
    EXPECT_EQ(back->GetSegments().size(), 7u);
}

// Writes by hand the bytes the game is expected to save, in the order of its fields: state, head,
// replay position, three counters, a predecessor for each of the 56 cells, then the counted
// strips. Cells not named in predecessors get 0,0, the mark for off the route.
std::vector<uint8_t> Stream(int state, Point head, int replay, int red, int green, int blue,
                            const std::vector<std::pair<int, Point>>& predecessors,
                            const std::vector<std::pair<Vector2, Vector2>>& segments) {
    std::vector<Point> all(Gameplay::kCells, Point(0, 0));
    for (const auto& [index, from] : predecessors) all[size_t(index)] = from;
    TestSupport::ByteWriter w;
    w.I32(state).I32(head.x).I32(head.y).I32(replay).I32(red).I32(green).I32(blue);
    for (const Point& p : all) w.I32(p.x).I32(p.y);
    w.U32(uint32_t(segments.size()));
    for (const auto& [a, b] : segments) w.F32(a.x).F32(a.y).F32(b.x).F32(b.y);
    return std::vector<uint8_t>(w.data.begin(), w.data.end());
}

TEST_F(PlatformSwitcherTest, TheStreamHoldsTheRouteAndItsStrips) {
    auto game = Game();
    const std::vector<uint8_t> fresh = Bytes(*game);
    // 7 integers, 56 predecessors of 2 integers and the count make 120 values of 4 bytes, 480 in
    // all. A strip adds 4 floats, 16 bytes, hence 512 below for two.
    EXPECT_EQ(fresh.size(), 480u);
    EXPECT_EQ(fresh, Stream(1, {0, 3}, 0, 2, 3, 2, {{24, {0, 3}}}, {}));

    Click(*game, {1, 3});
    Click(*game, {2, 3});
    // Start (0, 195), then (46, 195) and (92, 195), each + (20, 26).
    const std::vector<uint8_t> two = Bytes(*game);
    EXPECT_EQ(two.size(), 512u);
    // Cells 24, 25 and 26 are 0,3, 1,3 and 2,3, so the chain of predecessors leads from the head
    // back to the start, which names itself.
    EXPECT_EQ(two, Stream(1, {2, 3}, 0, 1, 2, 2, {{24, {0, 3}}, {25, {0, 3}}, {26, {1, 3}}},
                          {{{20, 221}, {66, 221}}, {{66, 221}, {112, 221}}}));
    const RouteLine& strip = *game->GetSegments()[1];
    const Kestrix::GUIWindow* window = strip.sprite->GetControl();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->customTransform);
    // Scaled to 46 x 16, centred on the middle of the segment plus the board's place.
    const Vector2 board = world.place->GetLayer("mini_game")->GetWindow()->GetAbsolutePosition();
    EXPECT_FLOAT_EQ(window->customMatrix.m[0], 46.0f);
    EXPECT_FLOAT_EQ(window->customMatrix.m[5], 16.0f);
    // The strip runs from x 66 to 112 at y 221, so its middle is 89, 221 and it has no turn. What
    // is left in the matrix's shift is the middle less half of the strip's 46 by 16.
    EXPECT_FLOAT_EQ(window->customMatrix.m[3], board.x + 89.0f - 23.0f);
    EXPECT_FLOAT_EQ(window->customMatrix.m[7], board.y + 221.0f - 8.0f);

    auto back = Game();
    ASSERT_TRUE(Load(*back, two));
    EXPECT_EQ(Route(*back), (std::vector<Point>{{0, 3}, {1, 3}, {2, 3}}));
    EXPECT_EQ(back->GetHead(), Point(2, 3));
    EXPECT_EQ(Label("green"), L"2");
    EXPECT_EQ(Bytes(*back), two);
    // It plays on: the head steps back.
    Click(*back, {2, 3});
    EXPECT_EQ(back->GetHead(), Point(1, 3));
    EXPECT_EQ(back->GetSegments().size(), 1u);
}

TEST_F(PlatformSwitcherTest, DamagedStreamsAreRefusedAndTheBoardStaysFresh) {
    // These are the bytes a new game saves, as the test before shows, so comparing against them
    // after a refused load proves that nothing of the damaged stream stuck.
    const std::vector<uint8_t> good = Stream(1, {0, 3}, 0, 2, 3, 2, {{24, {0, 3}}}, {});
    // Fields are 4 bytes wide, so field 119 starts at byte 476, the last integer of the stream.
    auto with = [&](size_t field, int32_t value) {
        return MiniGameTests::WithInt32(good, 4 * field, value);
    };
    // Fields: 0 state, 1 and 2 head, 3 replay, 4..6 counters, 7 + 2 i predecessors, 119 the count.
    const std::vector<MiniGameTests::DamagedStream> cases = MiniGameTests::FramingDamage(good, {
        {"zeroed", std::vector<uint8_t>(good.size(), 0)},
        {"state 2", with(0, 2)},
        {"head off the grid", with(1, 8)},
        {"replay inside an entry", with(3, 2)},
        {"replay beyond the path", with(3, 32)},
        {"a counter below 0", with(4, -1)},
        {"a counter above its start", with(5, 4)},
        {"a predecessor off the grid", with(7 + 2 * 30, 9)},
        {"a segment count beyond the bytes", with(119, 1000)},
        {"one segment missing", with(119, 1)},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = Game();
        EXPECT_FALSE(Load(*game, c.bytes));
        EXPECT_EQ(Bytes(*game), good);
        EXPECT_EQ(Label("red"), L"2");
    }
}

TEST_F(PlatformSwitcherTest, AFaultyConfigurationOrAMissingLayerEndsTheGameNamingIt) {
    const std::string file = "Platform switcher configuration 'data\\mini_games\\qk_wharf_puzzle\\cfg.xml': ";
    std::string noStart = kField;
    noStart[24] = '.';
    // The messages count path entries from 0, so entry 1 is the second. 8,3 is one column too far
    // and 2,7 one row too far, the grid being 8 by 7.
    const struct {
        std::string config;
        std::string message;
    } faults[] = {
        {Config(3, 3, 2, std::string(kField).substr(1)), file + "the field has 55 characters, not 56"},
        {"<cfg field='" + std::string(kField) + "' red='3' blue='2'/>", file + "there is no count 'green'"},
        {Config(3, 3, 2, noStart), file + "the start or end cell has no colour"},
        {Config(3, 3, 2, kField, "1,3;2,3"), file + "the path is not whole four-character entries"},
        {Config(3, 3, 2, kField, "1,3;8,3;"), file + "path entry 1 '8,3;' is off the grid"},
        {Config(3, 3, 2, kField, "1,3;2,7;"), file + "path entry 1 '2,7;' is off the grid"},
    };
    for (const auto& c : faults) {
        SCOPED_TRACE(c.message);
        // The file is replaced before the game is made. Reading takes place in the constructor, so
        // making the game is enough to reach the fault.
        world.scene.Write("data/mini_games/qk_wharf_puzzle/cfg.xml", c.config);
        EXPECT_EQ(TestSupport::AbortText([&] { Game(); }), Kestrix::ToWide(c.message));
    }
    // The good configuration goes back first, so the absent layer is the one fault left to name.
    world.scene.Write("data/mini_games/qk_wharf_puzzle/cfg.xml", Config());
    for (const char* missing : {"mini_game", "back", "number_blue"}) {
        SCOPED_TRACE(missing);
        const std::string file = std::string("data/scenes/") + missing + "/s.xml";
        const std::string text = PlaceText(missing, false);
        EXPECT_EQ(MiniGameTests::AbortOverScene<Gameplay>(world, text, file, "stepping_stones", "mini_game"),
                  MiniGameTests::MissingLayerText("stepping_stones", missing));
    }
}

}  // namespace PlatformSwitcherTesting
