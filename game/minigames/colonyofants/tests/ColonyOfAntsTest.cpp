// The ant maze played frame by frame on a scene with its layers and the
// arrows' texture pack: where the ant starts and how its slides stop, the
// arrows and keys, the fog round it, the stored route walked as key presses
// to the win through the quest engine, the skip's walk, the saved stream and
// the streams it refuses, and the maze prepared once per run; and the
// solver's slides pressed on the arrows of the sample data's beetle maze.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/colonyofants/Gameplay.h"
#include "game/minigames/common/MiniGameState.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "gametools/TexturePack.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/GameStreams.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"
#include "tools/testsupport/minigames/SolverRun.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ColonyOfAntsTesting {

using Kestrix::Point;
using Kestrix::Vector2;
using Gameplay = TheGame::ColonyOfAntsMinigame::Gameplay;

// The mini game's name in the level: kLevel declares an element of this name, and the completion
// variable ends in it, as in _complete_mini_game-maze.
constexpr const char* kName = "maze";
// Indexed by Gameplay::Direction, whose codes run from 1 to 4, so slot 0 only fills the place:
// kKeys[3] is the left arrow because Left is 3.
const char* const kKeys[5] = {"", "RIGHTARROW", "UPARROW", "LEFTARROW", "DOWNARROW"};
// Left, right, up, down: where each arrow's frame stands in the pack.
const Vector2 kArrowFrames[4] = {{527, 417}, {617, 417}, {572, 473}, {572, 350}};
// In the order of kArrowFrames and Gameplay::GetButton, not of the direction codes: the up arrow
// is index 2 here and also has code 2, but the right arrow is index 1, the left arrow index 0 with
// code 3.
const char* const kArrowNames[4] = {"left", "right", "up", "down"};

// The layer named by missing is left out of the scene, so a test can see which absence the
// constructor reports; the maze layer itself stays in place.
std::string MazeScene(const std::string& missing = "") {
    std::string layers = "<maze size='16 16'/>";
    for (const char* name : {"fog_part_1", "fog_part_2", "fog_part_3", "fog_part_4", "fog_layer", "highlight_layer",
                             "arrows_layer"})
        if (name != missing) layers += "<" + std::string(name) + " size='8 8'/>";
    return "<place><layers>" + layers + "</layers><maps/><scripts><script file_name='place.lua'/></scripts></place>";
}

const std::string kScript = MiniGameTests::MiniGameWorld::CompletionCounter("maze");
const char* const kLevel = "<level><mini_games><maze type='university_hallway_ants_minigame'/></mini_games></level>";

SceneTests::WorldOptions Screen() { return SceneTests::GameScreen(); }

// The arrows' pack, version 102: the circle and twelve 32 x 32 arrows cut
// from one 512 x 256 atlas, with its material.
void WritePack(SceneTests::SceneTestWorld& scene) {
    // The circle takes the atlas from x 0 to 206 and the arrows start at x 256, so their cut-outs
    // do not overlap.
    TestSupport::Picture atlas(512, 256);
    atlas.Fill(0, 0, 512, 256, {90, 90, 90});
    scene.WritePicture("data/ants/items1.png", atlas);
    TestSupport::ByteWriter srf;
    srf.U32(0).Raw("KXSRF").I32(302).U8(1).U8(1).U32(4).U32(5).U32(1);
    srf.U8(0).U32(0).U32(1).U32(1).U16(1).F32(0.0f).U32(0).Short("data\\ants\\items1");
    // The first word was written as 0 and is patched here with the size of the finished data,
    // which is known only once everything has been appended.
    srf.PatchU32(0, static_cast<uint32_t>(srf.Size()));
    scene.Write("data/ants/items1.srf", srf.data);
    TestSupport::ByteWriter pack;
    // The count of 13 must match the calls of layer below: one circle and four arrows with three
    // looks each.
    pack.U32(0).Raw("GFTPF").I32(102).U32(13);
    // Appends one layer with a single picture: its rectangle in texture coordinates, as fractions
    // of the atlas, and then the place where it stands. The order of the writes is the format, so
    // none may move.
    auto layer = [&](const std::string& name, float u0, float v0, float u1, float v1, Vector2 at) {
        pack.Short(name).F32(0.0f).U32(1);
        pack.I32(0).F32(u0).F32(v0).F32(u1).F32(v1).F32(at.x).F32(at.y).I32(0).I32(0).U32(0);
    };
    layer("empty_circle", 0.0f, 0.0f, 206.0f / 512.0f, 242.0f / 256.0f, {0, 0});
    const char* const looks[3] = {"_0", "_pressed", "_over"};
    for (int a = 0; a < 4; ++a)
        for (int l = 0; l < 3; ++l) {
            // A column for each arrow and a row for each look. The right arrow pressed is a = 1, l
            // = 1, the square at pixel 288, 32, which gives u = 0.5625 and v = 0.125.
            const float u = (256.0f + 32.0f * float(a)) / 512.0f, v = 32.0f * float(l) / 256.0f;
            // The three looks of an arrow share one place, so a change of look does not shift it.
            layer(std::string(kArrowNames[a]) + looks[l], u, v, u + 32.0f / 512.0f, v + 32.0f / 256.0f,
                  kArrowFrames[a]);
        }
    pack.PatchU32(0, static_cast<uint32_t>(pack.Size()));
    const std::string file = scene.Write("data/ants/items1.gtp", pack.data);
    scene.keeper->AddTexturePack("university_hallway_ants_minigame/items1", new GameTools::TexturePack(file, false));
    for (const char* look : {"staying", "walking"}) {
        TestSupport::Picture ant(128, 128);
        ant.Fill(0, 0, 128, 128, {20, 20, 20});
        scene.AddMaterial(std::string("university_hallway_ants_minigame/") + look,
                          scene.WritePicture(std::string("data/ants/") + look + ".png", ant));
    }
}

