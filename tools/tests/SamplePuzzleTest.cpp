// The sample level's puzzles, each opened in its close-up by the level's
// own factory on the real OpenGL device and a stepped clock: one second
// after the puzzle opens, the close-up's board is drawn as the frame
// composed here from the generator's pictures, at the places the puzzle's
// rules put its pieces, shows it; and the close-up's script wakes the
// weather seal's amulets once the tokens are in.

#include "ExpectedFrame.h"
#include "SampleLevelWorld.h"

#include "engine/gui/GUIWindow.h"
#include "game/minigames/MiniGamesFactory.h"
#include "game/minigames/alchemistritual/Gameplay.h"
#include "game/minigames/colonyofants/Gameplay.h"
#include "game/minigames/elementsbarrier/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace SampleSceneTests;
using Kestrix::Vector2;
using TestSupport::Picture;

namespace {

// Frames of 1/8 s, exact in binary.
constexpr uint32_t kFrameMs = 125;
// Pictures drawn one texel to a pixel: only the blend's rounding differs.
constexpr int kTolerance = 4;

class SamplePuzzles : public ::testing::Test {
protected:
    void SetUp() override {
        KX_REQUIRE_OPENGL(world.GetDevice());
    }

    // The place with its puzzles, the close-up opened and its puzzle played
    // for a second.
    template <typename Game>
    Game* Open(const std::string& place, const std::string& closeUp) {
        world.Cursor(1010.0f, 750.0f);
        level = std::make_unique<SampleLevelPlace>(world, place);
        miniGames = std::make_unique<QuestEngine::MiniGamesManager>(
            world.keeper.get(), nullptr, level->level, factory, world.keeper.get(), level->variables, *level->group,
            world.soundLibrary.get(), world.textTool.get(), chapter);
        level->scenes->RegisterMiniGames(*miniGames);
        // The puzzles that wait for the walk-through (the moon dial for the
        // oiled hinge, the sluice for its wheel) are ready, and the seal's
        // clue has made way for its board as the tokens do.
        level->variables.SetVar("hinge_oiled", "1");
        level->variables.SetVar("sluice_wheel_fitted", "1");
        level->variables.SetVar("tokens_inserted", "1");
        level->variables.SetVar("_open_subscreen", closeUp);
        for (int frame = 0; frame < 16 && !miniGames->GetOpenMiniGame(); ++frame) Frame();
        auto* game = dynamic_cast<Game*>(miniGames->GetOpenMiniGame());
        EXPECT_TRUE(game) << closeUp;
        for (int frame = 0; frame < 8; ++frame) Frame();
        scene = level->Scene(closeUp);
        return game;
    }

    void Frame(uint32_t ms = kFrameMs) {
        world.BeginFrame(ms);
        level->scenes->Update(QuestTests::ThisFrame());
        miniGames->Update(false, false, false, QuestTests::ThisFrame());
    }

