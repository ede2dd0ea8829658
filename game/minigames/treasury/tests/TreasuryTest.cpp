// The treasury played frame by frame on its scene: the crossing rule, the
// drag with its clamp and push-away, the settle before the win, the glide of
// a skip, the drag sound, and the two files of its saved state.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/treasury/Gameplay.h"
#include "game/minigames/treasury/TreasuryState.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/Wave.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace TreasuryTesting {

using Kestrix::Vector2;
using ChainEnds = TheGame::TreasuryMinigame::ChainEnds;
using TheGame::TreasuryMinigame::ChainsCross;
using Gameplay = TheGame::TreasuryMinigame::Gameplay;
using Item = TheGame::TreasuryMinigame::Item;
using TreasuryState = TheGame::TreasuryMinigame::TreasuryState;

constexpr float kFrame = 0.125f;
const Vector2 kBoardAt(100.0f, 50.0f);
constexpr float kCapSize = 32.0f;
const char* const kConfigFile = "data/mini_games/cables/config.xml";

// Five caps; chains 0-2 and 1-3 cross, and moving cap 3 to the right of
// cap 2 untangles them.
const std::vector<Vector2> kStart = {{50, 50}, {250, 50}, {250, 250}, {50, 250}, {150, 400}};
const std::vector<Vector2> kFinal = {{50, 50}, {250, 50}, {50, 250}, {250, 250}, {150, 400}};
const std::vector<std::pair<int, int>> kLinks = {{0, 2}, {1, 3}, {0, 1}, {2, 4}, {3, 4}};

std::string Pair(const Vector2& v) { return std::to_string(int(v.x)) + " " + std::to_string(int(v.y)); }

std::string Config(const std::vector<std::pair<int, int>>& links = kLinks, const std::string& extra = "") {
    std::string text = "<cables caps_number='" + std::to_string(kStart.size()) + "' links_number='" +
                       std::to_string(links.size()) + "'>";
    for (size_t i = 0; i < kStart.size(); ++i)
        text += "<cap" + std::to_string(i) + " position='" + Pair(kStart[i]) + "' final='" + Pair(kFinal[i]) + "'/>";
    for (size_t i = 0; i < links.size(); ++i)
        text += "<link" + std::to_string(i) + " caps='" + std::to_string(links[i].first) + " " +
                std::to_string(links[i].second) + "'/>";
    return text + extra + "</cables>";
}

std::string CablesScene(const std::string& missing = "", bool script = true) {
    std::string caps;
    for (size_t i = 1; i <= kStart.size(); ++i) {
        const std::string star = "star_" + std::to_string(i);
        if (star == missing) continue;
        caps += "<" + star + " size='32 32'>";
        if (star + "/select" != missing) caps += "<select size='32 32' position='0 0' visible='0'/>";
        caps += "<highlight size='32 32' position='0 0'/></" + star + ">";
    }
    std::string layers = "<cables size='8 8'/>";
    if (missing != "cap_holder")
        layers += "<cap_holder size='400 560' position='" + Pair(kBoardAt) + "'>" + caps + "</cap_holder>";
    if (missing != "active_zone_go_back") layers += "<active_zone_go_back size='40 40' position='900 700'/>";
    const std::string scripts = script ? "<scripts><script file_name='place.lua'/></scripts>" : "";
    return "<place><layers>" + layers + "</layers><maps/>" + scripts + "</place>";
}

const char* const kScript =
    "function ON_MINI_GAME_COMPLETE_cable_knots(scene)\n"
    "  local calls = scene:get_var('completions')\n"
    "  scene:set_var('completions', tostring((tonumber(calls) or 0) + 1))\n"
    "end\n";
const char* const kLevel =
    "<level><mini_games><cable_knots type='treasury_minigame'>"
    "<config config_file_name='data\\mini_games\\cables\\config.xml'/></cable_knots></mini_games></level>";

SceneTests::WorldOptions TreasuryOptions() { return SceneTests::GameScreen(); }

std::string Count(uint32_t n) { return std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)}; }