// Lays each value out as four bytes, lowest first: 14 becomes 14, 0, 0, 0. The cast to unsigned
// before the shift keeps a negative value well defined, so -1 becomes four bytes of 255.
std::vector<uint8_t> Bytes(std::initializer_list<int32_t> ints) {
    std::vector<uint8_t> out;
    for (int32_t v : ints)
        for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(uint32_t(v) >> shift));
    return out;
}

// Copies the bit pattern instead of converting the number, so 1.0f becomes the bytes 0, 0, 128, 63
// and streams can be compared byte for byte.
std::vector<uint8_t> Float(float value) {
    int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return Bytes({bits});
}

// The defaults are those of a new ant, so a test sets just the fields it is about. Changing cell
// alone leaves position and target on the start; such tests rely on loading to stand the ant on
// its cell.
struct Fields {
    Point cell{14, 0};
    int32_t state = 0;
    bool moving = false;
    bool arrows = true;
    float elapsed = 0.0f, duration = 0.0f;
    Vector2 position = Gameplay::CellCentre({14, 0});
    Vector2 target = Gameplay::CellCentre({14, 0});
    Vector2 velocity{0.0f, 0.0f};
    int32_t route = 0;
    int32_t facing = 2;
};

// Writes the fields in the order of SavedRecord: three integers, two flags of one byte, eight
// floats and two integers, 12 + 2 + 32 + 8 = 54 bytes. A field added to the record has to be added
// here at the same place.
std::vector<uint8_t> Stream(const Fields& f) {
    std::vector<uint8_t> out;
    auto add = [&](const std::vector<uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); };
    add(Bytes({f.cell.x, f.cell.y, f.state}));
    out.push_back(f.moving ? 1 : 0);
    out.push_back(f.arrows ? 1 : 0);
    for (float v : {f.elapsed, f.duration, f.position.x, f.position.y, f.target.x, f.target.y, f.velocity.x,
                    f.velocity.y})
        add(Float(v));
    add(Bytes({f.route, f.facing}));
    return out;
}

// The texture coordinates of a window's four corners: how its picture is turned.
std::vector<float> Corners(const Kestrix::GUIWindow* window) {
    // Reads u and v of the first four vertices, stepping by the buffer's stride, into eight
    // floats. Two windows turned alike give equal lists, which is how the slide test compares
    // sprites without knowing an angle.
    Kestrix::VertexBuffer* vertices = window->GetModel()->GetActiveVertexBuffer();
    const uint8_t* data = vertices->Lock(0, 4);
    std::vector<float> out(8);
    for (uint32_t k = 0; k < 4; ++k)
        std::memcpy(&out[2 * k], data + k * vertices->GetStride() + vertices->TexCoordOffset(), 2 * sizeof(float));
    vertices->Unlock();
    return out;
}

// Checks the logical cell, the exact position and the sprites together, since an ant can already
// own its new cell while it is still walking there.
void ExpectStanding(const Gameplay& game, const Point& cell) {
    EXPECT_EQ(game.GetCell().x, cell.x);
    EXPECT_EQ(game.GetCell().y, cell.y);
    EXPECT_FALSE(game.IsMoving());
    const Vector2 centre = Gameplay::CellCentre(cell);
    EXPECT_FLOAT_EQ(game.GetPosition().x, centre.x);
    EXPECT_FLOAT_EQ(game.GetPosition().y, centre.y);
    // Both sprites must follow the ant, the hidden one too, or the picture would jump when the
    // walking and the staying look change places.
    for (const GameTools::Sprite2D* sprite : {game.GetStayingSprite(), game.GetWalkingSprite()}) {
        EXPECT_FLOAT_EQ(sprite->GetPosition().x, centre.x - 30.0f);
        EXPECT_FLOAT_EQ(sprite->GetPosition().y, centre.y - 66.0f);
    }
}

