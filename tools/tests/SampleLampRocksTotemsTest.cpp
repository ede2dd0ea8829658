// The sample puzzles' close-ups played headless on the real OpenGL device
// and a stepped clock, each puzzle made by the game's own factory from the
// sample level file: one second after it opens, its board is drawn as the
// frame composed from the generator's pictures of its layers shows it.

#include "ExpectedFrame.h"
#include "SampleLevelWorld.h"

#include "engine/core/math/BoundingBox.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/MiniGamesFactory.h"
#include "game/minigames/spiders/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace SampleSceneTests;
using Kestrix::Vector2;
using TestSupport::Picture;

namespace {

// Frames of 1/8 s, exact in binary.
constexpr uint32_t kFrameMs = 125;
// Colours match but for the blend's rounding, which leaves the spiders'
// half-transparent ring outlines up to 5 levels off (measured on Mesa's
// software rasteriser).
constexpr int kTolerance = 6;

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

class SampleLampRocksTotems : public ::testing::TestWithParam<PuzzleCase> {
protected:
    void SetUp() override {
        KX_REQUIRE_OPENGL(world.GetDevice());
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
        place->scenes->Update(QuestTests::ThisFrame());
        miniGames->Update(false, false, false, QuestTests::ThisFrame());
    }

    // The close-up's frame as its layers' pictures show it where and as
    // visible as the scene and the game put them; the dimmed place around
    // it is not compared.
    Picture Expected(SceneTools::ScenePlayer& closeUp, const QuestEngine::MiniGameBase& game) {
        ExpectedFrame frame;
        // Boxes whose turned pictures this frame cannot compose.
        std::vector<Kestrix::BoundingBox> skipped;
        for (const auto& layer : closeUp.GetLayerContainer()->GetLayers()) {
            const GameTools::Sprite2D* sprite = layer->GetSprite();
            if (layer->GetName() == "tarquell" || !sprite || !sprite->GetControl()) continue;
            const Kestrix::GUIWindow* window = sprite->GetControl();
            if (!window->effectiveVisible || window->GetEffectiveAlpha() <= 0.0f) continue;
            const Kestrix::Model* model = window->GetModel();
            if (model && (model->flags & Kestrix::Model::MorphAnimated)) {
                PaintModelLayer(frame, *layer, *model, game, skipped);
                continue;
            }
            // A bare window only holds its children.
            if (!window->GetModel()) continue;
            const std::string folder =
                layer->GetName() == "close_button" ? "common" : std::string(GetParam().place);
            const Vector2 at = sprite->GetScreenPosition();
            frame.Paint(SamplePicture(PicturePath(folder, *layer)), int(at.x), int(at.y),
                        window->GetEffectiveAlpha());
        }
        const SceneTools::SceneLayer& board = *closeUp.GetLayer("frame");
        Picture expected = CloseUpRegion(frame.ToPicture(), board, SamplePicture(PicturePath(GetParam().place, board)),
                                         closeUp.GetLayer("title"));
        for (const Kestrix::BoundingBox& box : skipped)
            expected.Fill(uint32_t(std::floor(box.worldMin.x)) - 1, uint32_t(std::floor(box.worldMin.y)) - 1,
                          uint32_t(std::ceil(box.worldMax.x)) + 1, uint32_t(std::ceil(box.worldMax.y)) + 1,
                          TestSupport::kAnyColor);
        return expected;
    }