// Little-endian float32 patterns of the coordinates the tests use.
std::string F(float value) {
    const struct {
        float value;
        const char* bytes;
    } patterns[] = {{50.0f, "\0\0\x48\x42"},  {150.0f, "\0\0\x16\x43"}, {250.0f, "\0\0\x7A\x43"},
                    {330.0f, "\0\0\xA5\x43"}, {400.0f, "\0\0\xC8\x43"}};
    for (const auto& p : patterns)
        if (p.value == value) return std::string(p.bytes, 4);
    ADD_FAILURE() << "no pattern for " << value;
    return std::string();
}

class TreasuryTest : public ::testing::Test {
protected:
    TreasuryTest() : world(TreasuryOptions()) {
        world.scene.Write(kConfigFile, Config());
        world.AddPlace(CablesScene(), kScript);
        world.SetLevel(kLevel);
        const std::string wave = world.scene.Write("data/audio/loop.wav", TestSupport::ShortWave());
        world.scene.soundLibrary->AddSound("sounds", 1, Gameplay::kChainMoveSound, wave, true, true, false);
    }

    std::unique_ptr<Gameplay> NewGame() { return std::make_unique<Gameplay>(world.Context("cable_knots", "cables")); }
    // A game on another scene, for the scenes that lack a layer.
    std::unique_ptr<Gameplay> GameOn(const std::string& sceneText) {
        otherScenes.push_back(world.scene.MakeScene(sceneText, "data/scenes/other/scene.xml"));
        otherScenes.back()->Start();
        QuestEngine::MiniGameContext context = world.Context("cable_knots", "cables");
        context.hostScene = otherScenes.back().get();
        return std::make_unique<Gameplay>(context);
    }

    // The engine's frame: the scenes, the game, then the sounds carry out what was asked.
    void Frame(Gameplay& game) {
        world.Step(kFrame);
        game.Refresh(false, QuestTests::ThisFrame());
        world.scene.soundLibrary->Update();
        world.scene.engine.Sounds()->Update(true);
    }
    // The screen point of a place on the board.
    static Vector2 OnBoard(const Vector2& at) { return kBoardAt + at; }
    static Vector2 CentreOf(const Vector2& position) { return position + Vector2(kCapSize / 2, kCapSize / 2); }
    void Cursor(const Vector2& at, bool down, bool pressed = false) { world.scene.Cursor(at.x, at.y, down, pressed); }
    // Presses on cap's centre, drags so that its corner goes to `to`, and lets go.
    void Drag(Gameplay& game, int cap, const Vector2& to) {
        Cursor(OnBoard(CentreOf(game.GetCaps()[cap]->position)), true, true);
        Frame(game);
        ASSERT_EQ(game.GetState(), Gameplay::Dragging);
        ASSERT_EQ(game.GetHovered(), cap);
        Cursor(OnBoard(CentreOf(to)), true);
        Frame(game);
        Cursor(OnBoard(CentreOf(to)), false);
        Frame(game);
    }
    std::vector<Vector2> Positions(const Gameplay& game) const {
        std::vector<Vector2> out;
        for (const auto& cap : game.GetCaps()) out.push_back(cap->position);
        return out;
    }
    void ExpectPositions(const Gameplay& game, const std::vector<Vector2>& expected) const {
        const std::vector<Vector2> positions = Positions(game);
        ASSERT_EQ(positions.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_FLOAT_EQ(positions[i].x, expected[i].x) << "cap " << i;
            EXPECT_FLOAT_EQ(positions[i].y, expected[i].y) << "cap " << i;
        }
    }
    std::wstring Folder() const { return Kestrix::FromUtf8(Disk("")); }
    std::string Disk(const std::string& file) const {
        return world.scene.engine.DataPath() + "/jx/cable_knots" + (file.empty() ? "" : "/" + file);
    }
    void Save(const Gameplay& game) {
        auto state = game.CreateState();
        game.SaveState(*state);
        state->Save(Folder());
    }
    std::unique_ptr<Gameplay> Restored() {
        auto game = NewGame();
        auto state = game->CreateState();
        state->Load(Folder());
        game->LoadState(*state);
        return game;
    }
    void Restore(Gameplay& game, const std::vector<Vector2>& positions) {
        // The game's stream: each cap's x and y.
        TestSupport::ByteWriter bytes;
        for (const Vector2& at : positions) bytes.F32(at.x).F32(at.y);
        TreasuryState state;
        state.bytes.assign(bytes.data.begin(), bytes.data.end());
        state.holdsState = true;
        state.skipAllowed = true;
        game.LoadState(state);
    }
    bool Playing(const char* sound) const { return world.scene.soundLibrary->GetState(sound) == 0; }

