/*
 * Takes four shipped board set-ups one after another in a single world, builds a game on each,
 * runs it for ten frames, draws it and holds its tile count, layer count, mode and play state
 * against a table. The log is cleared before each board, so an error found at the end belongs to
 * the board just run.
 */
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "engine/gui/GUIWindow.h"
#include "game/mahjong/MahjongGameplay.h"
#include "gametools/DataKeeper.h"
#include "gametools/xml/XMLNode.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace TheGame {
namespace Mahjong {
namespace {

TEST(MahjongSampleDataTest, TheShippedBoardsOpenOnTheirBackgroundWithoutAnError) {
    SceneTests::SceneTestWorld world(SceneTests::SampleDataScreen(KX_SAMPLE_DATA_ROOT));
    KX_REQUIRE_OPENGL(world.GetDevice());
    // The seed is set once for the whole loop, so the boards share one random sequence in table
    // order.
    Kestrix::SetRandomSeed(1235);
    world.keeper->LoadResources("data\\mahjong\\resources.xml", true);
    const struct {
        const char* element;
        const char* layout;
        int tiles;
        int layers;
    } boards[] = {{"level", nullptr, 60, 3},
                  {"level", "qk_glasshouse.xml", 60, 3},
                  {"extras", "extras\\1.xml", 24, 2},
                  {"extras", "extras\\2.xml", 36, 2}};
    for (const auto& b : boards) {
        world.ClearLog();
        // Declared before the game, so the node outlives the game that is given its address.
        GameTools::XMLNode<char> node(b.element, nullptr);
        // A null layout leaves the attribute off, and the game then chooses the board itself.
        if (b.layout) node.AddAttribute("mahjong_layout_file_name", b.layout);
        Gameplay game(nullptr, world.keeper.get(), world.textTool.get(), nullptr, nullptr, &node);
        EXPECT_EQ(game.GetTileCount(), b.tiles);
        EXPECT_EQ(static_cast<int>(game.GetLayers().size()), b.layers);
        EXPECT_EQ(game.IsExtrasMode(), std::string(b.element) == "extras");
        // Ten frames of 0.1 give the board one second to settle before its play state is read.
        for (int frame = 0; frame < 10; ++frame) {
            world.BeginFrame(0.1f);
            game.Refresh(false, QuestTests::ThisFrame());
        }
        world.Draw();
        // The shipped board needs no re-deal: it has a free pair from the start.
        EXPECT_EQ(game.GetPlayState(), Playing) << b.tiles;
        EXPECT_EQ(game.GetLastDeal().attempts, 0) << b.tiles;
        const std::vector<std::wstring> errors = world.Messages(Kestrix::MessageError);
        EXPECT_TRUE(errors.empty()) << Kestrix::ToUtf8(errors.empty() ? L"" : errors.front());
        EXPECT_EQ(game.GetBoardWindow(), game.GetBackgroundScene()->GetLayer("mahjong_base")->GetWindow());
    }
}

}  // namespace
}  // namespace Mahjong
}  // namespace TheGame