class ColonyOfAntsTest : public ::testing::Test {
protected:
    // The pack and the ant's materials go in before a test builds its first game, whose sprites
    // and arrows are made from them.
    ColonyOfAntsTest() : world(Screen()) {
        WritePack(world.scene);
        world.AddPlace(MazeScene(), kScript);
        world.SetLevel(kLevel);
    }

    std::unique_ptr<Gameplay> Game() { return std::make_unique<Gameplay>(world.Context(kName, "maze")); }

    // The world steps first, so that Refresh gets the input of the new frame and not of the one
    // before.
    void Frame(Gameplay& game, float seconds = 0.1f) {
        world.Step(seconds);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    // The key held for one frame, then the walk runs out.
    void Press(Gameplay& game, int32_t direction) {
        // The key must be released before the walk runs on, or a later frame could take it as
        // pressed again. The limit of 100 frames, ten seconds, turns a walk that never ends into a
        // failed check instead of a hang.
        world.scene.Press(kKeys[direction]);
        Frame(game);
        world.scene.Press(kKeys[direction], false, false);
        for (int frame = 0; frame < 100 && game.IsMoving(); ++frame) Frame(game);
    }
    size_t Sounds(const char* sound) const { return world.SoundsAsked(sound); }
    static std::vector<uint8_t> Saved(const Gameplay& game) { return MiniGameTests::SavedStream(game); }
    bool Load(Gameplay& game, const std::vector<uint8_t>& bytes) {
        return MiniGameTests::LoadStream(world, game, bytes);
    }
    // Every fog part shown keeps off the clear circle round the ant.
    static void ExpectCircleClear(const Gameplay& game) {
        // The circle's picture is 206 by 242, so its corner lies half of that, 103 and 121, from
        // the ant. On the low sides a part may reach two units in: with the ant at x 816.9 the
        // circle starts at 713.9, and a part ending at 715.9 still passes.
        const Vector2 c = game.GetPosition() + Vector2(-103.0f, -121.0f);
        for (size_t i = 0; i < 4; ++i) {
            const Kestrix::GUIWindow* part = game.GetFogPart(i)->GetControl();
            // A hidden part keeps a tiny alpha of 0.0001 instead of 0, so the check asks for less
            // than half and not for zero.
            if (part->ownAlpha < 0.5f) continue;
            const Vector2 low = part->GetPosition(), high = low + part->GetSize();
            const bool overlaps = low.x < c.x + 206.0f && high.x > c.x + 2.0f && low.y < c.y + 242.0f && high.y > c.y + 2.0f;
            EXPECT_FALSE(overlaps) << "fog part " << i + 1;
        }
    }

    // The games are locals of the tests, so they are destroyed before this world, which they were
    // built from.
    MiniGameTests::MiniGameWorld world;
};

TEST_F(ColonyOfAntsTest, ANewAntStandsOnTheStartFacingUpWithItsArrowsAndAClearCircle) {
    auto game = Game();
    ExpectStanding(*game, {14, 0});
    EXPECT_NEAR(game->GetPosition().x, 816.9f, 1e-4f);
    EXPECT_FLOAT_EQ(game->GetPosition().y, 219.0f);
    EXPECT_EQ(game->GetFacing(), 2);
    EXPECT_TRUE(game->AreArrowsShown());
    EXPECT_TRUE(game->IsSkipAllowed());
    EXPECT_TRUE(game->HasOwnCursor());
    EXPECT_FLOAT_EQ(game->GetCircleSprite()->GetControl()->GetPosition().x, game->GetPosition().x - 103.0f);
    ExpectCircleClear(*game);
    // The arrows' container follows the ant; each arrow stands at its frame.
    const Vector2 up = game->GetButton(2).GetPosition();
    // The up arrow's frame starts at x 572 and is 32 wide, so its middle is 588. Moving the
    // container to the ant's x less 588 puts that arrow centred on the ant: 228.9 + 572 + 16 =
    // 816.9.
    EXPECT_FLOAT_EQ(up.x, game->GetPosition().x - 588.0f);
    EXPECT_FLOAT_EQ(up.y, game->GetPosition().y + 17.0f - 450.0f);
}

TEST_F(ColonyOfAntsTest, SlidesStopAtWallsAndJunctionsAndTurnTheAnt) {
    const struct {
        const char* label;
        Point from;
        int32_t facing;
        int32_t direction;
        Point stop;
        int quarterTurns;  // of the sprites, with the flag false when negative
 // Three frames a cell at 0.3 s each: the four cells from row 6 to row 2 take 12. A press into a
 // wall starts no walk and takes none.
 size_t frames;    // of 0.1 s until the ant stands
    } cases[] = {
        {"off the grid on the right: only turns", {14, 0}, 2, 1, {14, 0}, 1, 0},
        {"up a corridor to the first junction", {14, 0}, 2, 2, {14, 2}, 0, 6},
        {"down into a wall: only turns", {14, 0}, 2, 4, {14, 0}, -2, 0},
        {"from facing down to the right: three turns", {14, 2}, 4, 1, {14, 2}, 3, 0},
        {"along a corridor to its end, 0.3 s a cell", {1, 6}, 2, 4, {1, 2}, -2, 12},
        {"through the corridor to a junction", {9, 8}, 2, 3, {6, 8}, -1, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = Game();
        // An untouched ant facing up, whose walking sprite is turned by hand below to give the
        // expected picture.
        auto reference = Game();
        Fields at;
        at.cell = c.from;
        at.facing = c.facing;
        ASSERT_TRUE(Load(*game, Stream(at)));
        // Clears the sounds asked for so far, so that the counts below belong to this one press.
        world.scene.ClearLog();
        world.scene.Press(kKeys[c.direction]);
        Frame(*game);
        world.scene.Press(kKeys[c.direction], false, false);
        size_t frames = 0;
        for (; frames < 40 && game->IsMoving(); ++frames) Frame(*game);
        // Frames of 0.1 s add up to a slide's time within one frame.
        EXPECT_NEAR(double(frames), double(c.frames), 1.0);
        ExpectStanding(*game, c.stop);
        EXPECT_EQ(game->GetFacing(), c.direction);
        // The walking sound is asked for once even when the ant only turns, while the click
        // belongs to the arrow buttons and stays silent for keys.
        EXPECT_EQ(Sounds(Gameplay::kWalkingSound), 1u);
        EXPECT_EQ(Sounds(Gameplay::kArrowSound), 0u);
        // The turns counted from the facing it had.
        Kestrix::GUIWindow* walking = reference->GetWalkingSprite()->GetControl();
        // Brings the reference from facing up to the facing that was loaded. For facing down, code
        // 4, that is two turns with the flag false.
        for (int turn = 0; turn < (c.facing - 2 < 0 ? 2 - c.facing : c.facing - 2); ++turn)
            walking->RotateTexture(c.facing < 2);
        // The expected turns are the old code less the new one. From down to right that is 4 - 1 =
        // 3 with the flag true, which after the two opposite turns above leaves one, the same
        // picture as a single turn from up to right.
        for (int turn = 0; turn < std::abs(c.quarterTurns); ++turn) walking->RotateTexture(c.quarterTurns > 0);
        EXPECT_EQ(Corners(game->GetWalkingSprite()->GetControl()), Corners(walking));
        EXPECT_FALSE(game->IsCompleted());
    }
}

TEST_F(ColonyOfAntsTest, AnArrowPressedUnderTheCursorClicksAndSendsTheAnt) {
    auto game = Game();
    Frame(*game);
    const Kestrix::GUIWindow* up = game->GetButton(2).GetSprite(0)->GetControl();
    // An arrow's sprite is placed inside its container, so both positions add up; 16 is half of
    // its 32 pixels and aims at the middle.
    const Vector2 at = game->GetButton(2).GetPosition() + up->GetPosition() + Vector2(16.0f, 16.0f);
    world.scene.Cursor(at.x, at.y);
    Frame(*game);
    // Here 2 is the state with the cursor resting on the arrow, and 1 below the state while it is
    // pressed.
    EXPECT_EQ(game->GetButton(2).GetState(), 2);
    EXPECT_EQ(game->GetCursorName(), "finger");
    world.scene.ClearLog();
    world.scene.Cursor(at.x, at.y, true, true);
    Frame(*game);
    EXPECT_EQ(game->GetButton(2).GetState(), 1);
    EXPECT_TRUE(game->IsMoving());
    EXPECT_EQ(Sounds(Gameplay::kArrowSound), 1u);
    // The cursor leaves the arrows, which travel with the ant, so that no further press is made
    // and the cursor's name can fall back to default.
    world.scene.Cursor(0.0f, 0.0f);
    for (int frame = 0; frame < 10; ++frame) Frame(*game);
    ExpectStanding(*game, {14, 2});
    EXPECT_EQ(game->GetCursorName(), "default");
    ExpectCircleClear(*game);
}

TEST_F(ColonyOfAntsTest, TheFogLeavesNoGapLeftOfTheCircleNearTheMazesLeftEdge) {
    const struct {
        Point cell;
        bool firstPartShown;
    } cases[] = {{{2, 1}, false}, {{3, 2}, true}, {{14, 0}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell.x) + "," + std::to_string(c.cell.y));
        auto game = Game();
        Fields at;
        at.cell = c.cell;
        // Only the cell was changed, so the fog is checked round the place the ant was loaded
        // onto, not round the position in the stream.
        ASSERT_TRUE(Load(*game, Stream(at)));
        const Kestrix::GUIWindow* first = game->GetFogPart(0)->GetControl();
        EXPECT_FLOAT_EQ(first->ownAlpha, c.firstPartShown ? 1.0f : 0.0001f);
        if (c.firstPartShown) {
            // The part's right edge comes 101 short of the ant while the circle reaches 103, an
            // overlap of two units that closes the seam. On the start cell the width is 816.9 -
            // 241 = 575.9.
            EXPECT_FLOAT_EQ(first->GetSize().x, game->GetPosition().x - 101.0f - 140.0f);
        }
        ExpectCircleClear(*game);
    }
}

TEST_F(ColonyOfAntsTest, TheStoredRoutePressedAsArrowKeysWinsThroughTheQuestEngine) {
    MiniGameTests::ManagedGame<Gameplay> level(world, kName, "maze");
    auto frame = [&] { level.Step(); };
    frame();
    auto* game = level.Open();
    ASSERT_NE(game, nullptr);
    // The route's runs of one direction, each walked by as many slides as its junctions take.
    size_t presses = 0;
    size_t step = 0;
    while (step < Gameplay::kSkipRoute.size() && !game->IsCompleted()) {
        const int32_t direction = Gameplay::kSkipRoute[step];
        size_t run = 0;
        while (step + run < Gameplay::kSkipRoute.size() && Gameplay::kSkipRoute[step + run] == direction) ++run;
        // Where the run should end, with y growing upwards: a run of two ups from 14, 0 aims at
        // 14, 2.
        Point target = game->GetCell();
        target.x += int32_t(run) * (direction == 1 ? 1 : direction == 3 ? -1 : 0);
        target.y += int32_t(run) * (direction == 2 ? 1 : direction == 4 ? -1 : 0);
        // A slide can stop at a junction before the run is over, so the same key is pressed again
        // until the cell matches. GetCell gives the stop as soon as a slide starts. The limit of
        // 60 presses ends the loop if the route and the maze disagree.
        while (!(game->GetCell() == target) && !game->IsCompleted() && presses < 60) {
            world.scene.Press(kKeys[direction]);
            frame();
            world.scene.Press(kKeys[direction], false, false);
            ++presses;
            for (int f = 0; f < 100 && game->IsMoving(); ++f) frame();
        }
        step += run;
    }
    // Lets a walk still under way end, since the ant is expected to stand exactly on the goal
    // below.
    for (int f = 0; f < 20 && game->IsMoving(); ++f) frame();
    EXPECT_EQ(presses, 25u);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());
    EXPECT_EQ(game->GetState(), Gameplay::Finished);
    EXPECT_FALSE(game->AreArrowsShown());
    EXPECT_FALSE(game->GetButton(0).GetContainer()->effectiveVisible);
    ExpectStanding(*game, {2, 0});
    // Counted by the place's script, so a completion announced twice would show as 2.
    EXPECT_EQ(world.variables.GetVar("completions"), "1");
    EXPECT_EQ(world.variables.GetVar("_complete_mini_game-maze"), "1");
    EXPECT_EQ(world.variables.GetVar(Gameplay::kSkippedVariable), "");
}

