// The start screens of the island tokens, the irrigation pipes and the
// stepping stones: each close-up opened from its place of the sample level
// by its opener, its puzzle made by the game's own factory, and one second
// later the frame drawn on the real OpenGL device against a frame composed
// from the generator's pictures at the places the board files give. Pictures
// the game shows at another size than they are drawn (the pipes' sluices,
// the stones) are probed at their middles instead. The shipped map and
// stones are then played to their wins by clicks.

#include "ExpectedFrame.h"
#include "SampleLevelWorld.h"

#include "engine/gui/GUIWindow.h"
#include "game/minigames/MiniGamesFactory.h"
#include "game/minigames/galleyminigame/Gameplay.h"
#include "game/minigames/platformswitcher/Gameplay.h"
#include "game/minigames/portalemitter/Gameplay.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/RequiredDataFile.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/quest/RecordingMiniGames.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace SampleSceneTests;
using Kestrix::Vector2;
using TestSupport::Picture;

namespace {

// A rectangle of the screen left out of the comparison (probed instead).
void Skip(Picture& expected, const Vector2& at, const Vector2& size) {
    const float x0 = std::max(at.x, 0.0f), y0 = std::max(at.y, 0.0f);
    const float x1 = std::min(at.x + size.x, float(expected.width)), y1 = std::min(at.y + size.y, float(expected.height));
    expected.Fill(uint32_t(x0), uint32_t(y0), uint32_t(x1), uint32_t(y1), TestSupport::kAnyColor);
}

constexpr uint32_t kFrameMs = 125;
constexpr int kTolerance = 4;

class SamplePuzzleScreens : public ::testing::Test {
protected:
    void SetUp() override {
        KX_REQUIRE_OPENGL(world.GetDevice());
        world.Cursor(1010.0f, 750.0f);
    }

    // The place built, its opener pushed, the puzzle open, then one second.
    QuestEngine::MiniGameBase* Open(const std::string& placeName, const std::string& opener) {
        place = std::make_unique<SampleLevelPlace>(world, placeName);
        miniGames = std::make_unique<QuestEngine::MiniGamesManager>(
            world.keeper.get(), nullptr, place->level, factory, world.keeper.get(), place->variables, *place->group,
            world.soundLibrary.get(), world.textTool.get(), profile);
        place->scenes->RegisterMiniGames(*miniGames);
        Frame();
        SceneTools::SceneLayer* button = place->place->GetLayer(opener);
        EXPECT_TRUE(button) << opener;
        if (!button) return nullptr;
        const Vector2 at = button->GetSprite()->GetScreenPosition() + button->GetWindow()->GetSize() * 0.5f;
        world.Cursor(at.x, at.y, true);
        Frame();
        world.Cursor(at.x, at.y);
        Frame();
        world.Cursor(1010.0f, 750.0f);
        for (int frame = 0; frame < 16 && !miniGames->GetOpenMiniGame(); ++frame) Frame();
        QuestEngine::MiniGameBase* game = miniGames->GetOpenMiniGame();
        EXPECT_TRUE(game);
        for (int frame = 0; frame < 8; ++frame) Frame();
        return game;
    }

    void Frame() {
        world.BeginFrame(kFrameMs);
        place->scenes->Update(QuestTests::ThisFrame());
        miniGames->Update(false, false, false, QuestTests::ThisFrame());
    }
    // MOUSE1 goes down at `at` for a frame, then up.
    void Click(const Vector2& at) {
        world.Cursor(at.x, at.y, true);
        Frame();
        world.Cursor(at.x, at.y);
        Frame();
    }

    // The close-up's layers painted as the scene places them.
    void PaintLayers(ExpectedFrame& frame, const std::string& closeUp, const std::string& placeName,
                     std::initializer_list<const char*> layers) {
        SceneTools::ScenePlayer& scene = *place->Scene(closeUp);
        for (const char* name : layers) {
            const SceneTools::SceneLayer* layer = scene.GetLayer(name);
            ASSERT_TRUE(layer) << name;
            const Vector2 at = layer->GetSprite()->GetScreenPosition();
            // The board is drawn under the close-up's name.
            const std::string picture = std::string(name) == "frame" ? closeUp : name;
            const std::string folder = picture == "close_button" ? "common" : placeName;
            frame.Paint(SamplePicture("data/scenes/" + folder + "/pictures/" + picture + ".png"), int(at.x),
                        int(at.y), 1.0f);
        }
    }

