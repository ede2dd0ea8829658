// The ring drawer played frame by frame: each button's turn of its ring,
// played by the pictures' frame animations, the nine-turn solution, clicks
// during a turn, skip, and the arrangement's stream.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Point.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/MiniGameState.h"
#include "game/minigames/subdrawer/Gameplay.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "gametools/SpriteManager.h"
#include "engine/core/Require.h"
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

namespace SubDrawerTesting {

using Gameplay = TheGame::SubDrawer::Gameplay;
using TheGame::SubDrawer::kPlaceTable;
using Arrangement = std::array<int32_t, TheGame::SubDrawer::kPlaces>;

// An eighth of a second is exact in binary, so a fade step at kFadeSpeed 2 is exactly 0.25 and
// four of them add up to exactly 1.
constexpr float kFrame = 0.125f;
// Ring segments are ten frames: a third of a second at this speed.
constexpr float kFramesPerSecond = 30.0f;
// The opening arrangement from the place table's startPicture column, by place: picture 6 on place
// 0, picture 5 on place 1 and so on. No picture is home, so a match heard after the first turn
// comes from that turn.
const Arrangement kStart = {6, 5, 4, 0, 2, 1, 3};

// Corner of button 1 to 6. At 70 a step button 1 starts at x 20 and button 6 at 370; with a width
// of 60, ten stay free between neighbours, so a click hits one button only.
Kestrix::Vector2 ButtonAt(int n) { return Kestrix::Vector2(20.0f + 70.0f * float(n - 1), 20.0f); }

// Builds the place from kPlaceTable, so its layer names follow the game's. The layer named by
// `missing`, spelled as the game looks it up, is left out; `script` false drops the completion
// script.
std::string DrawerScene(const std::string& missing = "", bool script = true) {
    std::string layers = "<drawer size='8 8'/>";
    auto add = [&](const std::string& name, const std::string& attributes) {
        if (name != missing) layers += "<" + name + " " + attributes + "/>";
    };
    layers += "<pics position='0 0' size='1 1'>";
    for (const auto& row : kPlaceTable) {
        // Cuts the five characters of the "pics/" prefix: the table gives the layer's path, but
        // inside the pics element it goes by its last part alone.
        const std::string picture = std::string(row.picture).substr(5);
        if (row.picture != missing)
            layers += "<" + picture + " shader='" + picture + "' position='100 200' size='32 32'/>";
    }
    layers += "</pics>";
    for (const auto& row : kPlaceTable) {
        // The constructor leaves these alphas alone, so the scene itself has to start them at 0.
        add(row.final, "position='300 200' size='32 32' alpha='0'");
        add(row.glow, "position='300 200' size='32 32' alpha='0'");
    }
    for (int n = 1; n <= 6; ++n) {
        const Kestrix::Vector2 at = ButtonAt(n);
        add("button_0" + std::to_string(n), "position='" + std::to_string(int(at.x)) + " " +
                                                std::to_string(int(at.y)) + "' size='60 30'");
    }
    const std::string scripts = script ? "<scripts><script file_name='place.lua'/></scripts>" : "";
    return "<place><layers>" + layers + "</layers><maps/>" + scripts + "</place>";
}

// Counts completions in a variable, from 0 when it holds no number, so a test can tell one
// completion from two. The function name ends in the game's name from kLevel.
const char* const kScript =
    "function ON_MINI_GAME_COMPLETE_ring_drawer(scene)\n"
    "  local calls = scene:get_var('completions')\n"
    "  scene:set_var('completions', tostring((tonumber(calls) or 0) + 1))\n"
    "end\n";
const char* const kLevel =
    "<level><mini_games><ring_drawer type='toms_office_drawer_minigame'/></mini_games></level>";

SceneTests::WorldOptions DrawerOptions() { return MiniGameTests::WithSound(512, 256); }

// The saved form of an arrangement: four bytes a picture, lowest first, 28 in all. Picture 6 gives
// 6, 0, 0, 0, and the damaged value -1 gives four bytes of 255.
std::vector<uint8_t> Bytes(const Arrangement& arrangement) {
    std::vector<uint8_t> bytes;
    for (int32_t picture : arrangement)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(picture >> shift));
    return bytes;
}

