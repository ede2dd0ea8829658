#include "engine/core/math/Random.h"
#include "game/mahjong/tests/MahjongGameWorld.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace TheGame {
namespace Mahjong {
namespace {

using MahjongTests::BoardWorld;
using TestSupport::Picture;
using TestSupport::Rgb;

// Flat colours drawn one texel to a pixel: only the blend's rounding differs.
constexpr int kTolerance = 2;
constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;

// A rectangle of GUI space; its y counts up from the bottom like the
// picture's rows.
void Paint(Picture& picture, float x, float y, float w, float h, Rgb colour) {
    const int x0 = std::max(0, int(x)), x1 = std::min(int(kWidth), int(x + w));
    const int top = int(y), bottom = int(y + h);
    for (int gy = std::max(0, top); gy < std::min(int(kHeight), bottom); ++gy)
        for (int gx = x0; gx < x1; ++gx) picture.Set(uint32_t(gx), uint32_t(gy), colour);
}

TEST(MahjongPixelTest, TheBoardOneSecondAfterOpeningIsItsTilesInDepthOrder) {
    BoardWorld board(SceneTests::Device::OpenGL);
    KX_REQUIRE_OPENGL(board.world.GetDevice());
    Kestrix::SetRandomSeed(1235);
    auto game = board.Open(MahjongTests::PlainBoard());
    for (int frame = 0; frame < 4; ++frame) board.Frame(*game, 0.25f);
    ASSERT_EQ(game->GetPlayState(), Playing);
    board.world.Draw();
    const Picture actual = TestSupport::ReadBack(*board.world.GetDevice());

    // Black around the board, then every tile from the back to the front
    // by its depth: its base, its face 8 below, and the lock of a tile
    // blocked on both sides. The face stands 8 above the base's corner.
    Picture expected(kWidth, kHeight);
    const float left = MahjongTests::kBoardX - 20.0f, top = MahjongTests::kBoardY - 20.0f;
    Paint(expected, left, top, 560.0f, 360.0f, Rgb{0, 0, 0});
    std::vector<const Tile*> tiles;
    for (const auto& layer : game->GetLayers())
        for (const auto& tile : layer->tiles) tiles.push_back(tile.get());
    std::stable_sort(tiles.begin(), tiles.end(), [](const Tile* a, const Tile* b) {
        return BoardDepth(a->px, a->py, a->layer) < BoardDepth(b->px, b->py, b->layer);
    });
    for (const Tile* tile : tiles) {
        const Kestrix::Vector2 at =
            Kestrix::Vector2(MahjongTests::kBoardX, MahjongTests::kBoardY) + BoardPosition(tile->px, tile->py, tile->layer);
        Paint(expected, at.x, at.y, 64.0f, 128.0f, MahjongTests::kBaseColour);
        Paint(expected, at.x, at.y + 8.0f, 64.0f, 128.0f, MahjongTests::FaceColour(tile->type));
        if (!tile->covered && tile->leftNeighbour && tile->rightNeighbour)
            Paint(expected, at.x + 24.0f, at.y + 42.0f, 32.0f, 32.0f, MahjongTests::kLockColour);
    }
    EXPECT_TRUE(TestSupport::MatchesPicture(expected, actual, kTolerance, 0, "mahjong_board"));
}

}  // namespace
}  // namespace Mahjong
}  // namespace TheGame
