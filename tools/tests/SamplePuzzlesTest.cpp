// The sample puzzles' close-ups opened in their places of the sample level,
// the puzzles made by the game's own factory, drawn on the real OpenGL
// device one second after they open: each board's rectangle matches a frame
// composed from the generator's pictures at the places the scene files give
// them (for the door, its chips on the places of the start table; for the
// torn chart, its pieces where the layout file lays them).

#include "ExpectedFrame.h"
#include "SampleLevelWorld.h"

#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/MiniGamesFactory.h"
#include "game/minigames/militarybasedoor/Gameplay.h"
#include "game/minigames/puzzleminigame/Gameplay.h"
#include "game/minigames/runesonthefloorminigame/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "gametools/TexturePack.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/quest/RecordingMiniGames.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

using namespace SampleSceneTests;
using Kestrix::Vector2;
using TestSupport::Picture;

namespace {

constexpr uint32_t kFrameMs = 125;
// Texels drawn one to one: colours match but for the blend's rounding.
constexpr int kTolerance = 4;

// The picture a layer's shader shows, as the generator names it.
std::string PictureOf(const SceneTools::SceneLayer& layer) {
    const char* shader = layer.GetElement() ? layer.GetElement()->GetAttribute("shader") : nullptr;
    if (!shader) return "";
    const std::string name = shader;
    const size_t slash = name.find('/');
    const std::string group = name.substr(0, slash), picture = name.substr(slash + 1);
    return "data/scenes/" + (group == "subscreens" ? std::string("common") : group) + "/pictures/" + picture + ".png";
}

class SampleLoftAndPondPuzzles : public ::testing::Test {
protected:
    void SetUp() override {
        KX_REQUIRE_OPENGL(world.GetDevice());
        world.Cursor(1010.0f, 750.0f);
    }

    // The place's close-up opened, and its puzzle played for a second after it opens.
    QuestEngine::MiniGameBase* Open(const std::string& placeName, const std::string& closeUp) {
        place = std::make_unique<SampleLevelPlace>(world, placeName);
        miniGames = std::make_unique<QuestEngine::MiniGamesManager>(
            world.keeper.get(), &listener, place->level, factory, world.keeper.get(), place->variables, *place->group,
            world.soundLibrary.get(), world.textTool.get(), profile);
        place->scenes->RegisterMiniGames(*miniGames);
        // The puzzles that wait for the walk-through (the moon dial for the
        // oiled hinge, the sluice for its wheel) are ready.
        place->variables.SetVar("hinge_oiled", "1");
        place->variables.SetVar("sluice_wheel_fitted", "1");
        place->subscreens->OpenSubscreen(closeUp);
        for (int frame = 0; frame < 16 && !miniGames->GetOpenMiniGame(); ++frame) Frame();
        for (int frame = 0; frame < 8; ++frame) Frame();
        return miniGames->GetOpenMiniGame();
    }
    // The pointer on the middle of a layer of the close-up, and a click there.
    void Click(const std::string& closeUp, const std::string& layer) {
        const SceneTools::SceneLayer* clicked = place->Scene(closeUp)->GetLayer(layer);
        ASSERT_TRUE(clicked) << layer;
        const Vector2 at = clicked->GetSprite()->GetScreenPosition() + clicked->GetWindow()->GetSize() * 0.5f;
        world.Cursor(at.x, at.y);
        Frame();
        world.Cursor(at.x, at.y, true);
        Frame();
        world.Cursor(at.x, at.y);
    }
    void Frame() {
        world.BeginFrame(kFrameMs);
        place->scenes->Update(QuestTests::ThisFrame());
        miniGames->Update(false, false, false, QuestTests::ThisFrame());
    }