// The solver presses the arrows that travel with the ant on the
// pond's beetle maze of the sample data, whose close-up hears the
// completion event.
TEST(ColonyOfAntsSolverTest, SlidesPressedOnTheArrowsWinThroughTheQuestEngine) {
    const MiniGameTests::SampleCloseUp closeUp{"qk_pond", "qk_pond_sub_beetles", "beetle_maze"};
    MiniGameTests::SamplePuzzle<Gameplay> sample(closeUp, KX_SAMPLE_DATA_ROOT);
    ASSERT_NE(sample.Open(), nullptr);
    MiniGameTests::MiniGameWorld& world = sample.world;
    MiniGameTests::ManagedGame<Gameplay>& level = *sample.level;
    const auto run = MiniGameTests::PlaySolver<Gameplay>(level, "university_hallway_ants_minigame");
    ASSERT_TRUE(run.solved);
    Gameplay* game = level.Open();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->WasSkipped());
    EXPECT_EQ(game->GetState(), Gameplay::Finished);
    EXPECT_FALSE(game->AreArrowsShown());
    ExpectStanding(*game, {2, 0});
    level.Step();
    EXPECT_EQ(world.variables.GetVar("_complete_mini_game-beetle_maze"), "1");
    EXPECT_EQ(world.variables.GetVar("beetle_maze_done"), "1");
    EXPECT_EQ(world.variables.GetVar(Gameplay::kSkippedVariable), "");
    // Any error logged during the run fails the test with its own text, even if the maze was
    // solved.
    for (const std::wstring& error : world.scene.Messages(Kestrix::MessageError)) ADD_FAILURE() << Kestrix::ToNarrow(error);
}