    MiniGameTests::MiniGameWorld world;
    std::vector<std::unique_ptr<SceneTools::ScenePlayer>> otherScenes;
};

TEST(TreasuryCrossesTest, ChainsCrossUnlessTheyShareACap) {
    const struct {
        const char* label;
        ChainEnds p, q;
        bool crosses;
    } cases[] = {
        {"crossing", {0, 1, {0, 0}, {10, 10}}, {2, 3, {0, 10}, {10, 0}}, true},
        {"apart", {0, 1, {0, 0}, {10, 0}}, {2, 3, {0, 5}, {4, 9}}, false},
        {"parallel", {0, 1, {0, 0}, {10, 0}}, {2, 3, {0, 5}, {10, 5}}, false},
        {"touching at an end", {0, 1, {0, 0}, {10, 0}}, {2, 3, {5, 0}, {5, 8}}, true},
        {"end on end", {0, 1, {0, 0}, {10, 0}}, {2, 3, {10, 0}, {20, 7}}, true},
        {"overlapping on one line", {0, 1, {0, 0}, {10, 0}}, {2, 3, {5, 0}, {15, 0}}, true},
        {"apart on one line", {0, 1, {0, 0}, {10, 0}}, {2, 3, {11, 0}, {15, 0}}, false},
        {"apart on one upright line", {0, 1, {0, 0}, {0, 10}}, {2, 3, {0, 12}, {0, 20}}, false},
        {"a shared cap, lying over each other", {0, 1, {0, 0}, {10, 0}}, {1, 2, {10, 0}, {0, 0}}, false},
        {"a shared cap, crossing elsewhere", {0, 1, {0, 0}, {10, 10}}, {3, 0, {0, 10}, {10, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ChainsCross(c.p, c.q), c.crosses);
        EXPECT_EQ(ChainsCross(c.q, c.p), c.crosses);
    }
}

TEST_F(TreasuryTest, TheBoardStartsFromTheConfigWithTheCrossingChainsGlowing) {
    auto game = NewGame();
    ExpectPositions(*game, kStart);
    EXPECT_TRUE(game->HasOwnCursor());
    ASSERT_EQ(game->GetChains().size(), kLinks.size());
    Frame(*game);
    for (size_t i = 0; i < kLinks.size(); ++i) {
        SCOPED_TRACE(i);
        const bool crossing = i < 2;
        EXPECT_EQ(game->GetChains()[i]->IsCrossing(), crossing);
        EXPECT_FLOAT_EQ(game->GetChains()[i]->GetStrip()->GetControl()->ownAlpha, crossing ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(game->GetChains()[i]->GetGlowStrip()->GetControl()->ownAlpha, crossing ? 1.0f : 0.0f);
    }
    // The strip of chain 0-1 lies along the segment between the caps' centres, 16 thick.
    const Kestrix::GUIWindow* strip = game->GetChains()[2]->GetStrip()->GetControl();
    ASSERT_TRUE(strip->customTransform);
    const Kestrix::Vector3 a = Kestrix::Matrix4::TransformPoint(strip->customMatrix, Kestrix::Vector3(0, 0, 0));
    const Kestrix::Vector3 b = Kestrix::Matrix4::TransformPoint(strip->customMatrix, Kestrix::Vector3(1, 1, 0));
    EXPECT_NEAR(a.x, 166.0f, 1e-3f);
    EXPECT_NEAR(a.y, 108.0f, 1e-3f);
    EXPECT_NEAR(b.x, 366.0f, 1e-3f);
    EXPECT_NEAR(b.y, 124.0f, 1e-3f);
    // The cursor is the game's except over the go-back zone.
    Cursor(Vector2(910, 710), false);
    Frame(*game);
    EXPECT_FALSE(game->HasOwnCursor());
}

TEST_F(TreasuryTest, TheDragIsClampedToTheBoardAndPushedOffOtherCaps) {
    const struct {
        const char* label;
        Vector2 cursorOnBoard;  // where the cursor goes, from the board's corner
        Vector2 expected;       // where cap 4 ends
    } cases[] = {
        {"free", {200, 516}, {184, 500}},
        {"off the left bottom", {-300, -90}, {14, 14}},
        {"off the right top", {900, 900}, {346, 510}},
        {"onto cap 0 exactly", {66, 66}, {99, 50}},
        {"just short of cap 2", {266, 306}, {250, 299}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = NewGame();
        Cursor(Vector2(0, 0), false);
        Frame(*game);
        Cursor(OnBoard(CentreOf(kStart[4])), true, true);
        Frame(*game);
        Cursor(OnBoard(c.cursorOnBoard), true);
        Frame(*game);
        EXPECT_NEAR(game->GetCaps()[4]->position.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(game->GetCaps()[4]->position.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(game->GetCaps()[4]->sprite->GetPosition().x, c.expected.x, 1e-3f);
        EXPECT_FALSE(game->IsCloseAllowed());
    }
}

TEST_F(TreasuryTest, ACrowdedSpotResolvesInSixPushesAtMost) {
    auto game = NewGame();
    // Caps 0 and 1 sixty apart: a cap dropped between them bounces from one
    // to the other, 49 from each in turn.
    Restore(*game, {{0, 0}, {60, 0}, {300, 300}, {300, 400}, {300, 500}});
    const struct {
        Vector2 target;
        Vector2 expected;
    } cases[] = {
        {{30, 0}, {11, 0}},      // six pushes, still crowded
        {{0, 0}, {11, 0}},       // right on cap 0: pushed along x
        {{0, 100}, {0, 100}},    // free
        {{60, -40}, {60, -49}},  // one push off cap 1
    };
    for (const auto& c : cases) {
        const Vector2 at = game->PushAway(4, c.target);
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f) << c.target.x << " " << c.target.y;
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f) << c.target.x << " " << c.target.y;
    }
}

TEST_F(TreasuryTest, ADropOnAnUntangledBoardWinsAfterTheSettleAndTheGlow) {
    auto game = NewGame();
    // Untangled from the start, yet no win until a cap is dropped.
    Restore(*game, kFinal);
    for (int frame = 0; frame < 5; ++frame) Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Waiting);
    Drag(*game, 4, Vector2(150, 420));
    EXPECT_EQ(game->GetState(), Gameplay::Settling);
    Frame(*game);
    Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Settling);
    Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Won);
    EXPECT_EQ(game->GetCursorName(), "default");
    EXPECT_FALSE(game->IsCompleted());
    for (int frame = 0; frame < 7; ++frame) Frame(*game);
    EXPECT_FALSE(game->IsCompleted());
    EXPECT_NEAR(game->GetCaps()[2]->highlight->GetControl()->ownAlpha, 7 * kFrame, 1e-4f);
    Frame(*game);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());

    // The solved board takes no more moves, there or reopened from its save.
    Save(*game);
    auto reopened = Restored();
    for (Gameplay* board : {game.get(), reopened.get()}) {
        const std::vector<Vector2> solved = Positions(*board);
        Frame(*board);
        Cursor(OnBoard(CentreOf(solved[2])), true, true);
        Frame(*board);
        Cursor(OnBoard(CentreOf(Vector2(330, 250))), true);
        Frame(*board);
        Cursor(OnBoard(CentreOf(Vector2(330, 250))), false);
        for (int frame = 0; frame < 5; ++frame) Frame(*board);
        EXPECT_EQ(board->GetState(), Gameplay::Won);
        ExpectPositions(*board, solved);
        EXPECT_TRUE(board->IsCompleted());
        EXPECT_FALSE(board->WasSkipped());
        for (const auto& chain : board->GetChains()) EXPECT_FALSE(chain->IsCrossing());
    }
}

