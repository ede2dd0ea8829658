// The shipped close-ups of the porch mosaic, the fuse lamps and the sky
// regions, each with its puzzle made by the factory and played for a
// second on the stepped clock, drawn by the real OpenGL device and compared
// inside the close-up's frame with a picture composed from the generated
// pictures at the places the scene gives their layers, with the alphas the
// puzzle has brought them to by then.

#include "engine/graphics/TextureInfoBox.h"
#include "engine/gui/GUITextLabel.h"
#include "game/minigames/MiniGamesFactory.h"
#include "game/minigames/circuitminigame/LampGrid.h"
#include "game/minigames/circuitminigame/LevelFile.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/minigames/MiniGameBase.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PuzzleStartScreenTesting {

using Kestrix::Vector2;
using TestSupport::Picture;

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
const std::string kData = KX_SAMPLE_DATA_ROOT;
// The close-ups' frame, where the puzzles are drawn.
constexpr uint32_t kFrame[4] = {256, 128, 768, 640};
// Texels are drawn one to one; the blend rounds differently on the device,
// a little more at the edges of faint layers.
constexpr int kTolerance = 4;
constexpr size_t kOutliers = 16;

Picture Png(const std::string& path) {
    Picture picture;
    EXPECT_TRUE(TestSupport::ReadPng(kData + "/" + path + ".png", picture)) << path;
    return picture;
}

// A frame composed in floating point, source alpha over inverse source alpha.
class Composer {
public:
    Composer() : rgb(size_t(kWidth) * kHeight * 3, 0.0f) {}

    void Paint(const Picture& picture, const Vector2& at, float alpha) {
        const int x0 = int(std::lround(at.x)), y0 = int(std::lround(at.y));
        for (uint32_t row = 0; row < picture.height; ++row)
            for (uint32_t column = 0; column < picture.width; ++column) {
                const int x = x0 + int(column), y = y0 + int(row);
                if (x < 0 || y < 0 || x >= int(kWidth) || y >= int(kHeight)) continue;
                const uint8_t* texel = picture.At(column, row);
                const float a = texel[3] / 255.0f * alpha;
                float* out = &rgb[(size_t(y) * kWidth + size_t(x)) * 3];
                for (int c = 0; c < 3; ++c) out[c] = texel[c] * a + out[c] * (1.0f - a);
            }
    }

    // A box of the screen the comparison leaves out: x0, y0, x1, y1.
    void LeaveOut(const std::array<uint32_t, 4>& box) { leftOut.push_back(box); }

    // The frame's inside but the boxes left out.
    Picture Expected() const {
        Picture picture(kWidth, kHeight);
        auto out = [this](uint32_t x, uint32_t y) {
            for (const auto& box : leftOut)
                if (x >= box[0] && x < box[2] && y >= box[1] && y < box[3]) return true;
            return false;
        };
        for (uint32_t y = kFrame[1]; y < kFrame[3]; ++y)
            for (uint32_t x = kFrame[0]; x < kFrame[2]; ++x) {
                if (out(x, y)) continue;
                const float* c = &rgb[(size_t(y) * kWidth + x) * 3];
                picture.Set(x, y, {int(std::lround(c[0])), int(std::lround(c[1])), int(std::lround(c[2]))});
            }
        return picture;
    }

private:
    std::vector<float> rgb;
    std::vector<std::array<uint32_t, 4>> leftOut;
};

struct CloseUp {
    const char* place;
    const char* scene;
    const char* game;
    const char* type;
    // The puzzle's resource list, when it has one.
    const char* resources;
};

class PuzzleStartScreen : public ::testing::Test {
protected:
    void SetUp() override {
        KX_REQUIRE_OPENGL(world.scene.GetDevice());
    }

    // Opens the close-up, makes its puzzle and plays one second in frames of 0.1 s.
    void Play(const CloseUp& closeUp) {
        for (const std::string& list : {std::string("data\\scenes\\common\\resources_subscreens.xml"),
                                        std::string("data\\scenes\\") + closeUp.place + "\\resources.xml",
                                        std::string(closeUp.resources)})
            if (!list.empty()) world.scene.keeper->LoadResources(list, true);
        world.place = world.group->AddScene(std::string("data\\scenes\\") + closeUp.place + "\\" + closeUp.scene + ".xml",
                                            world.scene.gui->GetMiddleLayer(), nullptr, nullptr, closeUp.scene);
        ASSERT_NE(world.place, nullptr);
        world.place->Start();
        node = std::make_unique<GameTools::XMLNode<char>>(closeUp.game, nullptr);
        QuestEngine::MiniGameContext context = world.Context(closeUp.game, closeUp.game);
        context.node = node.get();
        game = factory.CreateMiniGame(closeUp.type, context);
        world.scene.Cursor(1010.0f, 750.0f);
        for (int frame = 0; frame < 10; ++frame) {
            world.Step(0.1f);
            game->Refresh(false, QuestTests::ThisFrame());
        }
        world.scene.Draw();
    }