TEST_F(ColonyOfAntsTest, ASkipWalksTheStoredRouteFromTheStartOntoTheGoal) {
    auto game = Game();
    // Moves the ant off the start first, so that the check of row 0 after Complete shows that the
    // skip really put it back.
    Press(*game, 2);
    ASSERT_EQ(game->GetCell().y, 2);
    world.scene.ClearLog();
    game->Complete(true);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->WasSkipped());
    EXPECT_FALSE(game->IsSkipAllowed());
    EXPECT_FALSE(game->AreArrowsShown());
    EXPECT_EQ(game->GetState(), Gameplay::SkipWalk);
    EXPECT_EQ(game->GetCell().y, 0);
    // One cell a step, 0.3 s each: three frames of 0.1 s a cell and one to take the next step.
    Frame(*game);
    EXPECT_TRUE(game->IsMoving());
    EXPECT_EQ(game->GetCell().y, 1);
    for (int frame = 0; frame < 4; ++frame) Frame(*game);
    EXPECT_EQ(game->GetCell().y, 2);
    // With four frames a cell, step 42 is taken on frame 4 * 41 + 1 = 165, which is the 1 + 4 +
    // 160 frames run so far. The state is already SkipWalkDone then, though the last cell is still
    // being walked; the five frames below finish it.
    for (int frame = 0; frame < 4 * 40; ++frame) Frame(*game);
    EXPECT_EQ(game->GetRouteIndex(), Gameplay::kRouteLength);
    EXPECT_EQ(game->GetState(), Gameplay::SkipWalkDone);
    EXPECT_EQ(world.variables.GetVar(Gameplay::kSkippedVariable), "1");
    for (int frame = 0; frame < 5; ++frame) Frame(*game);
    ExpectStanding(*game, {2, 0});
    EXPECT_FLOAT_EQ(game->GetStayingSprite()->GetControl()->ownAlpha, 1.0f);
    EXPECT_FLOAT_EQ(game->GetWalkingSprite()->GetControl()->ownAlpha, 0.0f);
    // One request for each step of the route. The log was cleared after the first key press, whose
    // own walk would otherwise make it 43.
    EXPECT_EQ(Sounds(Gameplay::kWalkingSound), size_t(Gameplay::kRouteLength));
}