TEST_F(TreasuryTest, ADropOnATangledBoardGoesBackToWaiting) {
    auto game = NewGame();
    Drag(*game, 4, Vector2(150, 450));
    for (int frame = 0; frame < 3; ++frame) Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Waiting);
    Frame(*game);
    EXPECT_TRUE(game->IsCloseAllowed());
    EXPECT_FALSE(game->IsCompleted());
}

TEST_F(TreasuryTest, TheDragSoundLoopsWhileACapMovesAndStopsOnReleaseAndOnTheWin) {
    auto game = NewGame();
    Frame(*game);
    Cursor(OnBoard(CentreOf(kStart[3])), true, true);
    Frame(*game);
    EXPECT_FALSE(Playing(Gameplay::kChainMoveSound));
    Cursor(OnBoard(Vector2(100, 300)), true);
    Frame(*game);
    EXPECT_TRUE(Playing(Gameplay::kChainMoveSound));
    // Held still, it keeps looping; let go, it stops.
    Frame(*game);
    EXPECT_TRUE(Playing(Gameplay::kChainMoveSound));
    Cursor(OnBoard(Vector2(100, 300)), false);
    Frame(*game);
    EXPECT_FALSE(Playing(Gameplay::kChainMoveSound));

    // A skip in the middle of a drag: the win stops it.
    for (int frame = 0; frame < 3; ++frame) Frame(*game);
    Cursor(OnBoard(CentreOf(game->GetCaps()[3]->position)), true, true);
    Frame(*game);
    Cursor(OnBoard(Vector2(150, 330)), true);
    Frame(*game);
    ASSERT_TRUE(Playing(Gameplay::kChainMoveSound));
    game->Complete(true);
    for (int frame = 0; frame < 4; ++frame) Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Won);
    Frame(*game);
    EXPECT_FALSE(Playing(Gameplay::kChainMoveSound));
}