    Picture Pictured(const std::string& name) const {
        Picture picture;
        const std::string file = std::string(KX_SAMPLE_DATA_ROOT) + "/data/scenes/" + folder + "/pictures/" + name + ".png";
        EXPECT_TRUE(TestSupport::ReadPng(file, picture)) << file;
        return picture;
    }
    Vector2 At(const std::string& path) const {
        const SceneTools::SceneLayer* layer = scene->GetLayer(path);
        EXPECT_TRUE(layer) << path;
        return layer ? layer->GetSprite()->GetScreenPosition() : Vector2(0.0f, 0.0f);
    }
    void Paint(const std::string& picture, const Vector2& at, float alpha = 1.0f) {
        frame.Paint(Pictured(picture), int(std::lround(at.x)), int(std::lround(at.y)), alpha);
    }
    // The close-up's board, the board its pieces lie on (when it has one),
    // its puzzle's host, the props the quests put on it: drawn as the scene
    // places them.
    void PaintBoard(const std::string& closeUp, const std::string& host, const std::string& under = "") {
        board = closeUp;
        Paint(closeUp, At("frame"));
        if (!under.empty()) Paint(under, At(under));
        Paint(host, At(host));
    }
    void PaintCloseButton(const std::vector<std::string>& props) {
        for (const std::string& prop : props) Paint(prop, At(prop));
        Picture button;
        const std::string file = std::string(KX_SAMPLE_DATA_ROOT) + "/data/scenes/common/pictures/close_button.png";
        EXPECT_TRUE(TestSupport::ReadPng(file, button));
        const Vector2 at = At("close_button");
        frame.Paint(button, int(at.x), int(at.y), 1.0f);
    }
    // The draw as the game's frame makes it: the sprite manager first sets
    // each sprite's material flags, its filtering on, whatever its material
    // says.
    void DrawAsTheGame() {
        world.sprites->PrepareDraw();
        world.Draw();
    }
    // The board's part of the composed frame against the screen.
    void ExpectBoard(const std::string& label) {
        world.Draw();
        const Picture actual = TestSupport::ReadBack(*world.GetDevice());
        const Picture expected =
            CloseUpRegion(frame.ToPicture(), *scene->GetLayer("frame"), Pictured(board), scene->GetLayer("title"));
        EXPECT_TRUE(TestSupport::MatchesPicture(expected, actual, kTolerance, 0, label));
        EXPECT_EQ(world.Complaints(), "");
    }

    SampleSceneWorld world{ModelTests::Device::OpenGL};
    TheGame::MiniGamesFactory factory;
    // Nothing is kept between openings.
    MiniGameTests::NoChapter chapter;
    std::unique_ptr<SampleLevelPlace> level;
    std::unique_ptr<QuestEngine::MiniGamesManager> miniGames;
    SceneTools::ScenePlayer* scene = nullptr;
    std::string folder;
    // The close-up whose board is painted.
    std::string board;
    ExpectedFrame frame;
};

TEST_F(SamplePuzzles, TheMoonDialStartsWithTheMoonHomeAndItsArrowsFadedOut) {
    folder = "jx_porch";
    auto* game = Open<TheGame::AlchemistRitual::Gameplay>("jx_porch", "jx_porch_sub_door");
    ASSERT_TRUE(game);
    PaintBoard("jx_porch_sub_door", "moon_dial");
    Paint("moon_board", At("moon_board"));
    // The cursor is far from the moon: no arrow is offered.
    const Vector2 moon = At("moon_parent") - game->GetMoon().GetPosition() +
                         TheGame::AlchemistRitual::Gameplay::CellPosition(TheGame::AlchemistRitual::Gameplay::kStartCell);
    Paint("moon", moon);
    Paint("moon_glow", moon);
    // The oiled hinge has made way for the board laid over the door.
    PaintCloseButton({});
    ExpectBoard("moon_dial_start");
}

TEST_F(SamplePuzzles, TheSealsScriptWakesTheAmuletsOnceTheTokensAreIn) {
    using namespace TheGame::ElementsBarrier;
    folder = "jx_dome";
    auto* game = Open<Gameplay>("jx_dome", "jx_dome_sub_seal");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetState(), Gameplay::Waiting);
    EXPECT_FALSE(game->IsSkipAllowed());
    // What the level sets when the tokens are used on the socket.
    level->variables.SetVar("_use-weather_tokens-seal_socket", "check_0");
    for (int frame = 0; frame < 8 && game->GetState() == Gameplay::Waiting; ++frame) Frame();
    EXPECT_EQ(game->GetState(), Gameplay::Playing);
    EXPECT_TRUE(game->IsSkipAllowed());
    for (int b = 0; b < 4; ++b) EXPECT_TRUE(game->GetButton(b).IsShown()) << b;
    EXPECT_EQ(world.Complaints(), "");
}

