// The shipped board as a player sees it: free tiles told from locked ones by
// their pixels, and the waiting row clear of the object list under it.

#include "engine/core/math/Random.h"
#include "engine/gui/GUIWindow.h"
#include "game/mahjong/MahjongGameplay.h"
#include "game/mahjong/MahjongTile.h"
#include "gametools/DataKeeper.h"
#include "gametools/xml/XMLNode.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace TheGame {
namespace Mahjong {
namespace {

using TestSupport::Picture;

// Where a tile's face lies from its base sprite's corner (GUI space, y up):
// the face sprite stands 8 above the base, its picture's top face 48 x 56.
constexpr float kFaceX = 0.0f, kFaceY = 8.0f, kFaceWidth = 48.0f, kFaceHeight = 56.0f;
// The object list's paper in a hidden-object place (GUI space): what the
// HUD draws under the board.
constexpr int kListLeft = 183, kListRight = 823, kListBottom = 3, kListTop = 103;

struct SampleBoard {
    SampleBoard() : world(SceneTests::SampleDataScreen(KX_SAMPLE_DATA_ROOT)) {}

    void Open() {
        Kestrix::SetRandomSeed(1235);
        world.keeper->LoadResources("data\\mahjong\\resources.xml", true);
        game = std::make_unique<Gameplay>(nullptr, world.keeper.get(), world.textTool.get(), nullptr, nullptr, &node);
        for (int frame = 0; frame < 10; ++frame) Frame(0.1f);
    }

    void Frame(float seconds) {
        world.BeginFrame(seconds);
        game->Refresh(false, QuestTests::ThisFrame());
        world.Cursor(0.0f, 0.0f, false, false);
    }

    Picture Shot() {
        world.Draw();
        return TestSupport::ReadBack(*world.GetDevice());
    }

    Kestrix::Vector2 Corner(const Tile& tile) const {
        const Kestrix::Vector2 board = game->GetBoardWindow()->GetAbsolutePosition();
        return board + BoardPosition(tile.px, tile.py, tile.layer);
    }

    SceneTests::SceneTestWorld world;
    GameTools::XMLNode<char> node{"level", nullptr};
    std::unique_ptr<Gameplay> game;
};

double Brightness(const Picture& picture, float x0, float y0, float w, float h) {
    double sum = 0.0;
    int count = 0;
    for (int y = int(y0); y < int(y0 + h); ++y)
        for (int x = int(x0); x < int(x0 + w); ++x) {
            if (x < 0 || y < 0 || x >= int(picture.width) || y >= int(picture.height)) continue;
            const TestSupport::Rgb c = picture.ColorAt(uint32_t(x), uint32_t(y));
            sum += 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            ++count;
        }
    return count ? sum / count : 0.0;
}

TEST(MahjongSampleBoardPixelTest, FreeTilesShowBrightFacesAndLockedTilesDarkOnes) {
    SampleBoard board;
    KX_REQUIRE_OPENGL(board.world.GetDevice());
    board.Open();
    ASSERT_EQ(board.game->GetPlayState(), Playing);
    const Picture shot = board.Shot();

    // Only tiles no upper tile covers show their faces whole.
    double dimmestFree = 255.0, brightestLocked = 0.0;
    int free = 0, locked = 0;
    for (const auto& layer : board.game->GetLayers())
        for (const auto& tile : layer->tiles) {
            if (tile->covered) continue;
            const Kestrix::Vector2 at = board.Corner(*tile);
            const double light = Brightness(shot, at.x + kFaceX, at.y + kFaceY, kFaceWidth, kFaceHeight);
            if (tile->leftNeighbour && tile->rightNeighbour) {
                brightestLocked = std::max(brightestLocked, light);
                ++locked;
            } else {
                dimmestFree = std::min(dimmestFree, light);
                ++free;
            }
        }
    ASSERT_GT(free, 1);
    ASSERT_GT(locked, 1);
    // Plainly apart: the dimmest free face is far brighter than any locked one.
    EXPECT_GT(dimmestFree, brightestLocked + 40.0) << free << " free, " << locked << " locked";
}

TEST(MahjongSampleBoardPixelTest, NeighbouringFacesStandApart) {
    SampleBoard board;
    KX_REQUIRE_OPENGL(board.world.GetDevice());
    board.Open();
    const Picture shot = board.Shot();
    // Between two tiles side by side in the lowest layer, where no tile
    // lies above, the frame's dark shows: the faces do not run together.
    const auto& bottom = board.game->GetLayers().front()->tiles;
    int gaps = 0;
    for (const auto& a : bottom)
        for (const auto& b : bottom) {
            if (a->covered || b->covered || b->px != a->px + 2 || b->py != a->py) continue;
            const Kestrix::Vector2 at = board.Corner(*a);
            // The column just right of the left tile's face and its side.
            const double gap = Brightness(shot, at.x + kFaceWidth + 5.0f, at.y + kFaceY + 10.0f, 2.0f,
                                          kFaceHeight - 20.0f);
            EXPECT_LT(gap, 80.0) << a->px << "," << a->py;
            ++gaps;
        }
    EXPECT_GT(gaps, 0);
}

TEST(MahjongSampleBoardPixelTest, AMatchedPairWaitsClearOfTheObjectList) {
    SampleBoard board;
    KX_REQUIRE_OPENGL(board.world.GetDevice());
    board.Open();
    const Picture before = board.Shot();

    std::vector<QuestEngine::AlternativeHintTarget> pair;
    board.game->GetHintTargets(pair);
    ASSERT_EQ(pair.size(), 2u);
    for (const auto& target : pair) {
        board.world.Cursor(target.x + 24.0f, target.y + 40.0f, true, true);
        board.Frame(0.0f);
    }
    ASSERT_EQ(board.game->GetPlayState(), PairFlying);
    for (int frame = 0; frame < 12; ++frame) board.Frame(0.1f);
    ASSERT_EQ(board.game->GetPlayState(), Playing);
    ASSERT_EQ(board.game->GetWaitingRow().size(), 2u);
    const Picture after = board.Shot();

    // Nothing of the pair lands on the list's paper.
    Picture list(before.width, before.height);
    for (int y = kListBottom; y < kListTop; ++y)
        for (int x = kListLeft; x < kListRight; ++x) {
            const TestSupport::Rgb c = before.ColorAt(uint32_t(x), uint32_t(y));
            list.Set(uint32_t(x), uint32_t(y), c);
        }
    EXPECT_TRUE(TestSupport::MatchesPicture(list, after, 2, 0, "object_list"));
    // And the pair did leave its places: the frame changed.
    EXPECT_NE(before.rgba, after.rgba);
}

}  // namespace
}  // namespace Mahjong
}  // namespace TheGame