TEST_F(TreasuryTest, ASkipGlidesTheCapsToTheSolutionInHalfASecondThenLightsThem) {
    auto game = NewGame();
    Frame(*game);
    game->Complete(true);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->WasSkipped());
    EXPECT_EQ(game->GetState(), Gameplay::SkipGlide);
    Frame(*game);
    Frame(*game);
    // Half-way: cap 2 between (250, 250) and (50, 250).
    EXPECT_NEAR(game->GetCaps()[2]->position.x, 150.0f, 1e-3f);
    Frame(*game);
    Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Won);
    ExpectPositions(*game, kFinal);
    Frame(*game);
    for (const auto& chain : game->GetChains()) EXPECT_FALSE(chain->IsCrossing());
}

// The shipped cable knots solved by its solver's drags, the win completing
// after its glow.
TEST(TreasurySampleTest, TheSolversDragsUntangleTheShippedCablesThroughTheManager) {
    MiniGameTests::SamplePuzzle<Gameplay> puzzle(KX_SAMPLE_DATA_ROOT, "jx_dome", "jx_dome_sub_cables", "cable_knots");
    Gameplay* game = puzzle.Open();
    ASSERT_NE(game, nullptr);
    // The chains are marked at the game's first frame.
    puzzle.Step();
    ASSERT_TRUE(std::any_of(game->GetChains().begin(), game->GetChains().end(),
                            [](const auto& chain) { return chain->IsCrossing(); }));
    EXPECT_TRUE(puzzle.Solve("treasury_minigame"));
    EXPECT_EQ(game->GetState(), Gameplay::Won);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    for (const auto& chain : game->GetChains()) EXPECT_FALSE(chain->IsCrossing());
    puzzle.Step();
    EXPECT_EQ(puzzle.world.variables.GetVar("_complete_mini_game-cable_knots"), "1");
    EXPECT_EQ(puzzle.world.variables.GetVar("cable_knots_done"), "1");
}