class SubDrawerTest : public ::testing::Test {
protected:
    SubDrawerTest() : world(DrawerOptions()) {
        // Each picture its own 93-frame atlas material, so each plays its own frames.
        for (const auto& row : kPlaceTable) {
            const std::string name = std::string(row.picture).substr(5);
            const std::string texture = world.scene.WritePicture("data/drawer/" + name + ".png",
                                                                 TestSupport::Picture(40, 40));
            Kestrix::ShaderDescriptor descriptor;
            // The atlas layer is given the texture's name without its extension, so everything
            // from the last dot on is cut.
            std::string textureName = texture.substr(0, texture.rfind('.'));
            descriptor.AddAtlasLayer(Kestrix::Point(10, 10), textureName, 93, kFramesPerSecond, false, true);
            // Registered under the picture's own name, which is what the shader attribute in
            // DrawerScene asks for.
            world.scene.keeper->AddShader(
                name, world.scene.shaders->GetShader(descriptor, Kestrix::ShaderShared, true, false));
        }
        world.AddPlace(DrawerScene(), kScript);
        world.SetLevel(kLevel);
    }

    std::unique_ptr<Gameplay> NewGame() { return std::make_unique<Gameplay>(world.Context("ring_drawer", "drawer")); }
    // The engine's frame: the materials' animations advance with the scenes.
    void Step() {
        world.Step(kFrame);
        world.scene.shaders->Update();
    }
    // Refresh comes after the step, so it sees animations already advanced, and a turn started by
    // a click first moves in the frame after it.
    void Frame(Gameplay& game) {
        Step();
        game.Refresh(false, QuestTests::ThisFrame());
    }
    void Press(int button) {
        // Half of the 60 by 30 size takes the point from the button's corner to its middle.
        const Kestrix::Vector2 at = ButtonAt(button) + Kestrix::Vector2(30.0f, 15.0f);
        world.scene.Cursor(at.x, at.y, true, true);
    }
    // Clear of the buttons, which end at x 430 and y 50, so the frames that follow click nothing.
    void Release() { world.scene.Cursor(500.0f, 250.0f, false, false); }
    // Pressed for one frame only. The release itself runs no frame, so a turn has only just
    // started when this returns.
    void Click(Gameplay& game, int button) {
        Press(button);
        Frame(game);
        Release();
    }
    void Settle(Gameplay& game) {
        // The limit of eight frames, one second, lets a turn that never ends fail the test's
        // checks instead of hanging it; a normal turn needs three.
        for (int frame = 0; frame < 8 && game.GetDrawerState() == Gameplay::DrawerTurning; ++frame) Frame(game);
    }
    size_t Sounds(const char* sound) const { return world.SoundsAsked(sound); }
    // Loads the state of a game still in play: completed and skipped keep their defaults. The
    // result of LoadState is not passed on, so callers look at the board or the log.
    void Restore(Gameplay& game, const std::vector<uint8_t>& bytes) {
        TheGame::MiniGameCommon::MiniGameState state;
        state.bytes = bytes;
        state.holdsState = true;
        state.skipAllowed = true;
        game.LoadState(state);
    }
    std::vector<uint8_t> Saved(const Gameplay& game) const { return MiniGameTests::SavedStream(game); }
    float Alpha(const char* layer) const { return world.place->GetLayer(layer)->GetSprite()->GetControl()->ownAlpha; }

    MiniGameTests::MiniGameWorld world;
};

// Each case is one click on a fresh board. Button 3, for example, turns the ring of places 2, 3
// and 4: they hold 4, 0, 2 before and 2, 4, 0 after, so picture 2 comes home and one match sound
// is due.
TEST_F(SubDrawerTest, EachButtonTurnsItsRingOneStepAlongTheTracks) {
    const struct {
        int button;
        Arrangement after;
        size_t matches;
    } cases[] = {
        {2, {6, 5, 4, 3, 2, 0, 1}, 1},
        {1, {6, 5, 4, 1, 2, 3, 0}, 0},
        {3, {6, 5, 2, 4, 0, 1, 3}, 1},
        {4, {6, 5, 0, 2, 4, 1, 3}, 1},
        {6, {4, 6, 5, 0, 2, 1, 3}, 0},
        {5, {5, 4, 6, 0, 2, 1, 3}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("button_0" + std::to_string(c.button));
        // Every case looks for the start message again, so the one logged by the case before must
        // go.
        world.scene.ClearLog();
        auto game = NewGame();
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageHighlight, L"SubDrawer minigame started"));
        Click(*game, c.button);
        EXPECT_EQ(game->GetDrawerState(), Gameplay::DrawerTurning);
        EXPECT_EQ(Sounds(Gameplay::kRotateSound), 1u);
        // The pictures play their ring segment; the arrangement changes when all three have ended.
        Frame(*game);
        Frame(*game);
        // Ten frames at 30 a second last 0.333 seconds. Two steps of 0.125 make 0.25, so the turn
        // is still on; the third makes 0.375 and ends it.
        EXPECT_EQ(game->GetArrangement(), kStart);
        Frame(*game);
        EXPECT_EQ(game->GetDrawerState(), Gameplay::DrawerIdle);
        EXPECT_EQ(game->GetArrangement(), c.after);
        EXPECT_EQ(Sounds(Gameplay::kMatchSound), c.matches);
    }
}

