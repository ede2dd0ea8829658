// The tree trunk played frame by frame on a three-chip board: the crossing
// of points between neighbours, the turns and their fades, the light that
// must reach every chip, the start variable, skip, reset and the stream.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Matrix4.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/MiniGameState.h"
#include "game/minigames/treetrunk/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace TreeTrunkTesting {

using Cell = TheGame::TreeTrunk::Cell;
using Gameplay = TheGame::TreeTrunk::Gameplay;
using TheGame::TreeTrunk::PartnerPoint;

constexpr float kFrame = 0.125f;
const char* const kConfigFile = "data/mini_games/hex_lenses/config.xml";
const char* const kCells[] = {"a", "b", "c"};

// Chip a takes the light in at its left (board point 10 of 1..12) and sends
// it right to c and up to b; b and c each need a line where it arrives.
// b starts one sixth turned and c five, so five clicks on b and one on c
// solve it.
std::string Config(const std::string& bSide = "1", const std::string& mapA = "2 3 0 0 0 0",
                   const std::string& extra = "") {
    auto cell = [](const std::string& name, const std::string& side, const std::vector<std::string>& lines) {
        std::string text = "<" + name + " side='" + side + "'>";
        for (const std::string& line : lines) text += "<l>" + line + "</l>";
        return text + "</" + name + ">";
    };
    return "<trunk><cells>" + cell("a", "0", {"10 3", "10 1", "5 6", "7 8", "5 6", "7 8"}) +
           cell("b", bSide, {"8 2", "1 3", "5 7", "9 11", "1 3", "5 7"}) +
           cell("c", "5", {"10 3", "1 2", "1 2", "5 6", "5 6", "1 2"}) + "</cells><map><r>" + mapA +
           "</r><r>0 0 0 1 0 0</r><r>0 0 0 0 1 0</r></map><start cell='1'>10</start><finish cell='3'>3</finish>" +
           extra + "</trunk>";
}

std::string TrunkScene(const std::string& missing = "", bool script = true) {
    std::string layers = "<lenses size='8 8'/>";
    for (int i = 0; i < 3; ++i) {
        const std::string p = kCells[i];
        const std::string at = "position='" + std::to_string(100 + 100 * i) + " 100' size='64 64'";
        // `name` below the cell; the element is its last part.
        auto add = [&](const std::string& name, const std::string& attributes) {
            const std::string tag = name.substr(name.rfind('/') + 1);
            return p + "/" + name == missing ? std::string() : "<" + tag + " " + attributes + "/>";
        };
        layers += "<" + p + " position='0 0' size='1 1'>" + add("base", at) + add("glow", at + " alpha='0'") +
                  add("lite", at + " alpha='0'") + add("selection", at) + "<lines position='0 0' size='1 1'>";
        for (int k = 1; k <= 6; ++k) layers += add("lines/line_" + std::to_string(k), at + " alpha='0'");
        layers += "</lines></" + p + ">";
    }
    const std::string scripts = script ? "<scripts><script file_name='place.lua'/></scripts>" : "";
    return "<place><layers>" + layers + "</layers><maps/>" + scripts + "</place>";
}

const char* const kScript =
    "function ON_MINI_GAME_COMPLETE_lens_path(scene)\n"
    "  local calls = scene:get_var('completions')\n"
    "  scene:set_var('completions', tostring((tonumber(calls) or 0) + 1))\n"
    "end\n";
const char* const kLevel = "<level><mini_games><lens_path type='tree_trunk' "
                           "config='data\\mini_games\\hex_lenses\\config.xml'/></mini_games></level>";

SceneTests::WorldOptions TrunkOptions() { return MiniGameTests::WithSound(512, 256); }

std::vector<uint8_t> CountBytes(const std::vector<int32_t>& counts) {
    std::vector<uint8_t> bytes;
    for (int32_t count : counts)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(count >> shift));
    return bytes;
}

