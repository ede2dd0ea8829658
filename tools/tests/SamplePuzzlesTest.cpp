// The sample puzzles' close-ups played headless on the real OpenGL device
// and a stepped clock, each puzzle made by the game's own factory from the
// sample level file: one second after it opens, its board is drawn as the
// frame composed from the generator's pictures of its layers shows it.

#include "ExpectedFrame.h"
#include "SampleLevelWorld.h"

#include "engine/gui/GUIWindow.h"
#include "game/minigames/MiniGamesFactory.h"
#include "gametools/Sprite2D.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace SampleSceneTests;
using Kestrix::Vector2;
using TestSupport::Picture;

namespace {

// Frames of 1/8 s, exact in binary.
constexpr uint32_t kFrameMs = 125;
// Colours match but for the blend's rounding.
constexpr int kTolerance = 4;

struct PuzzleCase {
    const char* place;
    const char* closeUp;
    const char* puzzle;
};

Picture SamplePicture(const std::string& path) {
    Picture picture;
    const std::string file = std::string(KX_SAMPLE_DATA_ROOT) + "/" + path;
    EXPECT_TRUE(TestSupport::ReadPng(file, picture)) << file;
    return picture;
}

class SamplePuzzle : public ::testing::TestWithParam<PuzzleCase> {
protected:
    void SetUp() override {
        if (!world.GetDevice()) GTEST_SKIP() << "no OpenGL device";
        world.Cursor(1010.0f, 750.0f);
        place = std::make_unique<SampleLevelPlace>(world, GetParam().place);
        miniGames = std::make_unique<QuestEngine::MiniGamesManager>(
            world.keeper.get(), nullptr, place->level, factory, world.keeper.get(), place->variables, *place->group,
            world.soundLibrary.get(), world.textTool.get(), chapter);
        place->scenes->RegisterMiniGames(*miniGames);
    }
    void TearDown() override {
        miniGames.reset();
        place.reset();
    }

    void Frame() {
        world.BeginFrame(kFrameMs);
        place->scenes->Update();
        miniGames->Update(false, false, false);
    }

    // The close-up's frame as its layers' pictures show it where and as
    // visible as the scene and the game put them; the dimmed place around
    // it is not compared.
    Picture Expected(SceneTools::ScenePlayer& closeUp) {
        ExpectedFrame frame;
        for (const auto& layer : closeUp.GetLayerContainer()->GetLayers()) {
            const GameTools::Sprite2D* sprite = layer->GetSprite();
            if (layer->GetName() == "tarquell" || !sprite || !sprite->GetControl()) continue;
            const Kestrix::GUIWindow* window = sprite->GetControl();
            if (!window->effectiveVisible || window->GetEffectiveAlpha() <= 0.0f) continue;
            const std::string folder =
                layer->GetName() == "close_button" ? "common" : std::string(GetParam().place);
            // The frame's picture is named after the close-up.
            const std::string picture = layer->GetName() == "frame" ? std::string(GetParam().closeUp) : layer->GetName();
            const Vector2 at = sprite->GetScreenPosition();
            frame.Paint(SamplePicture("data/scenes/" + folder + "/pictures/" + picture + ".png"),
                        int(at.x), int(at.y), window->GetEffectiveAlpha());
        }
        const SceneTools::SceneLayer& board = *closeUp.GetLayer("frame");
        const Vector2 boardAt = board.GetSprite()->GetScreenPosition();
        const Vector2 boardSize = board.GetWindow()->GetSize();
        const Picture composed = frame.ToPicture();
        Picture expected(composed.width, composed.height);
        for (uint32_t y = uint32_t(boardAt.y); y < uint32_t(boardAt.y + boardSize.y); ++y)
            for (uint32_t x = uint32_t(boardAt.x); x < uint32_t(boardAt.x + boardSize.x); ++x)
                expected.Set(x, y, composed.ColorAt(x, y));
        return expected;
    }

    SampleSceneWorld world{ModelTests::Device::OpenGL};
    std::unique_ptr<SampleLevelPlace> place;
    TheGame::MiniGamesFactory factory;
    MiniGameTests::NoChapter chapter;
    std::unique_ptr<QuestEngine::MiniGamesManager> miniGames;
};

TEST_P(SamplePuzzle, OneSecondAfterItOpensItsBoardShowsItsPictures) {
    place->subscreens->OpenSubscreen(GetParam().closeUp);
    int frames = 0;
    for (; frames < 16 && !miniGames->GetOpenMiniGame(); ++frames) Frame();
    QuestEngine::MiniGameBase* game = miniGames->GetOpenMiniGame();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetName(), GetParam().puzzle);
    for (int frame = 0; frame < 8; ++frame) Frame();
    world.Draw();
    const Picture actual = TestSupport::ReadBack(*world.GetDevice());
    SceneTools::ScenePlayer* closeUp = place->Scene(GetParam().closeUp);
    ASSERT_TRUE(closeUp);
    EXPECT_TRUE(TestSupport::MatchesPicture(Expected(*closeUp), actual, kTolerance, 0, GetParam().puzzle));
    EXPECT_EQ(world.Complaints(), "");
}

INSTANTIATE_TEST_SUITE_P(Puzzles, SamplePuzzle,
                         ::testing::Values(PuzzleCase{"jx_porch", "jx_porch_sub_lamp", "lamp_case"}),
                         [](const ::testing::TestParamInfo<PuzzleCase>& info) { return std::string(info.param.puzzle); });

}  // namespace