// The shipped board is the field the pointer may drag over with an even rim
// around it: a cap grabbed at its middle and dropped at the field's far
// corners lands under the pointer, not short of it.
TEST(TreasurySampleTest, ACapDraggedToTheShippedFieldsCornersLandsUnderThePointer) {
    MiniGameTests::SamplePuzzle<Gameplay> puzzle(KX_SAMPLE_DATA_ROOT, "jx_dome", "jx_dome_sub_cables", "cable_knots");
    Gameplay* game = puzzle.Open();
    ASSERT_NE(game, nullptr);
    puzzle.Step();
    const Item& cap = *game->GetCaps()[0];
    const Kestrix::GUIWindow& board = *cap.sprite->GetControl()->GetParent();
    EXPECT_EQ(board.GetSize().x, Gameplay::kBoardMaxX + Gameplay::kBoardMin);
    EXPECT_EQ(board.GetSize().y, Gameplay::kBoardMaxY + Gameplay::kBoardMin);
    const Vector2 origin = board.GetAbsolutePosition();
    MiniGameTests::WorldPuzzleInput input(puzzle.world, [&puzzle] { puzzle.Step(); });
    const Vector2 half(16.0f, 16.0f);
    for (const Vector2& corner : {Vector2(Gameplay::kBoardMaxX, Gameplay::kBoardMaxY),
                                  Vector2(Gameplay::kBoardMin, Gameplay::kBoardMin),
                                  Vector2(Gameplay::kBoardMaxX, Gameplay::kBoardMin)}) {
        const Vector2 grab = cap.sprite->GetControl()->GetAbsolutePosition() + half;
        input.Drag(grab, origin + corner);
        ASSERT_TRUE(input.FramesUntil([game] { return game->GetState() != Gameplay::Dragging; }, 10));
        const Vector2 under = cap.sprite->GetControl()->GetAbsolutePosition() + half;
        EXPECT_NEAR(under.x, origin.x + corner.x, 1.0f) << corner.x << " " << corner.y;
        EXPECT_NEAR(under.y, origin.y + corner.y, 1.0f) << corner.x << " " << corner.y;
        input.FramesUntil([game] { return game->GetState() == Gameplay::Waiting; }, 20);
    }
}

TEST_F(TreasuryTest, TheStateFileHoldsEveryCapsPositionAndTheFlagsBeside) {
    auto game = NewGame();
    Save(*game);
    std::string fresh = Count(5);
    for (const Vector2& at : kStart) fresh += F(at.x) + F(at.y);
    EXPECT_EQ(fresh.size(), 44u);
    EXPECT_EQ(TestSupport::ReadFile(Disk("treasury_minigame.mgs")), fresh);
    EXPECT_EQ(TestSupport::ReadFile(Disk("base_info.mgs")), std::string("\0\1\0", 3));

    // Mid-drag: cap 3 where the cursor has it.
    Frame(*game);
    Cursor(OnBoard(CentreOf(kStart[3])), true, true);
    Frame(*game);
    Cursor(OnBoard(CentreOf(Vector2(330, 250))), true);
    Frame(*game);
    Save(*game);
    std::vector<Vector2> mid = kStart;
    mid[3] = Vector2(330, 250);
    std::string midBytes = Count(5);
    for (const Vector2& at : mid) midBytes += F(at.x) + F(at.y);
    EXPECT_EQ(TestSupport::ReadFile(Disk("treasury_minigame.mgs")), midBytes);

    auto back = Restored();
    ExpectPositions(*back, mid);
    Save(*back);
    EXPECT_EQ(TestSupport::ReadFile(Disk("treasury_minigame.mgs")), midBytes);
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));

    // A skipped game stays skipped and unskippable when restored.
    game->Complete(true);
    Save(*game);
    EXPECT_EQ(TestSupport::ReadFile(Disk("base_info.mgs")), std::string("\1\0\1", 3));
    auto skipped = Restored();
    EXPECT_TRUE(skipped->WasSkipped());
    EXPECT_FALSE(skipped->IsSkipAllowed());
}