// Half a second of silence, 16-bit mono.
std::string Wave() {
    // 11025 samples at 22050 a second make the half second; with two bytes each that is 22050
    // bytes of data, and the header's rate is 44100 bytes a second.
    const uint32_t samples = 11025;
    TestSupport::ByteWriter w;
    w.Raw("RIFF").U32(36 + 2 * samples).Raw("WAVE").Raw("fmt ").U32(16).U16(1).U16(1).U32(22050).U32(44100);
    w.U16(2).U16(16).Raw("data").U32(2 * samples).Zeros(2 * samples);
    return w.data;
}

TEST_F(ColonyOfAntsTest, TheWalkingLoopPlaysWhileTheAntWalksAndStopsWhenItStands) {
    GameTools::SoundLibrary& sounds = *world.scene.soundLibrary;
    sounds.AddSound("sounds", 1, Gameplay::kWalkingSound, world.scene.Write("data/ants/walk.wav", Wave()), true, false,
                    false);
    auto game = Game();
    // The game asks for or stops the sound, then the library and then the engine's sounds are
    // updated, so the state read after a frame already reflects that frame.
    auto frame = [&] {
        Frame(*game);
        sounds.Update();
        world.scene.engine.Sounds()->Update(true);
    };
    // Up two cells: 0.6 s of walking, longer than the loop's half second.
    world.scene.Press("UPARROW");
    frame();
    world.scene.Press("UPARROW", false, false);
    // The press frame only starts the slide, so these five bring it to 0.5 of its 0.6 s and the
    // ant must still be walking; the four frames after them carry it past the end.
    for (int f = 0; f < 5; ++f) {
        frame();
        EXPECT_TRUE(game->IsMoving());
        EXPECT_EQ(sounds.GetState(Gameplay::kWalkingSound), Kestrix::SoundPlaying) << f;
    }
    for (int f = 0; f < 4; ++f) frame();
    ExpectStanding(*game, {14, 2});
    EXPECT_EQ(sounds.GetState(Gameplay::kWalkingSound), Kestrix::SoundStopped);
    // A press that only turns the ant: the loop does not run on.
    world.scene.Press("RIGHTARROW");
    frame();
    world.scene.Press("RIGHTARROW", false, false);
    for (int f = 0; f < 4; ++f) frame();
    ExpectStanding(*game, {14, 2});
    EXPECT_EQ(sounds.GetState(Gameplay::kWalkingSound), Kestrix::SoundStopped);
}