    // A layer's picture is the one its shader names, but for the spiders'
    // zones, which share their layout's folder (a basket's rim the one of
    // the colour it wants).
    std::string PicturePath(const std::string& folder, const SceneTools::SceneLayer& shown) const {
        const std::string layer = shown.GetName();
        const char* shader = shown.GetElement() ? shown.GetElement()->GetAttribute("shader") : nullptr;
        const std::string named = shader ? shader : "";
        const std::string picture = named.find('/') == std::string::npos ? layer : named.substr(named.rfind('/') + 1);
        // Each close-up's layout keeps its pictures in a group of its own.
        if (layer.rfind("selection_", 0) == 0 || layer.rfind("active_zone_tong_", 0) == 0) {
            const std::string group = named.substr(0, named.find('/'));
            return "data/mini_games/rocks/" + (group == "rocks" ? std::string() : group + "/") + picture + ".png";
        }
        if (layer == "temple_board") return "data/mini_games/temple_gate/board.png";
        if (layer.rfind("glow_", 0) == 0) return "data/mini_games/temple_gate/glow.png";
        return "data/scenes/" + folder + "/pictures/" + picture + ".png";
    }

    // A model shows its picture over its box of the moment: a totem its
    // look's, a rock slot its rock's frame of the two-frame picture; an
    // arm's bar is turned, so its box is left out.
    void PaintModelLayer(ExpectedFrame& frame, const SceneTools::SceneLayer& layer, const Kestrix::Model& model,
                         const QuestEngine::MiniGameBase& game, std::vector<Kestrix::BoundingBox>& skipped) {
        const GameTools::Sprite2D& sprite = *layer.GetSprite();
        if (layer.GetName().rfind("totem", 0) == 0) {
            frame.Paint(SamplePicture("data/mini_games/temple_gate/" + layer.GetName() + ".png"),
                        int(std::lround(model.boundingBox.worldMin.x)), int(std::lround(model.boundingBox.worldMin.y)),
                        sprite.GetControl()->GetEffectiveAlpha());
            return;
        }
        const auto* spiders = dynamic_cast<const TheGame::Spiders::Gameplay*>(&game);
        ASSERT_TRUE(spiders);
        for (const auto& basket : spiders->GetBaskets())
            for (const auto& slot : basket->slots) {
                if (slot->sprite != &sprite) continue;
                const char* colours[] = {"silver", "gold", "bronze"};
                const int32_t colour = TheGame::Spiders::Gameplay::RockColour(slot->rock);
                const Picture rock = SamplePicture(std::string("data/mini_games/rocks/rock_") + colours[colour] + ".png");
                const int cell = int(rock.height);
                const int shown = int(sprite.GetFrameAnimation()->position);
                frame.Paint(rock, int(std::lround(model.boundingBox.worldMin.x)),
                            int(std::lround(model.boundingBox.worldMin.y)), sprite.GetControl()->GetEffectiveAlpha(),
                            shown * cell, 0, cell, cell);
                return;
            }
        skipped.push_back(model.boundingBox);
    }

    SampleSceneWorld world{ModelTests::Device::OpenGL};
    std::unique_ptr<SampleLevelPlace> place;
    TheGame::MiniGamesFactory factory;
    MiniGameTests::NoChapter chapter;
    std::unique_ptr<QuestEngine::MiniGamesManager> miniGames;
};

TEST_P(SampleLampRocksTotems, OneSecondAfterItOpensItsBoardShowsItsPictures) {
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
    EXPECT_TRUE(TestSupport::MatchesPicture(Expected(*closeUp, *game), actual, kTolerance, 0, GetParam().puzzle));
    EXPECT_EQ(world.Complaints(), "");
}

INSTANTIATE_TEST_SUITE_P(Puzzles, SampleLampRocksTotems,
                         ::testing::Values(PuzzleCase{"jx_porch", "jx_porch_sub_lamp", "lamp_case"},
                                           PuzzleCase{"jx_dome", "jx_dome_sub_weights", "counterweights"},
                                           PuzzleCase{"qk_pond", "qk_pond_sub_baskets", "pebble_baskets"},
                                           PuzzleCase{"qk_pond", "qk_pond_sub_totems", "stone_totems"}),
                         [](const ::testing::TestParamInfo<PuzzleCase>& info) {
                             return std::string(info.param.puzzle);
                         });

}  // namespace