    // Every layer of the close-up in the scene's order but the dimming, each at
    // the alpha `alpha` gives it (skipped at 0).
    void PaintLayers(const CloseUp& closeUp, const std::function<float(const std::string&)>& alpha) {
        for (const auto& layer : world.place->GetLayerContainer()->GetLayers()) {
            const std::string& name = layer->GetName();
            if (name == "tarquell") continue;
            // The close button (its face follows the pointer) and text, drawn
            // by the font rather than from a picture: their boxes are left out.
            const Kestrix::GUIWindow* window = layer->GetWindow();
            if (name == "close_button" || dynamic_cast<const Kestrix::GUITextLabel*>(window)) {
                const Vector2 at = window->GetAbsolutePosition(), size = window->GetSize();
                composer.LeaveOut({uint32_t(std::max(at.x, 0.0f)), uint32_t(std::max(at.y, 0.0f)),
                                   uint32_t(std::max(at.x + size.x, 0.0f)), uint32_t(std::max(at.y + size.y, 0.0f))});
                continue;
            }
            const float a = alpha(name);
            if (a <= 0.0f) continue;
            // The picture the layer's shader names, in the place's folder.
            const char* shader = layer->GetElement() ? layer->GetElement()->GetAttribute("shader") : nullptr;
            const std::string named = shader ? shader : name;
            const std::string picture = named.substr(named.rfind('/') + 1);
            composer.Paint(Png(std::string("data/scenes/") + closeUp.place + "/pictures/" + picture),
                           layer->GetSprite()->GetScreenPosition(), a);
        }
    }

    void Compare() {
        const Picture actual = TestSupport::ReadBack(*world.scene.GetDevice());
        EXPECT_TRUE(TestSupport::MatchesPicture(composer.Expected(), actual, kTolerance, kOutliers));
    }

    static bool EndsWith(const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    MiniGameTests::MiniGameWorld world{SceneTests::SampleDataScreen(KX_SAMPLE_DATA_ROOT, SceneTests::Device::OpenGL, true)};
    Kestrix::TextureInfoBox textureTable;
    TestSupport::ScopedGlobal<Kestrix::TextureInfoBox> textureTableGlobal{&textureTable};
    TheGame::MiniGamesFactory factory;
    std::unique_ptr<GameTools::XMLNode<char>> node;
    std::unique_ptr<QuestEngine::MiniGameBase> game;
    Composer composer;
};

TEST_F(PuzzleStartScreen, PorchMosaicShowsItsPiecesResting) {
    const CloseUp closeUp{"jx_porch", "jx_porch_sub_mosaic", "porch_mosaic", "bonfire", ""};
    Play(closeUp);
    // The pieces have faded in (0.25 s) with their resting look and shadow.
    PaintLayers(closeUp, [](const std::string& name) {
        for (const char* hidden : {"_02", "_03", "_on_01", "_on_02", "_on_03"})
            if (EndsWith(name, hidden)) return 0.0f;
        return 1.0f;
    });
    Compare();
}

TEST_F(PuzzleStartScreen, FuseLampsShowLevelOneOnItsPlate) {
    const CloseUp closeUp{"jx_loft", "jx_loft_sub_fusebox", "fuse_lamps", "second_floor_minigame",
                          "data\\mini_games\\second_floor\\resources.xml"};
    Play(closeUp);
    // The plate's lit look waits for the last board solved.
    PaintLayers(closeUp, [](const std::string& name) { return name == "fuse_plate_lit" ? 0.0f : 1.0f; });
    using TheGame::CircuitMinigame::LampGrid;
    const Vector2 back = world.place->GetLayer("back")->GetSprite()->GetScreenPosition();
    const std::string pictures = "data/mini_games/second_floor/pictures/";
    const Picture horizontal = Png(pictures + "lamp_horiz");
    const Picture vertical = Png(pictures + "lamp_vert");
    for (int32_t lamp = 0; lamp < LampGrid::kLamps; ++lamp)
        composer.Paint(LampGrid::IsVertical(lamp) ? vertical : horizontal, back + LampGrid::LampPosition(lamp), 1.0f);
    // The cells have faded in over the first half second; no lamp is lit.
    const TheGame::CircuitMinigame::LevelFile file;
    for (const auto& cell : file.Find(1)->cells) {
        const std::string picture = cell.number == 0 ? "green_0" : "red_" + std::to_string(cell.number);
        composer.Paint(Png(pictures + picture), back + LampGrid::CellPosition(cell.m, cell.u), 1.0f);
    }
    Compare();
}

TEST_F(PuzzleStartScreen, SkyRegionsShowUncolouredRegionsAndDimLamps) {
    const CloseUp closeUp{"jx_loft", "jx_loft_sub_chart", "sky_regions", "color_map",
                          "data\\mini_games\\sky_regions\\resources.xml"};
    Play(closeUp);
    // No colour chosen: the lamps sink from 0.15 to 0.1 in the first frame;
    // the glass under each stays. No region has a colour.
    PaintLayers(closeUp, [](const std::string& name) {
        const bool lamp = name.compare(0, 5, "lamp_") == 0 && name.compare(name.size() - 3, 3, "_02") == 0;
        if (lamp) return 0.1f;
        return name.compare(0, 5, "part_") == 0 ? 0.0f : 1.0f;
    });
    // The regions are cut from one chart at the top left of their pack's
    // texture: the chart spans the regions' boxes together.
    float left = float(kWidth), top = 0.0f;
    for (const auto& layer : world.place->GetLayerContainer()->GetLayers()) {
        if (layer->GetName().compare(0, 7, "part_s_") != 0) continue;
        const Vector2 at = layer->GetSprite()->GetScreenPosition(), size = layer->GetWindow()->GetSize();
        left = std::min(left, at.x);
        top = std::max(top, at.y + size.y);
    }
    const Picture chart = Png("data/mini_games/sky_regions/pictures/regions");
    composer.Paint(chart, Vector2(left, top - float(chart.height)), 1.0f);
    Compare();
}

}  // namespace PuzzleStartScreenTesting