    // Every shown layer of the close-up with a picture, in drawing order,
    // where `moved` does not place it elsewhere.
    ExpectedFrame Layers(const std::string& closeUp, const std::map<std::string, Vector2>& moved = {}) {
        ExpectedFrame frame;
        SceneTools::ScenePlayer* scene = place->Scene(closeUp);
        if (!scene) return frame;
        for (const auto& layer : scene->GetLayerContainer()->GetLayers()) {
            const std::string picture = PictureOf(*layer);
            const Kestrix::GUIWindow* window = layer->GetWindow();
            if (picture.empty() || !window || !window->effectiveVisible) continue;
            const auto at = moved.find(layer->GetPath());
            const Vector2 position = at != moved.end() ? at->second : layer->GetSprite()->GetScreenPosition();
            Picture shown;
            EXPECT_TRUE(TestSupport::ReadPng(std::string(KX_SAMPLE_DATA_ROOT) + "/" + picture, shown)) << picture;
            frame.Paint(shown, int(std::lround(position.x)), int(std::lround(position.y)),
                        window->GetEffectiveAlpha());
        }
        return frame;
    }
    // Only the close-up's board is compared.
    Picture Board(const std::string& closeUp, const ExpectedFrame& frame) {
        const SceneTools::ScenePlayer& scene = *place->Scene(closeUp);
        const SceneTools::SceneLayer& board = *scene.GetLayer("frame");
        return CloseUpRegion(frame.ToPicture(), board, SamplePicture(PictureOf(board)), scene.GetLayer("title"));
    }
    ::testing::AssertionResult MatchesLayers(const std::string& closeUp,
                                             const std::map<std::string, Vector2>& moved = {}) {
        world.Draw();
        const Picture actual = TestSupport::ReadBack(*world.GetDevice());
        return TestSupport::MatchesPicture(Board(closeUp, Layers(closeUp, moved)), actual, kTolerance, 0, closeUp);
    }

    SampleSceneWorld world{ModelTests::Device::OpenGL};
    std::unique_ptr<SampleLevelPlace> place;
    QuestTests::Journal journal;
    QuestTests::RecordingMiniGameListener listener{journal};
    QuestTests::RecordingMiniGameProfile profile{journal, nullptr};
    TheGame::MiniGamesFactory factory;
    std::unique_ptr<QuestEngine::MiniGamesManager> miniGames;
};

}  // namespace

TEST_F(SampleLoftAndPondPuzzles, TheChalkFloorShowsItsDotsChalksAndRagAndNoToolYet) {
    QuestEngine::MiniGameBase* game = Open("jx_loft", "jx_loft_sub_floor");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetName(), "chalk_stars");
    EXPECT_TRUE(MatchesLayers("jx_loft_sub_floor"));
    // A chalk and a line: their sounds are in the sample's list, or the
    // library would complain.
    Click("jx_loft_sub_floor", "chalk_red");
    Click("jx_loft_sub_floor", "parent_dots/d_01");
    Click("jx_loft_sub_floor", "parent_dots/d_16");
    // The chalk in hand is drawn over the floor, under the pointer.
    const Vector2 pointer(600.0f, 300.0f);
    world.Cursor(pointer.x, pointer.y);
    Frame();
    world.Draw();
    const Picture inHand = TestSupport::ReadBack(*world.GetDevice());
    const Vector2 chalkAt = pointer - Vector2(3.0f, 45.0f);
    Picture chalk;
    ASSERT_TRUE(TestSupport::ReadPng(std::string(KX_SAMPLE_DATA_ROOT) + "/data/mini_games/lynns_room/pictures/chalk.png",
                                     chalk));
    // An opaque texel of the chalk's picture, tinted red.
    const uint32_t x = 32, y = 32;
    ASSERT_EQ(chalk.At(x, y)[3], 255);
    EXPECT_TRUE(TestSupport::MatchesPixel(inHand, uint32_t(chalkAt.x) + x, uint32_t(chalkAt.y) + y,
                                          {chalk.At(x, y)[0] * 231 / 255, chalk.At(x, y)[1] * 128 / 255,
                                           chalk.At(x, y)[2] * 102 / 255},
                                          kTolerance));
    auto* runes = dynamic_cast<TheGame::RunesOnTheFloorMinigame::Gameplay*>(game);
    ASSERT_TRUE(runes);
    EXPECT_EQ(runes->GetRib(1, 16)->colour, TheGame::RunesOnTheFloorMinigame::Gameplay::Red);
    EXPECT_EQ(world.Complaints(), "");
}