    // The frame's part of the composed picture.
    Picture FrameRegion(const ExpectedFrame& frame, const std::string& closeUp, const std::string& placeName) {
        const SceneTools::ScenePlayer& scene = *place->Scene(closeUp);
        return CloseUpRegion(frame.ToPicture(), *scene.GetLayer("frame"),
                             SamplePicture("data/scenes/" + placeName + "/pictures/" + closeUp + ".png"),
                             scene.GetLayer("title"));
    }

    Picture Drawn() {
        world.Draw();
        return TestSupport::ReadBack(*world.GetDevice());
    }

    SampleSceneWorld world{ModelTests::Device::OpenGL};
    std::unique_ptr<SampleLevelPlace> place;
    QuestTests::Journal journal;
    QuestTests::RecordingMiniGameProfile profile{journal};
    TheGame::MiniGamesFactory factory;
    std::unique_ptr<QuestEngine::MiniGamesManager> miniGames;
};

TEST_F(SamplePuzzleScreens, TheIslandTokensStandOnTheirStartPoints) {
    auto* game = dynamic_cast<TheGame::GalleyMinigame::Gameplay*>(Open("qk_pond", "open_map"));
    ASSERT_TRUE(game);
    const Picture actual = Drawn();
    ExpectedFrame frame;
    PaintLayers(frame, "qk_pond_sub_map", "qk_pond",
                {"frame", "island_tokens", "map_lines", "reset_button"});
    const Vector2 chipPlace =
        place->Scene("qk_pond_sub_map")->GetLayer("chip_place")->GetWindow()->GetAbsolutePosition();
    for (const auto& row : TheGame::GalleyMinigame::Gameplay::kChipTable) {
        const Vector2 at = chipPlace + game->GetBoard().GetPosition(row.start);
        frame.Paint(SamplePicture(std::string("data/mini_games/newlywed_minigame/pictures/") + row.name + ".png"),
                    int(at.x), int(at.y), 1.0f);
    }
    PaintLayers(frame, "qk_pond_sub_map", "qk_pond", {"close_button"});
    EXPECT_TRUE(
        TestSupport::MatchesPicture(FrameRegion(frame, "qk_pond_sub_map", "qk_pond"), actual, kTolerance, 0, "map"));

    // The shipped board is solvable: the hut parks on the free siding, then
    // each token takes the place just left.
    const struct {
        int chip;
        int point;
    } moves[] = {{3, 8}, {2, 46}, {1, 15}, {4, 30}, {0, 1}, {3, 20}};
    const std::string done = "_complete_mini_game-island_tokens";
    for (const auto& move : moves) {
        ASSERT_EQ(miniGames->GetOpenMiniGame(), game);
        const Kestrix::GUIWindow* circle = game->GetChips()[size_t(move.chip)].clickCircle->GetControl();
        Click(circle->GetAbsolutePosition() + circle->GetSize() * 0.5f);
        Click(chipPlace + game->GetBoard().GetPosition(move.point) + Vector2(20.0f, 20.0f));
        // The win closes the close-up, and the puzzle with it.
        for (int frame = 0; frame < 100 && place->variables.GetVar(done) != "1" &&
                            game->GetMode() == TheGame::GalleyMinigame::Gameplay::Moving;
             ++frame)
            Frame();
        if (place->variables.GetVar(done) != "1") {
            EXPECT_EQ(game->GetChips()[size_t(move.chip)].current, move.point) << "chip " << move.chip;
        }
    }
    for (int frame = 0; frame < 4 && place->variables.GetVar(done) != "1"; ++frame) Frame();
    EXPECT_EQ(place->variables.GetVar(done), "1");
}

// The middle of a picture, the colour a probe of the scaled picture sees.
TestSupport::Rgb Middle(const std::string& path) {
    const Picture picture = SamplePicture(path);
    return picture.ColorAt(picture.width / 2, picture.height / 2);
}

TEST_F(SamplePuzzleScreens, TheIrrigationSluicesStandOnTheGrid) {
    auto* game = dynamic_cast<TheGame::PortalEmitter::Gameplay*>(Open("qk_pond", "open_pipes"));
    ASSERT_TRUE(game);
    const Picture actual = Drawn();
    ExpectedFrame frame;
    PaintLayers(frame, "qk_pond_sub_pipes", "qk_pond", {"frame", "pipe_grid", "close_button"});
    Picture expected = FrameRegion(frame, "qk_pond_sub_pipes", "qk_pond");
    const Vector2 host = place->Scene("qk_pond_sub_pipes")->GetLayer("irrigation")->GetWindow()->GetAbsolutePosition();
    const char* const suffixes = "rgbepst";
    int sluices = 0;
    for (int i = 0; i < 100; ++i) {
        const TheGame::PortalEmitter::PortalCell& cell = game->GetCell(i);
        if (!cell.IsConnector()) continue;
        ++sluices;
        // 95 x 104 from a 128 x 128 picture: compared at its middle only.
        const int x = int(host.x) + 225 + 55 * (i % 10), y = int(host.y) + 103 + 64 * (i / 10);
        Skip(expected, Vector2(float(x), float(y)), Vector2(95.0f, 104.0f));
        const std::string socket =
            std::string("data/mini_games/wires_minigame/pictures/socket1") + suffixes[cell.colour - 1] + ".png";
        EXPECT_TRUE(TestSupport::MatchesPixel(actual, uint32_t(x + 47), uint32_t(y + 52), Middle(socket), kTolerance))
            << "cell " << i;
    }
    EXPECT_EQ(sluices, 14);
    EXPECT_TRUE(TestSupport::MatchesPicture(expected, actual, kTolerance, 0, "pipes"));
}

TEST_F(SamplePuzzleScreens, TheSteppingStonesShowTheStartStoneLit) {
    auto* game = dynamic_cast<TheGame::PlatformSwitcher::Gameplay*>(Open("qk_pond", "open_stones"));
    ASSERT_TRUE(game);
    const Picture actual = Drawn();
    ExpectedFrame frame;
    PaintLayers(frame, "qk_pond_sub_stones", "qk_pond", {"frame", "stepping_stones", "close_button"});
    Picture expected = FrameRegion(frame, "qk_pond_sub_stones", "qk_pond");
    // The board under the stones (stretched from a 512 x 512 picture), the stones (46 x 46
    // from 64 x 64) and the counters (a text beside a stone of its colour)
    // are left out of the picture; the stones are probed below.
    SceneTools::ScenePlayer& scene = *place->Scene("qk_pond_sub_stones");
    for (const char* name : {"stones_board", "number_red", "number_green", "number_blue", "swatch_red", "swatch_green",
                             "swatch_blue"}) {
        const SceneTools::SceneLayer* layer = scene.GetLayer(name);
        ASSERT_TRUE(layer) << name;
        Skip(expected, layer->GetWindow()->GetAbsolutePosition(), layer->GetWindow()->GetSize());
    }
    for (int i = 0; i < TheGame::PlatformSwitcher::Gameplay::kCells; ++i) {
        const GameTools::Sprite2D* stone = game->CellAt(i).GetNormal();
        if (!stone) continue;
        Skip(expected, stone->GetControl()->GetAbsolutePosition(), stone->GetControl()->GetSize());
    }
    EXPECT_TRUE(TestSupport::MatchesPicture(expected, actual, kTolerance, 0, "stones"));
    const char* const words[] = {"", "red", "green", "blue"};
    int stones = 0;
    for (int i = 0; i < TheGame::PlatformSwitcher::Gameplay::kCells; ++i) {
        const TheGame::PlatformSwitcher::Cell& cell = game->CellAt(i);
        if (!cell.colour) continue;
        ++stones;
        const Vector2 middle = cell.GetNormal()->GetControl()->GetAbsolutePosition() + Vector2(23.0f, 23.0f);
        // Only the start stone is on the route, lit.
        const std::string look = i == 24 ? "_p" : "_n";
        EXPECT_TRUE(TestSupport::MatchesPixel(
            actual, uint32_t(middle.x), uint32_t(middle.y),
            Middle(std::string("data/mini_games/qk_wharf_puzzle/pictures/") + words[cell.colour] + look + ".png"),
            kTolerance))
            << "stone " << i;
    }
    EXPECT_EQ(stones, 53);

    // The shipped path, clicked stone by stone, wins.
    std::unique_ptr<GameTools::XMLNode<char>> config = QuestEngine::ParseRequiredDataFile(
        TheGame::PlatformSwitcher::Gameplay::kConfigFile);
    ASSERT_TRUE(config);
    const std::string path = config->GetAttribute("path");
    for (size_t at = 0; at + 2 < path.size(); at += 4) {
        const TheGame::PlatformSwitcher::Cell* stone = game->GetCell(path[at] - '0', path[at + 2] - '0');
        ASSERT_TRUE(stone && stone->GetNormal());
        Click(stone->GetNormal()->GetControl()->GetAbsolutePosition() + Vector2(23.0f, 23.0f));
    }
    EXPECT_EQ(game->GetState(), TheGame::PlatformSwitcher::Gameplay::Finished);
    // The win closes the close-up, and the puzzle with it.
    for (int frame = 0; frame < 4 && place->variables.GetVar("_complete_mini_game-stepping_stones") != "1"; ++frame)
        Frame();
    EXPECT_EQ(place->variables.GetVar("_complete_mini_game-stepping_stones"), "1");
}

}  // namespace