TEST_F(SubDrawerTest, APictureOnTheRingPlaysItsSegmentOfTheTrack) {
    auto game = NewGame();
    Click(*game, 1);
    // Ring 0 backwards: the picture on place 3 (picture 0) plays frames 10 to 0.
    const Kestrix::AnimationControl* animation =
        world.place->GetLayer(kPlaceTable[0].picture)->GetSprite()->GetFrameAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->playing);
    EXPECT_EQ(animation->sequences.at(0), (std::pair<uint32_t, uint32_t>(10, 0)));
    // Clicks during the turn are ignored.
    Click(*game, 4);
    Click(*game, 2);
    Settle(*game);
    EXPECT_EQ(game->GetArrangement(), (Arrangement{6, 5, 4, 1, 2, 3, 0}));
    EXPECT_EQ(game->GetActiveRing(), 0);
    EXPECT_EQ(Sounds(Gameplay::kRotateSound), 1u);
}

TEST_F(SubDrawerTest, ASolvedDrawerTakesNoMoreTurns) {
    // One turn of ring 0 (button 2) from solved.
    world.variables.SetVar("completions", "");
    auto game = NewGame();
    // Places 3, 5 and 6 hold 5, 6 and 3. Button 2 moves the picture of place 3 to 5, that of 5 to
    // 6 and that of 6 to 3, which brings all three home in one turn.
    Restore(*game, Bytes({0, 1, 2, 5, 4, 6, 3}));
    Click(*game, 2);
    Settle(*game);
    const Arrangement solved = {0, 1, 2, 3, 4, 5, 6};
    // Settle stops on the frame that ends the turn. The board is solved there but not yet
    // completed, as UpdateIdle checks that in the next frame.
    ASSERT_EQ(game->GetArrangement(), solved);
    // A click in the first idle frame of the solved board, then later ones
    // on every button: the board completes once and stays solved.
    Click(*game, 1);
    EXPECT_TRUE(game->IsCompleted());
    for (int button = 1; button <= 6; ++button) {
        Click(*game, button);
        Frame(*game);
    }
    for (int frame = 0; frame < 8; ++frame) Frame(*game);
    EXPECT_EQ(game->GetDrawerState(), Gameplay::DrawerIdle);
    EXPECT_EQ(game->GetArrangement(), solved);
    // Only the winning turn has sounded; a second rotation would mean that some later click got
    // through.
    EXPECT_EQ(Sounds(Gameplay::kRotateSound), 1u);
    EXPECT_EQ(world.variables.GetVar("completions"), "1");
    // Completing does not stop the idle fades, so the finals still reach full alpha.
    EXPECT_EQ(Alpha("final_21"), 1.0f);
}

// The shipped ring drawer solved by its solver's clicks on the buttons.
TEST(SubDrawerSampleTest, TheSolverOpensTheShippedDrawerThroughTheManager) {
    MiniGameTests::SamplePuzzle<Gameplay> puzzle(KX_SAMPLE_DATA_ROOT, "jx_loft", "jx_loft_sub_drawer",
                                                 "ring_drawer");
    Gameplay* game = puzzle.Open();
    ASSERT_NE(game, nullptr);
    // A board that was already solved would let the checks below pass without a single turn.
    ASSERT_FALSE(game->IsSolved());
    EXPECT_TRUE(puzzle.Solve("toms_office_drawer_minigame"));
    EXPECT_TRUE(game->IsSolved());
    EXPECT_EQ(game->GetDrawerState(), Gameplay::DrawerIdle);
    EXPECT_TRUE(game->IsCompleted());
    // Tells solving from skipping, which would also leave the game completed and its arrangement
    // solved.
    EXPECT_FALSE(game->WasSkipped());
    puzzle.Step();
    EXPECT_EQ(puzzle.world.variables.GetVar("_complete_mini_game-ring_drawer"), "1");
    EXPECT_EQ(puzzle.world.variables.GetVar("ring_drawer_done"), "1");
}