TEST_F(TreasuryTest, DamagedStateFilesAreRefusedAndTheBoardStaysFresh) {
    std::string good = Count(5);
    for (const Vector2& at : kFinal) good += F(at.x) + F(at.y);
    const std::string nan("\0\0\xC0\x7F", 4);
    const struct {
        const char* label;
        std::string flags;
        std::string positions;
        const wchar_t* reason;
    } cases[] = {
        {"one byte short", std::string("\0\1\0", 3), good.substr(0, good.size() - 1), L"but holds 39 bytes"},
        {"a trailing byte", std::string("\0\1\0", 3), good + '\0', L"but holds 41 bytes"},
        {"a count beyond the cap", std::string("\0\1\0", 3), Count(100000), L"more than 4096"},
        {"four caps", std::string("\0\1\0", 3), Count(4) + good.substr(4, 32), L"holds 4 caps, the board 5"},
        {"a position no number", std::string("\0\1\0", 3), good.substr(0, 40) + nan, L"no number"},
        {"flags missing", "", good, L"base_info.mgs' is missing or damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        world.scene.ClearLog();
        std::remove(Disk("base_info.mgs").c_str());
        if (!c.flags.empty()) world.scene.engine.Write("jx/cable_knots/base_info.mgs", c.flags);
        world.scene.engine.Write("jx/cable_knots/treasury_minigame.mgs", c.positions);
        auto game = Restored();
        ExpectPositions(*game, kStart);
        EXPECT_TRUE(game->IsSkipAllowed());
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"refused"));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
    }
}

TEST_F(TreasuryTest, AMissingLayerOrABadConfigEndsTheGameNamingIt) {
    for (const char* missing : {"cap_holder", "star_3", "star_2/select", "active_zone_go_back"}) {
        SCOPED_TRACE(missing);
        const std::string path = std::string(missing) == "star_3" || std::string(missing) == "star_2/select"
                                     ? "cap_holder/" + std::string(missing)
                                     : missing;
        EXPECT_EQ(TestSupport::AbortText([&] { GameOn(CablesScene(missing, false)); }),
                  MiniGameTests::MissingLayerText("cable_knots", path));
    }
    const struct {
        const char* label;
        std::string config;
        const wchar_t* text;
    } configs[] = {
        {"a chain to a missing cap", Config({{0, 5}}), L"'link0' joins caps 0 and 5"},
        {"a chain from a cap to itself", Config({{0, 1}, {2, 2}}), L"'link1' joins caps 2 and 2"},
        {"a chain without caps", Config({{0, 1}}) .replace(Config({{0, 1}}).find("caps='0 1'"), 10, "caps='0'"),
         L"'link0' needs 'caps'"},
        {"a cap without its final", Config().replace(Config().find(" final='50 50'"), 14, ""), L"'cap0' needs"},
        {"malformed XML", "<cables", L"config.xml"},
    };
    for (const auto& c : configs) {
        SCOPED_TRACE(c.label);
        world.scene.Write(kConfigFile, c.config);
        const std::wstring text = TestSupport::AbortText([&] { NewGame(); });
        EXPECT_NE(text.find(c.text), std::wstring::npos) << Kestrix::ToNarrow(text);
        EXPECT_NE(text.find(L"config.xml"), std::wstring::npos) << Kestrix::ToNarrow(text);
    }
}