TEST_F(ColonyOfAntsTest, TheStreamRestoresTheAntStandingOnItsCell) {
    auto game = Game();
    const std::vector<uint8_t> fresh = Saved(*game);
    ASSERT_EQ(fresh.size(), 54u);
    EXPECT_EQ(fresh, Stream(Fields()));
    // The first bytes written out by hand, so that a mistake shared by Stream and the game's own
    // order would still show: cell 14, 0, state 0, not moving, arrows shown.
    EXPECT_EQ(std::vector<uint8_t>(fresh.begin(), fresh.begin() + 14),
              (std::vector<uint8_t>{14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));

    // Saved a tenth of a second into a slide up two cells.
    world.scene.Press("UPARROW");
    Frame(*game);
    world.scene.Press("UPARROW", false, false);
    Frame(*game);
    const std::vector<uint8_t> mid = Saved(*game);
    Fields sliding;
    // The cell is the slide's stop from its first frame, while position still lies between the two
    // cells.
    sliding.cell = {14, 2};
    sliding.moving = true;
    // Two frames have run, but the one with the key press adds no time to the slide.
    sliding.elapsed = 0.1f;
    sliding.duration = 0.6f;
    sliding.target = Gameplay::CellCentre({14, 2});
    // Multiplies by 1 / 0.6 instead of dividing, because the bytes are compared exactly and the
    // two can round differently. The velocity has to be taken before position is moved in the next
    // line.
    sliding.velocity = (sliding.target - sliding.position) * (1.0f / 0.6f);
    sliding.position = sliding.position + sliding.velocity * 0.1f;
    EXPECT_EQ(mid, Stream(sliding));

    auto restored = Game();
    ASSERT_TRUE(Load(*restored, mid));
    // A walk is not resumed: the ant comes back standing on the cell it was heading for.
    ExpectStanding(*restored, {14, 2});
    Fields standing;
    standing.cell = {14, 2};
    // Of the old slide only its duration survives; the elapsed time, the velocity and the moving
    // flag are back at their defaults.
    standing.duration = 0.6f;
    standing.position = standing.target = Gameplay::CellCentre({14, 2});
    EXPECT_EQ(Saved(*restored), Stream(standing));
    EXPECT_TRUE(restored->AreArrowsShown());

    // A finished game comes back finished, its arrows gone; the base completes it once.
    Fields finished;
    finished.cell = {2, 0};
    finished.state = Gameplay::Finished;
    finished.facing = 3;
    auto done = Game();
    ASSERT_TRUE(Load(*done, Stream(finished)));
    EXPECT_FALSE(done->AreArrowsShown());
    EXPECT_FALSE(done->GetButton(3).GetContainer()->effectiveVisible);
    Frame(*done);
    EXPECT_TRUE(done->IsCompleted());
    EXPECT_FALSE(done->HasOwnCursor());
    ExpectStanding(*done, {2, 0});

    // A skip walk saved part way (the close-up closed on it) comes back
    // done: the beetle stands on the goal, its arrows hidden, and stays.
    auto walker = Game();
    walker->Complete(true);
    // 28 frames are seven steps of the 42, so the walk is saved well before its end.
    for (int frame = 0; frame < 4 * 7; ++frame) Frame(*walker);
    ASSERT_EQ(walker->GetState(), Gameplay::SkipWalk);
    ASSERT_GT(walker->GetRouteIndex(), 0);
    const std::vector<uint8_t> partWay = Saved(*walker);
    // Emptied so that the value 1 read after loading can come only from the load itself.
    world.variables.SetVar(Gameplay::kSkippedVariable, "");
    auto skipping = Game();
    ASSERT_TRUE(Load(*skipping, partWay));
    EXPECT_FALSE(skipping->GetButton(0).GetContainer()->effectiveVisible);
    EXPECT_EQ(skipping->GetState(), Gameplay::SkipWalkDone);
    EXPECT_EQ(skipping->GetRouteIndex(), Gameplay::kRouteLength);
    EXPECT_EQ(world.variables.GetVar(Gameplay::kSkippedVariable), "1");
    ExpectStanding(*skipping, {2, 0});
    for (int frame = 0; frame < 10; ++frame) Frame(*skipping);
    ExpectStanding(*skipping, {2, 0});
}

TEST_F(ColonyOfAntsTest, DamagedStreamsAreRefusedAndTheAntStaysOnTheStart) {
    const std::vector<uint8_t> good = Stream(Fields());
    // Builds a stream that differs from a good one in a single field, so a refusal can be put down
    // to that field.
    auto with = [](auto change) {
        Fields f;
        change(f);
        return Stream(f);
    };
    // The cases sit just outside both ends of each range, such as route index 43 where 42, the end
    // of the route, is still accepted. The last cell lies inside the grid but is walled.
    const std::vector<MiniGameTests::DamagedStream> cases = MiniGameTests::FramingDamage(good, {
        {"state 4", with([](Fields& f) { f.state = 4; })},
        {"state -1", with([](Fields& f) { f.state = -1; })},
        {"facing 0", with([](Fields& f) { f.facing = 0; })},
        {"facing 5", with([](Fields& f) { f.facing = 5; })},
        {"route index 43", with([](Fields& f) { f.route = 43; })},
        {"route index -1", with([](Fields& f) { f.route = -1; })},
        {"cell beyond the grid", with([](Fields& f) { f.cell = {15, 0}; })},
        {"cell below the grid", with([](Fields& f) { f.cell = {3, -1}; })},
        {"a walled cell", with([](Fields& f) { f.cell = {0, 0}; })},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = Game();
        world.scene.ClearLog();
        EXPECT_FALSE(Load(*game, c.bytes));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"Saved state of mini game 'maze' refused"));
        ExpectStanding(*game, {14, 0});
        // A refused stream must leave nothing behind: the ant saves the same bytes as one that was
        // never loaded.
        EXPECT_EQ(Saved(*game), good);
    }
}