TEST_F(SubDrawerTest, ASkipFadesThePicturesOutThenShowsTheSolution) {
    auto game = NewGame();
    Frame(*game);
    game->Complete(true);
    EXPECT_TRUE(game->WasSkipped());
    EXPECT_FALSE(game->IsSkipAllowed());
    EXPECT_EQ(game->GetDrawerState(), Gameplay::DrawerFadingOut);
    // Alpha falls by 0.25 a frame: three frames leave 0.25, and the fourth reaches 0 and switches
    // the state.
    for (int frame = 0; frame < 3; ++frame) Frame(*game);
    EXPECT_EQ(game->GetDrawerState(), Gameplay::DrawerFadingOut);
    Frame(*game);
    EXPECT_EQ(game->GetDrawerState(), Gameplay::DrawerShowingSolution);
    EXPECT_TRUE(game->IsSolved());
    Frame(*game);
    Frame(*game);
    // Two frames of fading in since the switch. The frame that switched adds nothing to the
    // finals, or this would be 0.75.
    EXPECT_NEAR(Alpha("final_21"), 0.5f, 1e-4f);
    EXPECT_NEAR(Alpha("glow_00"), 0.5f, 1e-4f);
    // No input is taken.
    Click(*game, 2);
    EXPECT_EQ(game->GetDrawerState(), Gameplay::DrawerShowingSolution);
}

TEST_F(SubDrawerTest, ASkippedDrawerOpenedAgainShowsItsSolutionWhateverMomentWasSaved) {
    // Saved at the skip's start (the pictures still on the board) and after it.
    for (const Arrangement& saved : {kStart, Arrangement{0, 1, 2, 3, 4, 5, 6}}) {
        auto game = NewGame();
        TheGame::MiniGameCommon::MiniGameState state;
        state.bytes = Bytes(saved);
        state.holdsState = true;
        state.completed = true;
        // With this flag Accept replaces the saved arrangement by the solved one, so even kStart,
        // where no picture is home, must come back as 0 to 6.
        state.skipped = true;
        ASSERT_TRUE(game->LoadState(state));
        EXPECT_EQ(game->GetArrangement(), (Arrangement{0, 1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(game->GetDrawerState(), Gameplay::DrawerShowingSolution);
        for (const auto& row : kPlaceTable) EXPECT_EQ(Alpha(row.picture), 0.0f) << row.picture;
        // Four steps of 0.25 bring the finals from 0 to 1.
        for (int frame = 0; frame < 4; ++frame) Frame(*game);
        for (const auto& row : kPlaceTable) EXPECT_EQ(Alpha(row.final), 1.0f) << row.final;
        Click(*game, 2);
        EXPECT_EQ(game->GetDrawerState(), Gameplay::DrawerShowingSolution);
        EXPECT_EQ(Sounds(Gameplay::kRotateSound), 0u);
    }
}

TEST_F(SubDrawerTest, TheStreamIsTheArrangementAndASolvedOneCompletesOnce) {
    auto game = NewGame();
    // Written out byte by byte instead of through Bytes, so that the saved format is checked
    // without relying on the helper.
    EXPECT_EQ(Saved(*game), (std::vector<uint8_t>{6, 0, 0, 0, 5, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0,
                                                  0, 3, 0, 0, 0}));
    Click(*game, 2);
    Settle(*game);
    const std::vector<uint8_t> mid = Saved(*game);
    EXPECT_EQ(mid, Bytes({6, 5, 4, 3, 2, 0, 1}));
    auto restored = NewGame();
    Restore(*restored, mid);
    EXPECT_EQ(restored->GetArrangement(), (Arrangement{6, 5, 4, 3, 2, 0, 1}));
    EXPECT_EQ(Saved(*restored), mid);

    world.variables.SetVar("completions", "");
    auto solved = NewGame();
    Restore(*solved, Bytes({0, 1, 2, 3, 4, 5, 6}));
    // Loading alone does not complete a solved board; that is left to the idle state.
    EXPECT_FALSE(solved->IsCompleted());
    // With input blocked Refresh returns before the idle check, so the board stays uncompleted.
    solved->Refresh(true, QuestTests::ThisFrame());
    EXPECT_FALSE(solved->IsCompleted());
    // The first of these frames completes the board; the other two show that it does not happen
    // again.
    for (int frame = 0; frame < 3; ++frame) Frame(*solved);
    EXPECT_TRUE(solved->IsCompleted());
    EXPECT_EQ(world.variables.GetVar("completions"), "1");
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));
}

TEST_F(SubDrawerTest, DamagedStreamsAreRefusedAndTheBoardStaysFresh) {
    // A valid stream, spoiled by its length in the first two cases. The other three have the right
    // length but fail the checks of Accept: 7 and -1 lie outside 0 to 6, and a second 2 leaves
    // picture 3 on no place.
    const std::vector<uint8_t> good = Bytes({0, 1, 2, 3, 4, 5, 6});
    const struct {
        const char* label;
        std::vector<uint8_t> bytes;
        const wchar_t* reason;
    } cases[] = {
        {"one byte short", MiniGameTests::CutShort(good), L"it ends early"},
        {"a trailing byte", MiniGameTests::WithTrailingByte(good), L"leaves 1 of its bytes unread"},
        {"picture 7", Bytes({0, 1, 2, 3, 4, 5, 7}), L"rejects a value"},
        {"picture -1", Bytes({-1, 1, 2, 3, 4, 5, 6}), L"rejects a value"},
        {"picture 2 twice", Bytes({0, 1, 2, 2, 4, 5, 6}), L"rejects a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        world.scene.ClearLog();
        auto game = NewGame();
        Restore(*game, c.bytes);
        // A refusal must leave no part of the stream behind, not even the values that came before
        // the bad one.
        EXPECT_EQ(game->GetArrangement(), kStart);
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"Saved state of mini game 'ring_drawer' refused"));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
    }
}