const char* const kSegmentLayers[16] = {
    "air_base_1/air_01_0",     "air_base_2/air_02_0",     "earth_base_3/earth_03_0", "earth_base_2/earth_02_0",
    "air_base_4/air_04_0",     "air_base_3/air_03_0",     "earth_base_4/earth_04_0", "earth_base_1/earth_01_0",
    "fire_base_3/fire_03_0",   "fire_base_2/fire_02_0",   "water_base_2/water_02_0", "water_base_3/water_03_0",
    "fire_base_4/fire_04_0",   "fire_base_1/fire_01_0",   "water_base_1/water_01_0", "water_base_4/water_04_0"};

TEST_F(SamplePuzzles, TheWeatherSealStartsScrambledWithItsAmuletsAsleep) {
    using namespace TheGame::ElementsBarrier;
    folder = "jx_dome";
    auto* game = Open<Gameplay>("jx_dome", "jx_dome_sub_seal");
    ASSERT_TRUE(game);
    PaintBoard("jx_dome_sub_seal", "weather_seal", "weather_seal_board");
    // Each segment on its start slot, its inner look lit where the slot asks for its element.
    for (int32_t k = 0; k < kSlotCount; ++k) {
        int32_t slot = 0;
        while (StartSlots[size_t(slot)] != k) ++slot;
        const std::string outer = kSegmentLayers[k];
        const Vector2 base = At(outer.substr(0, outer.find('/')));
        const Vector2 at = base + Gameplay::SlotOffset(k, slot);
        // A nested layer's picture is named after its path, "/" made "_".
        std::string flat = outer;
        flat[flat.find('/')] = '_';
        const std::string look = outer.substr(outer.find('/') + 1);
        Paint(flat, at);
        if (game->GetSegment(k).element == Gameplay::SlotElement(slot))
            Paint(flat + "_" + look.substr(0, look.size() - 2), at);
    }
    Paint("whirligig_n", At("whirligig_n"));
    // The tokens that woke the seal lie in its dish.
    Paint("seal_socket_tokens", At("seal_socket"));
    PaintCloseButton({});
    ExpectBoard("weather_seal_start");
}

// The beetle maze's close-up stands this far below the places the game
// keeps its maze and fog at, so that its title stands above them.
constexpr float kBeetleMazeShift = 56.0f;
// The maze's rows on the screen, and the picture's rows the fog covers.
constexpr uint32_t kMazeBottom = 187 - 56, kMazeTop = 699 - 56;