TEST_F(SampleLoftAndPondPuzzles, TheSluiceDoorShowsItsChipsOnTheStartTable) {
    QuestEngine::MiniGameBase* game = Open("qk_pond", "qk_pond_sub_sluice");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetName(), "sluice_door");
    // Chip n lies on the place the start table gives it, as the scene file
    // places that place's holder.
    SceneTools::ScenePlayer* scene = place->Scene("qk_pond_sub_sluice");
    ASSERT_TRUE(scene);
    std::map<std::string, Vector2> chips;
    const auto& start = TheGame::MilitaryBaseDoor::Gameplay::MilitaryBaseDoorStartTable;
    for (int32_t n = 1; n <= 16; ++n) {
        const std::string holder = "_" + std::to_string(start[size_t(n - 1)] + 1) + "_placeholder";
        const Vector2 at = scene->GetLayer(holder)->GetSprite()->GetScreenPosition();
        chips["_" + std::to_string(n)] = at;
        chips["_" + std::to_string(n) + "_induced"] = at;
    }
    EXPECT_TRUE(MatchesLayers("qk_pond_sub_sluice", chips));
    // A chip selected, then swapped: both sounds are in the sample's list.
    Click("qk_pond_sub_sluice", "_5");
    auto* door = dynamic_cast<TheGame::MilitaryBaseDoor::Gameplay*>(game);
    ASSERT_TRUE(door);
    EXPECT_TRUE(door->GetSelected());
    Click("qk_pond_sub_sluice", "_9");
    EXPECT_TRUE(door->IsSwapping());
    EXPECT_EQ(world.Complaints(), "");
}

TEST_F(SampleLoftAndPondPuzzles, TheTornChartWaitsAsAnEmptyFrameAndShowsItsPiecesWhereTheLayoutLaysThem) {
    // Until the chart's pieces are laid in it, the close-up shows the empty
    // frame that takes them, and the puzzle stays shut: no piece is drawn.
    EXPECT_EQ(Open("jx_loft", "jx_loft_sub_desk_chart"), nullptr);
    EXPECT_TRUE(MatchesLayers("jx_loft_sub_desk_chart"));
    place->variables.SetVar("activate_horse_puzzle", "1");
    for (int frame = 0; frame < 16 && !miniGames->GetOpenMiniGame(); ++frame) Frame();
    for (int frame = 0; frame < 8; ++frame) Frame();
    QuestEngine::MiniGameBase* game = miniGames->GetOpenMiniGame();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetName(), "torn_chart");
    auto* chart = dynamic_cast<TheGame::PuzzleMiniGame::Gameplay*>(game);
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->GetLayoutFile(), "data\\mini_games\\star_chart\\layout.xml");
    // Each piece's part of the pack's picture at its place in the layout
    // file, over the close-up's layers.
    world.Draw();
    const Picture actual = TestSupport::ReadBack(*world.GetDevice());
    GameTools::XMLNode<char>* root = nullptr;
    GameTools::XMLParser().ParseFile(chart->GetLayoutFile(), root);
    std::unique_ptr<GameTools::XMLNode<char>> layout(root);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->children.size(), 21u);
    Picture atlas;
    ASSERT_TRUE(TestSupport::ReadPng(std::string(KX_SAMPLE_DATA_ROOT) + "/data/mini_games/star_chart/pictures/pieces.png",
                                     atlas));
    const GameTools::TexturePack* pack = world.keeper->GetTexturePack("puzzle/layers");
    ASSERT_TRUE(pack);
    ExpectedFrame frame = Layers("jx_loft_sub_desk_chart");
    const Vector2 board = chart->GetBoard()->GetAbsolutePosition();
    for (size_t k = 0; k < 21; ++k) {
        float at[2] = {0.0f, 0.0f};
        Kestrix::ParseFloats(layout->GetChildAt(k)->GetAttribute("value"), at, 2);
        const GameTools::TexturePack::Frame& cell = *pack->GetLayer("piece" + std::to_string(k + 1))->frames[0];
        const int x0 = int(std::lround(cell.u_min * atlas.width)), y0 = int(std::lround(cell.v_min * atlas.height));
        const int w = int(std::lround((cell.u_max - cell.u_min) * atlas.width));
        const int h = int(std::lround((cell.v_max - cell.v_min) * atlas.height));
        frame.Paint(atlas, int(board.x + at[0]), int(board.y + at[1]), 1.0f, x0, y0, w, h);
    }
    EXPECT_TRUE(TestSupport::MatchesPicture(Board("jx_loft_sub_desk_chart", frame), actual, kTolerance, 0,
                                            "jx_loft_sub_desk_chart"));
    // Awake once the frame has taken the pieces: its rules show, and a skip
    // is offered.
    EXPECT_TRUE(game->IsSkipAllowed());
    EXPECT_EQ(world.Complaints(), "");
}