TEST_F(SubDrawerTest, AMissingLayerEndsTheGameNamingIt) {
    // One name of each kind of layer the constructor looks up: picture, final, glow and button.
    for (const char* missing : {"pics/pic_21", "final_10", "glow_02", "button_05"}) {
        SCOPED_TRACE(missing);
        const std::string file = "data/scenes/other/scene.xml";
        const std::string text = DrawerScene(missing, false);
        EXPECT_EQ(MiniGameTests::AbortOverScene<Gameplay>(world, text, file, "ring_drawer", "drawer"),
                  MiniGameTests::MissingLayerText("ring_drawer", missing));
    }
}

// The start screen one second after opening, on the real device: the
// buttons and the seven pictures, each shown at its own spot here; no place
// is right, so no final or glow layer shows.
TEST(SubDrawerPixelTest, TheStartScreenAfterOneSecondIsTheButtonsAndThePictures) {
    SceneTests::WorldOptions options = DrawerOptions();
    options.device = SceneTests::Device::OpenGL;
    MiniGameTests::MiniGameWorld world(options);
    KX_REQUIRE_OPENGL(world.scene.GetDevice());
    auto material = [&](const std::string& name, TestSupport::Rgb colour) {
        world.AddSolidMaterial(name, "data/drawer/" + name + ".png", 32, colour);
    };
    const TestSupport::Rgb button{220, 200, 120};
    // White is for the finals and glows alone, so one showing by mistake would stand out in the
    // comparison.
    const TestSupport::Rgb ring{255, 255, 255};
    material("button", button);
    material("ring", ring);
    std::string layers = "<drawer size='8 8'/><pics position='0 0' size='1 1'>";
    for (int k = 0; k < 7; ++k) {
        const std::string name = std::string(kPlaceTable[k].picture).substr(5);
        // Gives seven distinct colours within 0 to 255: picture 0 gets 0, 200, 40 and picture 6
        // gets 180, 80, 220.
        material(name, TestSupport::Rgb{30 * k, 200 - 20 * k, 40 + 30 * k});
        layers += "<" + name + " shader='" + name + "' position='" + std::to_string(40 + 60 * k) +
                  " 120' size='32 32'/>";
    }
    layers += "</pics>";
    for (const auto& row : kPlaceTable) {
        layers += "<" + std::string(row.final) + " shader='ring' position='300 200' size='32 32' alpha='0'/>";
        layers += "<" + std::string(row.glow) + " shader='ring' position='300 200' size='32 32' alpha='0'/>";
    }
    for (int n = 1; n <= 6; ++n) {
        const Kestrix::Vector2 at = ButtonAt(n);
        layers += "<button_0" + std::to_string(n) + " shader='button' position='" + std::to_string(int(at.x)) + " " +
                  std::to_string(int(at.y)) + "' size='60 30'/>";
    }
    world.AddPlace("<place><layers>" + layers + "</layers><maps/></place>");
    world.SetLevel(kLevel);
    Gameplay game(world.Context("ring_drawer", "drawer"));
    // Eight steps make one second, twice what a final needs to fade in, so a place wrongly taken
    // as right would be fully visible by then.
    for (int frame = 0; frame < 8; ++frame) {
        world.Step(kFrame);
        game.Refresh(false, QuestTests::ThisFrame());
    }
    world.scene.Draw();
    const TestSupport::Picture actual = TestSupport::ReadBack(*world.scene.GetDevice());

    // Has to keep the 512 by 256 of DrawerOptions, as the whole screen is compared.
    TestSupport::Picture expected(512, 256);
    for (int n = 1; n <= 6; ++n) {
        const Kestrix::Vector2 at = ButtonAt(n);
        expected.Fill(uint32_t(at.x), uint32_t(at.y), uint32_t(at.x) + 60, uint32_t(at.y) + 30, button);
    }
    // Repeats the numbers of the layers above: 72 is 40 plus the width of 32, so picture 6 covers
    // x 400 to 432 and no two pictures overlap.
    for (int k = 0; k < 7; ++k)
        expected.Fill(uint32_t(40 + 60 * k), 120, uint32_t(72 + 60 * k), 152,
                      TestSupport::Rgb{30 * k, 200 - 20 * k, 40 + 30 * k});
    // Flat colours drawn over whole texels: only rounding differs.
    EXPECT_TRUE(TestSupport::MatchesPicture(expected, actual, 2, 0, "sub_drawer_start"));
}