TEST_F(SamplePuzzles, TheBeetleMazeStartsUnderItsFogWithAClearPatchRoundTheBeetle) {
    using TheGame::ColonyOfAntsMinigame::Gameplay;
    folder = "qk_pond";
    auto* game = Open<Gameplay>("qk_pond", "qk_pond_sub_beetles");
    ASSERT_TRUE(game);
    // The maze covers the screen's width over the fog's rows, its walls over
    // the arrows; the fog dims all of it but the circle's box round the
    // beetle on its start cell.
    const Vector2 ant = Gameplay::CellCentre(Gameplay::StartCell()) - Vector2(0.0f, kBeetleMazeShift);
    const Vector2 box = ant + Vector2(-103.0f, -121.0f);
    Paint("maze", At("maze"));
    Paint("maze_walls", At("maze_walls"));
    const Picture fog = Pictured("fog_part_1");
    Picture cover(740, 512);
    const uint8_t fogAlpha = fog.At(0, 0)[3];
    for (uint32_t y = 0; y < cover.height; ++y)
        for (uint32_t x = 0; x < cover.width; ++x) {
            cover.Set(x, y, fog.ColorAt(0, 0));
            cover.At(x, y)[3] = fogAlpha;
        }
    const int clearFrom = int(std::floor(box.x + 2.0f + 0.5f));
    const int clearTo = int(std::floor(box.y + 242.0f + 0.5f));
    frame.Paint(cover, 140, kMazeBottom, 1.0f, 0, 0, clearFrom - 140, 512);
    frame.Paint(cover, clearFrom, clearTo, 1.0f, 0, 0, 880 - clearFrom, kMazeTop - clearTo);
    PaintCloseButton({});
    world.Draw();
    const Picture actual = TestSupport::ReadBack(*world.GetDevice());
    const Picture composed = frame.ToPicture();
    Picture expected(composed.width, composed.height);
    for (uint32_t y = kMazeBottom; y < kMazeTop; ++y)
        for (uint32_t x = 140; x < 880; ++x) expected.Set(x, y, composed.ColorAt(x, y));
    // The circle's box: its picture, the beetle and the arrows stand at
    // fractions of a pixel there; points of it are checked below.
    expected.Fill(uint32_t(box.x) - 1, kMazeBottom, 880, uint32_t(box.y + 242.0f) + 2, TestSupport::kAnyColor);
    EXPECT_TRUE(TestSupport::MatchesPicture(expected, actual, kTolerance, 0, "beetle_maze_start"));
    auto near = [&](const Vector2& at, TestSupport::Rgb colour) {
        const TestSupport::Rgb seen = actual.ColorAt(uint32_t(at.x), uint32_t(at.y));
        return std::abs(seen.r - colour.r) <= 8 && std::abs(seen.g - colour.g) <= 8 && std::abs(seen.b - colour.b) <= 8;
    };
    // The beetle shows in the middle of its picture, which the game stands
    // at (-30, -66) from its point: the clear patch is round it there, the up
    // arrow on the edge of its cell above it, where the way up opens; the
    // other ways are walled, and their walls cover their arrows. The patch is
    // the whole box: the maze shows undimmed beside the beetle and at the
    // box's corner alike.
    const Vector2 beetle = ant + Vector2(-30.0f + 64.0f, -66.0f + 64.0f);
    for (const Vector2& clear : {beetle + Vector2(-45.0f, 40.0f), ant + Vector2(-80.0f, 80.0f)})
        EXPECT_TRUE(near(clear, composed.ColorAt(uint32_t(clear.x), uint32_t(clear.y)))) << clear.x << ", " << clear.y;
    EXPECT_TRUE(near(beetle + Vector2(0.0f, 28.0f), TestSupport::Rgb{34, 84, 200}));
    for (const Vector2& walled : {Vector2(-24.1f, 0.0f), Vector2(24.1f, 0.0f), Vector2(0.0f, -28.0f)})
        EXPECT_TRUE(near(beetle + walled, TestSupport::Rgb{54, 42, 30})) << walled.x << ", " << walled.y;
    // Each arrow takes the pointer where it shows: the game tests the
    // pointer against its place in its container, as if their layer stood
    // at the screen's corner, whatever the close-up's shift.
    for (size_t i = 0; i < 4; ++i) {
        const Kestrix::GUIWindow* shown = game->GetButton(i).GetSprite(0)->GetControl();
        const Vector2 middle = shown->GetAbsolutePosition() + Vector2(shown->GetSize().x, shown->GetSize().y) * 0.5f;
        EXPECT_TRUE(game->GetButton(i).IsOver(0, middle)) << "arrow " << i;
        EXPECT_NEAR(middle.y, i < 2 ? beetle.y : beetle.y + (i == 2 ? 28.0f : -28.0f), 1.0f) << "arrow " << i;
    }
    // The title above the board, below the comment strip.
    const Kestrix::GUIWindow* title = scene->GetLayer("title")->GetHoverWindow();
    ASSERT_TRUE(title);
    EXPECT_GE(title->GetAbsolutePosition().y, float(kMazeTop));
    EXPECT_LE(title->GetAbsolutePosition().y + title->GetSize().y, 704.0f);
    EXPECT_EQ(world.Complaints(), "");
}