TEST_F(ColonyOfAntsTest, TheMazeIsTurnedOncePerRun) {
    // Two games are built because a second swap of the rows would undo the first and move row 0 to
    // row 16, where the checks below would miss the start and goal marks.
    auto first = Game();
    auto second = Game();
    // A cell stands at twice its numbers in the text: the start cell 14, 0 is column 28, and the
    // goal mark in column 4 is cell 2, 0. The odd places between are the walls and passages.
    EXPECT_EQ(Gameplay::MazeAt(28, 0), '@');
    EXPECT_EQ(Gameplay::MazeAt(4, 0), '*');
    EXPECT_EQ(Gameplay::StartCell().x, 14);
    EXPECT_EQ(Gameplay::StartCell().y, 0);
    ExpectStanding(*second, {14, 0});
    // The route's marks are walked off: open passages still.
    EXPECT_EQ(Gameplay::MazeAt(28, 1), ' ');
    EXPECT_TRUE(Gameplay::IsOpen(28, 1));
    // The text has 29 columns, 0 to 28, so 29 is the first one outside; places off the grid count
    // as closed, which also stops a slide at the edge.
    EXPECT_FALSE(Gameplay::IsOpen(29, 0));
    EXPECT_FALSE(Gameplay::IsOpen(0, -1));
}

TEST_F(ColonyOfAntsTest, AMissingLayerEndsTheGameNamingIt) {
    for (const char* missing : {"fog_layer", "highlight_layer", "fog_part_3"}) {
        SCOPED_TRACE(missing);
        // A world of its own for each case, because the fixture's scene already has every layer.
        MiniGameTests::MiniGameWorld other(Screen());
        WritePack(other.scene);
        other.AddPlace(MazeScene(missing), kScript);
        other.SetLevel(kLevel);
        // The game is built inside the call because the abort comes from the constructor, and its
        // text has to name the layer that was left out.
        EXPECT_EQ(TestSupport::AbortText([&] { Gameplay game(other.Context(kName, "maze")); }),
                  MiniGameTests::MissingLayerText("maze", missing));
    }
}

}  // namespace ColonyOfAntsTesting