// The shipped drawer on the real device as the game draws it: each of the
// seven places shows a picture of its own (seven different colours at the
// places' centres), where the frames' pictures are read from their textures.
TEST(SubDrawerPixelTest, TheShippedDrawerShowsItsSevenPictures) {
    MiniGameTests::MiniGameWorld world(
        SceneTests::SampleDataScreen(KX_SAMPLE_DATA_ROOT, SceneTests::Device::OpenGL, true));
    KX_REQUIRE_OPENGL(world.scene.GetDevice());
    ASSERT_NE(MiniGameTests::OpenSampleCloseUp(world, "jx_loft", "jx_loft_sub_drawer"), nullptr);
    Gameplay game(world.Context("ring_drawer", "ring_drawer"));
    for (int frame = 0; frame < 8; ++frame) {
        world.Step(kFrame);
        game.Refresh(false, QuestTests::ThisFrame());
        MiniGameTests::DrawFrame(world);
    }
    Kestrix::Require<GameTools::SpriteManager>(L"TheShippedDrawerShowsItsSevenPictures").PrepareDraw();
    world.scene.Draw();
    const TestSupport::Picture actual = TestSupport::ReadBack(*world.scene.GetDevice());
    std::vector<std::array<int, 3>> colours;
    for (const auto& row : kPlaceTable) {
        const Kestrix::GUIWindow* window = world.place->GetLayer(row.picture)->GetSprite()->GetControl();
        const Kestrix::Vector2 centre = window->GetPosition() + window->GetSize() * 0.5f;
        // Beside the number written in the middle of the picture.
        const TestSupport::Rgb c = actual.ColorAt(uint32_t(centre.x) - 16, uint32_t(centre.y));
        colours.push_back({c.r, c.g, c.b});
    }
    // The check with unique only finds equal neighbours, so sorting is what brings two equal
    // colours together; when all differ, unique returns the end.
    std::sort(colours.begin(), colours.end());
    EXPECT_EQ(std::unique(colours.begin(), colours.end()), colours.end()) << "two places show the same colour";
}

}  // namespace SubDrawerTesting