// The start screen one second after opening, on the real device: the board,
// the chains of a square of four caps (none crossing, so the plain strips)
// and the caps. Where a cap and a strip overlap either may be in front.
TEST(TreasuryPixelTest, TheStartScreenAfterOneSecondIsTheBoardTheChainsAndTheCaps) {
    SceneTests::WorldOptions options = TreasuryOptions();
    options.device = SceneTests::Device::OpenGL;
    MiniGameTests::MiniGameWorld world(options);
    KX_REQUIRE_OPENGL(world.scene.GetDevice());
    using TestSupport::Rgb;
    const Rgb board{40, 46, 70}, cap{232, 196, 80}, line{170, 160, 150}, glow{255, 90, 60};
    auto material = [&](const std::string& name, Rgb colour) {
        std::string file = name;
        std::replace(file.begin(), file.end(), '/', '_');
        world.AddSolidMaterial(name, "data/cables/" + file + ".png", 16, colour);
    };
    material("board", board);
    material("cap", cap);
    material(TheGame::TreasuryMinigame::Link::kStripShader, line);
    material(TheGame::TreasuryMinigame::Link::kGlowShader, glow);
    const std::vector<Vector2> corners = {{50, 50}, {250, 50}, {250, 250}, {50, 250}};
    std::string config = "<cables caps_number='4' links_number='4'>";
    std::string caps;
    for (size_t i = 0; i < corners.size(); ++i) {
        const std::string n = std::to_string(i);
        config += "<cap" + n + " position='" + Pair(corners[i]) + "' final='" + Pair(corners[i]) + "'/>";
        config += "<link" + n + " caps='" + n + " " + std::to_string((i + 1) % 4) + "'/>";
        caps += "<star_" + std::to_string(i + 1) + " shader='cap' size='32 32'><select size='32 32' position='0 0'/>"
                "<highlight size='32 32' position='0 0'/></star_" + std::to_string(i + 1) + ">";
    }
    world.scene.Write(kConfigFile, config + "</cables>");
    world.AddPlace("<place><layers><cables size='8 8'/><cap_holder shader='board' size='400 560' position='" +
                   Pair(kBoardAt) + "'>" + caps + "</cap_holder><active_zone_go_back size='40 40' position='900 700'/>"
                   "</layers><maps/></place>");
    world.SetLevel(kLevel);
    world.scene.Cursor(1000.0f, 10.0f);
    Gameplay game(world.Context("cable_knots", "cables"));
    for (int frame = 0; frame < 8; ++frame) {
        world.Step(kFrame);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    world.scene.Draw();
    const TestSupport::Picture actual = TestSupport::ReadBack(*world.scene.GetDevice());

    TestSupport::Picture expected(1024, 768);
    auto fill = [&](float x0, float y0, float x1, float y1, Rgb colour) {
        expected.Fill(uint32_t(x0), uint32_t(y0), uint32_t(x1), uint32_t(y1), colour);
    };
    fill(kBoardAt.x, kBoardAt.y, kBoardAt.x + 400, kBoardAt.y + 560, board);
    // Each strip 16 thick from centre to centre, its edges left to the rasteriser.
    std::vector<std::array<float, 4>> strips;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vector2 a = kBoardAt + corners[i] + Vector2(16, 16);
        const Vector2 b = kBoardAt + corners[(i + 1) % 4] + Vector2(16, 16);
        const bool across = a.y == b.y;
        strips.push_back({std::min(a.x, b.x) - (across ? 0 : 8), std::min(a.y, b.y) - (across ? 8 : 0),
                          std::max(a.x, b.x) + (across ? 0 : 8), std::max(a.y, b.y) + (across ? 8 : 0)});
    }
    for (const auto& r : strips) fill(r[0] - 1, r[1] - 1, r[2] + 1, r[3] + 1, TestSupport::kAnyColor);
    for (const auto& r : strips) fill(r[0] + 1, r[1] + 1, r[2] - 1, r[3] - 1, line);
    for (const Vector2& at : corners) {
        const Vector2 c = kBoardAt + at;
        fill(c.x, c.y, c.x + 32, c.y + 32, cap);
        for (const auto& r : strips) {
            const float x0 = std::max(c.x, r[0] - 1), y0 = std::max(c.y, r[1] - 1);
            const float x1 = std::min(c.x + 32, r[2] + 1), y1 = std::min(c.y + 32, r[3] + 1);
            if (x0 < x1 && y0 < y1) fill(x0, y0, x1, y1, TestSupport::kAnyColor);
        }
    }
    EXPECT_TRUE(TestSupport::MatchesPicture(expected, actual, 2, 0, "treasury_start"));
}

}  // namespace TreasuryTesting