class TreeTrunkTest : public ::testing::Test {
protected:
    TreeTrunkTest() : world(TrunkOptions()) {
        world.scene.Write(kConfigFile, Config());
        world.AddPlace(TrunkScene(), kScript);
        world.SetLevel(kLevel);
    }

    std::unique_ptr<Gameplay> NewGame() { return std::make_unique<Gameplay>(world.Context("lens_path", "lenses")); }
    std::unique_ptr<Gameplay> GameOn(const std::string& sceneText) {
        otherScenes.push_back(world.scene.MakeScene(sceneText, "data/scenes/other/scene.xml"));
        otherScenes.back()->Start();
        QuestEngine::MiniGameContext context = world.Context("lens_path", "lenses");
        context.hostScene = otherScenes.back().get();
        return std::make_unique<Gameplay>(context);
    }
    void CanStart() { world.place->SetVar(Gameplay::kCanStartVariable, "1"); }
    void Frame(Gameplay& game) {
        world.Step(kFrame);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    // One frame with MOUSE1 going down over the chip, then the cursor away.
    void Click(Gameplay& game, int cell) {
        const Kestrix::Vector2 at(132.0f + 100.0f * float(cell), 132.0f);
        world.scene.Cursor(at.x, at.y, true, true);
        Frame(game);
        world.scene.Cursor(20.0f, 20.0f, false, false);
    }
    // Until no chip turns (at most a second).
    void Settle(Gameplay& game) {
        for (int frame = 0; frame < 8; ++frame) {
            Frame(game);
            bool turning = false;
            for (const auto& cell : game.GetCells()) turning = turning || cell->turning;
            if (!turning) return;
        }
    }
    std::vector<int32_t> Counts(const Gameplay& game) const {
        std::vector<int32_t> counts;
        for (const auto& cell : game.GetCells()) counts.push_back(cell->turnCount);
        return counts;
    }
    size_t Sounds(const char* sound) const { return world.SoundsAsked(sound); }
    void Restore(Gameplay& game, const std::vector<int32_t>& counts) {
        TheGame::MiniGameCommon::MiniGameState state;
        state.bytes = CountBytes(counts);
        state.holdsState = true;
        state.skipAllowed = true;
        game.LoadState(state);
    }
    std::vector<uint8_t> Saved(const Gameplay& game) const { return MiniGameTests::SavedStream(game); }
    static std::vector<bool> Lit(const Cell& cell) {
        std::vector<bool> lit;
        for (const auto& line : cell.lines) lit.push_back(line.lit);
        return lit;
    }

    MiniGameTests::MiniGameWorld world;
    std::vector<std::unique_ptr<SceneTools::ScenePlayer>> otherScenes;
};

TEST(TreeTrunkPointsTest, EachBoardPointMeetsTheCrossedPointOfTheOppositeSide) {
    const int32_t partners[12] = {7, 6, 9, 8, 11, 10, 1, 0, 3, 2, 5, 4};
    for (int32_t q = 0; q < 12; ++q) EXPECT_EQ(PartnerPoint(q), partners[q]) << q;
}

TEST_F(TreeTrunkTest, TheBoardComesFromTheConfigAndWaitsForItsStartVariable) {
    auto game = NewGame();
    ASSERT_EQ(game->GetCells().size(), 3u);
    EXPECT_EQ(Counts(*game), (std::vector<int32_t>{0, 1, 5}));
    EXPECT_EQ(game->GetStart().cell, game->GetCells()[0].get());
    EXPECT_EQ(game->GetStart().points, std::vector<int32_t>{9});
    EXPECT_EQ(game->GetFinish().points, std::vector<int32_t>{2});
    EXPECT_EQ(game->GetCells()[0]->neighbours[0], game->GetCells()[1].get());
    EXPECT_EQ(game->GetCells()[0]->neighbours[1], game->GetCells()[2].get());
    EXPECT_EQ(game->GetCells()[0]->neighbours[2], nullptr);
    EXPECT_TRUE(game->IsSoftReset());
    EXPECT_FALSE(game->IsSkipAllowed());
    EXPECT_FALSE(game->HasOwnCursor());
    // c shows 300 degrees turned about the centre of its base.
    const Kestrix::GUIWindow* base = game->GetCells()[2]->base->GetControl();
    ASSERT_TRUE(base->customTransform);
    const Kestrix::Vector3 centre =
        Kestrix::Matrix4::TransformPoint(base->customMatrix, Kestrix::Vector3(0.5f, 0.5f, 0.0f));
    EXPECT_NEAR(centre.x, 332.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 132.0f, 1e-3f);
    EXPECT_FLOAT_EQ(game->GetCells()[2]->angle, 300.0f);

    // Clicks do nothing until the scene's script sets the variable.
    Click(*game, 1);
    Frame(*game);
    EXPECT_FALSE(game->GetCells()[1]->turning);
    EXPECT_FALSE(game->IsSkipAllowed());
    CanStart();
    Frame(*game);
    EXPECT_TRUE(game->IsSkipAllowed());
    // The first frame lights what the light reaches: a's two lines from its left.
    EXPECT_EQ(Lit(*game->GetCells()[0]), (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_EQ(Lit(*game->GetCells()[1]), std::vector<bool>(6, false));
}

TEST_F(TreeTrunkTest, AClickTurnsAChipASixthInAThirdOfASecond) {
    auto game = NewGame();
    CanStart();
    Frame(*game);
    world.scene.ClearLog();
    Click(*game, 2);
    Cell& c = *game->GetCells()[2];
    EXPECT_TRUE(c.turning);
    EXPECT_EQ(c.turnCount, 0);
    EXPECT_FLOAT_EQ(c.sourceAngle, 300.0f);
    EXPECT_FLOAT_EQ(c.targetAngle, 360.0f);
    EXPECT_NEAR(c.angle, 300.0f + 60.0f * 0.375f, 1e-3f);
    EXPECT_FLOAT_EQ(c.lite->GetControl()->ownAlpha, 1.0f - 3.0f * kFrame);
    EXPECT_EQ(Sounds(Gameplay::kRotateSound), 1u);
    // A second click on it while it turns is ignored.
    Click(*game, 2);
    EXPECT_NEAR(c.angle, 300.0f + 60.0f * 0.75f, 1e-3f);
    Frame(*game);
    EXPECT_FALSE(c.turning);
    EXPECT_FLOAT_EQ(c.angle, 360.0f);
    EXPECT_EQ(Sounds(Gameplay::kRotateSound), 1u);
    // At rest the light reaches c, whose line fades in at 3 a second.
    EXPECT_TRUE(c.lines[0].lit);
    Frame(*game);
    EXPECT_FLOAT_EQ(c.lines[0].sprite->GetControl()->ownAlpha, 3.0f * kFrame);
    // From count 0 the next turn goes 0 to 60.
    Click(*game, 2);
    EXPECT_FLOAT_EQ(c.sourceAngle, 0.0f);
    EXPECT_FLOAT_EQ(c.targetAngle, 60.0f);
    EXPECT_EQ(c.turnCount, 1);
    EXPECT_FALSE(c.lines[0].lit);
    EXPECT_EQ(Sounds(Gameplay::kRotateSound), 2u);
}

TEST_F(TreeTrunkTest, TheBoardIsSolvedOnlyWhenEveryChipCarriesLight) {
    const struct {
        const char* label;
        std::vector<int32_t> counts;
        std::vector<bool> carries;  // a, b, c
        bool solved;
    } cases[] = {
        {"the start", {0, 1, 5}, {true, false, false}, false},
        {"a path to the finish, b dark", {0, 1, 0}, {true, false, true}, false},
        {"b lit, the finish dark", {0, 0, 5}, {true, true, false}, false},
        {"every chip lit", {0, 0, 0}, {true, true, true}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        world.variables.SetVar("completions", "");
        auto game = NewGame();
        Restore(*game, c.counts);
        CanStart();
        Frame(*game);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(game->GetCells()[i]->HasLitLine(), c.carries[i]) << kCells[i];
        EXPECT_EQ(game->IsCompleted(), c.solved);
        Frame(*game);
        EXPECT_EQ(world.variables.GetVar("completions"), c.solved ? "1" : "");
    }
}

TEST_F(TreeTrunkTest, TheClickThatLightsThePathIsTheLastTheChipsTake) {
    auto game = NewGame();
    Restore(*game, {0, 0, 5});
    CanStart();
    Frame(*game);
    ASSERT_FALSE(game->IsCompleted());
    Click(*game, 2);
    Settle(*game);
    ASSERT_TRUE(game->IsCompleted());
    for (int cell : {0, 1, 2}) {
        Click(*game, cell);
        Settle(*game);
    }
    EXPECT_EQ(Counts(*game), (std::vector<int32_t>{0, 0, 0}));
    for (const auto& cell : game->GetCells()) EXPECT_TRUE(cell->HasLitLine()) << cell->prefix;
}

// The shipped lens path solved by its solver's clicks on the chips, once
// the close-up's script has let it start.
TEST(TreeTrunkSampleTest, TheSolverLightsTheShippedLensPathThroughTheManager) {
    MiniGameTests::SamplePuzzle<Gameplay> puzzle(KX_SAMPLE_DATA_ROOT, "jx_dome", "jx_dome_sub_lenses", "lens_path");
    Gameplay* game = puzzle.Open();
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->IsCompleted());
    EXPECT_TRUE(puzzle.Solve("tree_trunk"));
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    for (const auto& cell : game->GetCells()) EXPECT_TRUE(cell->HasLitLine()) << cell->prefix;
    puzzle.Step();
    EXPECT_EQ(puzzle.world.variables.GetVar("_complete_mini_game-lens_path"), "1");
    EXPECT_EQ(puzzle.world.variables.GetVar("lens_path_done"), "1");
    EXPECT_FALSE(game->IsSkipAllowed());
}

TEST_F(TreeTrunkTest, ASkipTurnsEveryChipToItsSolvedAngleAndLocksIt) {
    auto game = NewGame();
    CanStart();
    Frame(*game);
    game->Complete(true);
    EXPECT_TRUE(game->WasSkipped());
    for (const auto& cell : game->GetCells()) {
        EXPECT_TRUE(cell->locked);
        EXPECT_FLOAT_EQ(cell->targetAngle, 360.0f);
        EXPECT_EQ(cell->turnCount, 0);
    }
    // a, at count 0, makes a full turn.
    EXPECT_FLOAT_EQ(game->GetCells()[0]->sourceAngle, 0.0f);
    Settle(*game);
    for (const auto& cell : game->GetCells()) {
        EXPECT_FLOAT_EQ(cell->angle, 360.0f);
        EXPECT_TRUE(cell->HasLitLine());
    }
    // Hovering lights no glow; clicks are ignored.
    world.scene.Cursor(232.0f, 132.0f);
    Frame(*game);
    EXPECT_FLOAT_EQ(game->GetCells()[1]->glow->GetControl()->ownAlpha, 0.0f);
    Click(*game, 1);
    EXPECT_FALSE(game->GetCells()[1]->turning);
}

TEST_F(TreeTrunkTest, AResetTurnsEachChipStraightBackToItsStartAngle) {
    auto game = NewGame();
    Restore(*game, {3, 5, 0});
    CanStart();
    Frame(*game);
    game->Reset();
    const Cell& b = *game->GetCells()[1];
    EXPECT_TRUE(b.turning);
    EXPECT_FLOAT_EQ(b.sourceAngle, 300.0f);
    EXPECT_FLOAT_EQ(b.targetAngle, 60.0f);
    Frame(*game);
    EXPECT_NEAR(b.angle, 300.0f - 240.0f * 0.375f, 1e-3f);
    Settle(*game);
    EXPECT_EQ(Counts(*game), (std::vector<int32_t>{0, 1, 5}));
    EXPECT_FLOAT_EQ(game->GetCells()[2]->angle, 300.0f);
}

TEST_F(TreeTrunkTest, TheStreamIsEachChipsTurnCount) {
    auto game = NewGame();
    EXPECT_EQ(Saved(*game), (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0}));
    CanStart();
    Frame(*game);
    Click(*game, 0);
    Click(*game, 1);
    // Saved mid-turn: the counts the turns end on.
    const std::vector<uint8_t> mid = Saved(*game);
    EXPECT_EQ(mid, (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0}));

    auto restored = NewGame();
    Restore(*restored, {2, 0, 5});
    EXPECT_EQ(Saved(*restored), (std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0}));
    // Shown at the saved angles at once, without turning.
    EXPECT_FLOAT_EQ(restored->GetCells()[0]->angle, 120.0f);
    EXPECT_FALSE(restored->GetCells()[0]->turning);
    auto again = NewGame();
    MiniGameTests::RestoreStream(*again, mid);
    EXPECT_EQ(Saved(*again), mid);
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
}