// The beetle glides between cells that stand at fractions of a pixel, the
// clear patch's box with it, and the fog parts are cut to meet the box edge
// to edge: on every frame of the walk, and at rest on the start cell, the
// patch (the box but the two columns and rows the fog parts reach into
// inside its left and lower edges) shows the maze undimmed round the beetle
// and its arrows, and the whole board beyond it lies under one even fog,
// with no line lighter or darker where the fog parts meet. Pixels the patch's edge crosses are not
// compared, nor, while the beetle glides, a few lone pixels at its corners,
// where three pictures meet at fractions of a pixel: an edge is a line of
// them.
TEST_F(SamplePuzzles, TheBeetleMazesFogMeetsItsClearPatchWithoutASeamAsTheBeetleWalks) {
    using TheGame::ColonyOfAntsMinigame::Gameplay;
    folder = "qk_pond";
    auto* game = Open<Gameplay>("qk_pond", "qk_pond_sub_beetles");
    ASSERT_TRUE(game);
    Paint("maze", At("maze"));
    Paint("maze_walls", At("maze_walls"));
    const Picture bare = frame.ToPicture();
    const Picture fog = Pictured("fog_part_1");
    Picture cover(740, 512);
    for (uint32_t y = 0; y < cover.height; ++y)
        for (uint32_t x = 0; x < cover.width; ++x) {
            cover.Set(x, y, fog.ColorAt(0, 0));
            cover.At(x, y)[3] = fog.At(0, 0)[3];
        }
    frame.Paint(cover, 140, kMazeBottom, 1.0f);
    PaintCloseButton({});
    const Picture fogged = frame.ToPicture();
    constexpr size_t kCornerPixels = 4;
    const auto expectEvenFog = [&](const std::string& label, bool gliding) {
        const Vector2 at = game->GetPosition() - Vector2(0.0f, kBeetleMazeShift);
        DrawAsTheGame();
        const Picture actual = TestSupport::ReadBack(*world.GetDevice());
        // The beetle and its arrows stand within 40 of its middle.
        const Vector2 beetle = at + Vector2(-30.0f + 64.0f, -66.0f + 64.0f);
        // The patch: the box from its corner, less the fog parts' two pixels.
        const Vector2 box = at + Vector2(-103.0f, -121.0f);
        const float x0 = box.x + 2.0f, y0 = box.y + 2.0f, x1 = box.x + 206.0f, y1 = box.y + 242.0f;
        const auto onEdge = [](float c, float edge, float from, float to, float across) {
            return std::fabs(c - edge) < 0.5f && across > from - 0.5f && across < to + 0.5f;
        };
        Picture expected(fogged.width, fogged.height);
        for (uint32_t y = kMazeBottom; y < kMazeTop; ++y)
            for (uint32_t x = 140; x < 880; ++x) {
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                const float dx = cx - beetle.x, dy = cy - beetle.y;
                if (dx * dx + dy * dy <= 40.0f * 40.0f) continue;
                if (onEdge(cx, x0, y0, y1, cy) || onEdge(cx, x1, y0, y1, cy) || onEdge(cy, y0, x0, x1, cx) ||
                    onEdge(cy, y1, x0, x1, cx))
                    continue;
                const bool clear = cx > x0 && cx < x1 && cy > y0 && cy < y1;
                expected.Set(x, y, clear ? bare.ColorAt(x, y) : fogged.ColorAt(x, y));
            }
        EXPECT_TRUE(TestSupport::MatchesPicture(expected, actual, kTolerance, gliding ? kCornerPixels : 0, label))
            << "beetle at " << at.x << ", " << at.y;
    };
    // At rest on the start cell, then the skip walking the beetle along its
    // whole route, the arrows put away, a cell in 0.3 s: frames of 70 ms
    // stand it at ever other fractions of a pixel, across and up and down.
    expectEvenFog("beetle_maze_start", false);
    game->Complete(true);
    for (int step = 0; step < 190; ++step) {
        Frame(70);
        expectEvenFog("beetle_maze_walk_" + std::to_string(step), true);
    }
    EXPECT_EQ(world.Complaints(), "");
}

}  // namespace