TEST_F(TreeTrunkTest, DamagedStreamsAreRefusedAndTheBoardStaysFresh) {
    const std::vector<uint8_t> good = CountBytes({1, 2, 3});
    const std::vector<MiniGameTests::DamagedStream> cases = MiniGameTests::FramingDamage(good, {
        {"count 6", CountBytes({0, 6, 0}), L"rejects a value"},
        {"count -1", CountBytes({-1, 0, 0}), L"rejects a value"},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        world.scene.ClearLog();
        auto game = NewGame();
        MiniGameTests::RestoreStream(*game, c.bytes);
        EXPECT_EQ(Counts(*game), (std::vector<int32_t>{0, 1, 5}));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"Saved state of mini game 'lens_path' refused"));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
    }
}

TEST_F(TreeTrunkTest, ABadConfigOrAMissingLayerEndsTheGameNamingIt) {
    // The config with `from` replaced by `to`; an empty `to` cuts out up to and including `from`'s end tag.
    auto edited = [](const std::string& from, const std::string& to) {
        std::string text = Config();
        const size_t at = text.find(from);
        return text.replace(at, to.empty() ? text.find("</start>") + 8 - at : from.size(), to);
    };
    const struct {
        const char* label;
        std::string config;
        const wchar_t* text;
    } cases[] = {
        {"a side of 6", Config("6"), L"cell 'b' needs a 'side' from 0 to 5"},
        {"no side", Config(""), L"cell 'b' needs a 'side'"},
        {"a neighbour beyond the cells", Config("1", "2 4 0 0 0 0"), L"map row 1 needs six cell numbers from 0 to 3"},
        {"a short map row", Config("1", "2 3 0 0 0"), L"map row 1 needs six"},
        {"a point 13", edited("10 3", "10 13"), L"cell 'a': line 1 needs two points from 1 to 12"},
        {"a finish cell beyond the cells", edited("cell='3'", "cell='4'"), L"'finish' needs a 'cell' from 1 to 3"},
        {"no start", edited("<start", ""), L"'cells', 'map', 'start' and 'finish' are needed"},
        {"malformed XML", "<trunk><cells>", L"config.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        world.scene.Write(kConfigFile, c.config);
        const std::wstring text = TestSupport::AbortText([&] { NewGame(); });
        EXPECT_NE(text.find(c.text), std::wstring::npos) << Kestrix::ToNarrow(text);
        EXPECT_NE(text.find(L"config.xml"), std::wstring::npos) << Kestrix::ToNarrow(text);
    }
    world.scene.Write(kConfigFile, Config());
    // The puzzle's own name, not the level's name for it.
    const struct {
        const char* missing;
        const wchar_t* text;
    } layers[] = {
        {"a/base", L"Parent scene for minigame 'TreeTrunk' not contained layer 'a/base'!"},
        {"b/selection", L"Parent scene for minigame 'TreeTrunk' not contained layer 'b/selection'!"},
        {"c/lines/line_6", L"Parent scene for minigame 'TreeTrunk' not contained layer 'c/lines/line_6'!"},
    };
    for (const auto& c : layers) {
        SCOPED_TRACE(c.missing);
        EXPECT_EQ(TestSupport::AbortText([&] { GameOn(TrunkScene(c.missing, false)); }), c.text);
    }
}

// The start screen one second after the start variable, on the real device,
// every chip at rest unturned: the chips' pictures and the lit lines faded in
// (a's first two, b's and c's first); the others stay dark.
TEST(TreeTrunkPixelTest, TheStartScreenAfterOneSecondIsTheChipsAndTheirLitLines) {
    SceneTests::WorldOptions options = TrunkOptions();
    options.device = SceneTests::Device::OpenGL;
    MiniGameTests::MiniGameWorld world(options);
    KX_REQUIRE_OPENGL(world.scene.GetDevice());
    using TestSupport::Rgb;
    const Rgb chip{70, 96, 120}, lit{255, 236, 140};
    auto material = [&](const std::string& name, const TestSupport::Picture& picture) {
        world.scene.AddMaterial(name, world.scene.WritePicture("data/lenses/" + name + ".png", picture));
    };
    TestSupport::Picture base(64, 64);
    base.Fill(0, 0, 64, 64, chip);
    material("base", base);
    // Line k lights the columns 8k to 8k + 5 of its chip.
    for (int k = 1; k <= 6; ++k) {
        TestSupport::Picture line(64, 64);
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x) line.At(x, y)[3] = 0;
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = uint32_t(8 * k); x < uint32_t(8 * k + 6); ++x) {
                line.Set(x, y, lit);
                line.At(x, y)[3] = 255;
            }
        material("line_" + std::to_string(k), line);
    }
    std::string config = Config("0");
    config.replace(config.find("<c side='5'>"), 12, "<c side='0'>");
    world.scene.Write(kConfigFile, config);
    std::string scene = TrunkScene("", false);
    for (size_t at = scene.find("<base "); at != std::string::npos; at = scene.find("<base ", at + 1))
        scene.insert(at + 6, "shader='base' ");
    for (int k = 1; k <= 6; ++k) {
        const std::string tag = "<line_" + std::to_string(k) + " ";
        for (size_t at = scene.find(tag); at != std::string::npos; at = scene.find(tag, at + 1))
            scene.insert(at + tag.size(), "shader='line_" + std::to_string(k) + "' ");
    }
    world.AddPlace(scene);
    world.SetLevel(kLevel);
    world.scene.Cursor(500.0f, 250.0f);
    Gameplay game(world.Context("lens_path", "lenses"));
    world.place->SetVar(Gameplay::kCanStartVariable, "1");
    for (int frame = 0; frame < 8; ++frame) {
        world.Step(kFrame);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    world.scene.Draw();
    const TestSupport::Picture actual = TestSupport::ReadBack(*world.scene.GetDevice());

    TestSupport::Picture expected(512, 256);
    const std::vector<std::vector<int>> litLines = {{1, 2}, {1}, {1}};
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t x = 100 + 100 * i;
        expected.Fill(x, 100, x + 64, 164, chip);
        for (int k : litLines[i]) expected.Fill(x + uint32_t(8 * k), 100, x + uint32_t(8 * k + 6), 164, lit);
        // The turn's two stretches are not exact reciprocals: the right edge is left to the rasteriser.
        expected.Fill(x + 63, 99, x + 65, 165, TestSupport::kAnyColor);
    }
    EXPECT_TRUE(TestSupport::MatchesPicture(expected, actual, 2, 0, "tree_trunk_start"));
}

}  // namespace TreeTrunkTesting
