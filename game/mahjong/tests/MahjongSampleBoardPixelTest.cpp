// The shipped boards as a player sees them: free tiles told from locked ones
// by their pixels, every face whole and apart from its neighbours, covered
// tiles hidden but for their edges, and the waiting row clear of the object
// list under the search's board.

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
#include <cmath>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

namespace TheGame {
namespace Mahjong {
namespace {

using TestSupport::Picture;

// Where a tile's face lies from its base sprite's corner (GUI space, y up):
// the face sprite stands 8 above the base, its picture's top face 44 x 54;
// the whole tile with its edge 50 x 62.
constexpr float kFaceX = 0.0f, kFaceY = 8.0f, kFaceWidth = 44.0f, kFaceHeight = 54.0f;
constexpr float kTileWidth = 50.0f, kTileHeight = 62.0f;
// The object list's paper in a hidden-object place (GUI space): what the
// HUD draws under the board.
constexpr int kListLeft = 183, kListRight = 823, kListBottom = 3, kListTop = 103;

struct SampleBoard {
    SampleBoard() : world(SceneTests::SampleDataScreen(KX_SAMPLE_DATA_ROOT)) {}

    // The search's board, or with a layout name an extras' board.
    void Open(const char* layout = nullptr) {
        Kestrix::SetRandomSeed(1235);
        node = std::make_unique<GameTools::XMLNode<char>>(layout ? "extras" : "level", nullptr);
        if (layout) node->AddAttribute("mahjong_layout_file_name", layout);
        world.keeper->LoadResources("data\\mahjong\\resources.xml", true);
        game = std::make_unique<Gameplay>(nullptr, world.keeper.get(), world.textTool.get(), nullptr, nullptr, node.get());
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
    std::unique_ptr<GameTools::XMLNode<char>> node;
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

struct Box {
    float x0, y0, x1, y1;
};

Box FaceOf(const SampleBoard& board, const Tile& tile) {
    const Kestrix::Vector2 at = board.Corner(tile);
    return Box{at.x + kFaceX, at.y + kFaceY, at.x + kFaceX + kFaceWidth, at.y + kFaceY + kFaceHeight};
}

TestSupport::Rgb MeanColour(const Picture& picture, const Box& box) {
    long r = 0, g = 0, b = 0, count = 0;
    for (int y = int(box.y0); y < int(box.y1); ++y)
        for (int x = int(box.x0); x < int(box.x1); ++x) {
            const TestSupport::Rgb c = picture.ColorAt(uint32_t(x), uint32_t(y));
            r += c.r, g += c.g, b += c.b, ++count;
        }
    if (count == 0) return TestSupport::Rgb{0, 0, 0};
    return TestSupport::Rgb{int(r / count), int(g / count), int(b / count)};
}

double Distance(TestSupport::Rgb a, TestSupport::Rgb b) {
    return std::sqrt(double((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)));
}

// Each shipped board opened, its covered (or uncovered) tiles and its
// picture handed to `check`.
template <class Check>
void OnEachShippedBoard(bool covered, Check check) {
    for (const char* layout : {static_cast<const char*>(nullptr), "extras\\1.xml", "extras\\2.xml"}) {
        SCOPED_TRACE(layout ? layout : "default.xml");
        SampleBoard board;
        KX_REQUIRE_OPENGL(board.world.GetDevice());
        board.Open(layout);
        const Picture shot = board.Shot();
        std::vector<Tile*> tiles;
        for (const auto& layer : board.game->GetLayers())
            for (const auto& tile : layer->tiles)
                if (tile->covered == covered) tiles.push_back(tile.get());
        check(board, shot, tiles);
    }
}

// Two faces that stand next to each other across or up, in any layers, are
// parted by a band a player sees: a few pixels wide, none of them overlap,
// and along the band some line of it far from the ground of both faces
// beside it (between a face's rim and its thing).
TEST(MahjongSampleBoardPixelTest, EveryFaceInSightStandsApartFromItsNeighbours) {
    OnEachShippedBoard(false, [](SampleBoard& board, const Picture& shot, const std::vector<Tile*>& uncovered) {
        std::vector<Box> faces;
        for (const Tile* tile : uncovered) faces.push_back(FaceOf(board, *tile));
        int bands = 0;
        for (const Box& a : faces)
            for (const Box& b : faces) {
                // b right of a, or above it, sharing most of a side.
                for (const bool across : {true, false}) {
                    const float start = across ? a.x1 : a.y1, end = across ? b.x0 : b.y0;
                    const float low = across ? std::max(a.y0, b.y0) : std::max(a.x0, b.x0);
                    const float high = across ? std::min(a.y1, b.y1) : std::min(a.x1, b.x1);
                    const bool after = across ? b.x0 > a.x0 : b.y0 > a.y0;
                    if (!after || high - low < 16.0f || end - start > 16.0f) continue;
                    ++bands;
                    ASSERT_GE(end - start, 3.0f) << "faces at " << a.x0 << "," << a.y0 << " and " << b.x0 << ","
                                                 << b.y0 << " touch or overlap";
                    const float inset0 = 2.0f, inset1 = 4.0f;
                    const Box groundBoxA = across ? Box{a.x1 - inset1, low + 4.0f, a.x1 - inset0, high - 4.0f}
                                                  : Box{low + 4.0f, a.y1 - inset1, high - 4.0f, a.y1 - inset0};
                    const Box groundBoxB = across ? Box{b.x0 + inset0, low + 4.0f, b.x0 + inset1, high - 4.0f}
                                                  : Box{low + 4.0f, b.y0 + inset0, high - 4.0f, b.y0 + inset1};
                    const TestSupport::Rgb faceA = MeanColour(shot, groundBoxA), faceB = MeanColour(shot, groundBoxB);
                    double farthest = 0.0;
                    for (float line = start; line < end; line += 1.0f) {
                        const Box strip = across ? Box{line, low + 4.0f, line + 1.0f, high - 4.0f}
                                                 : Box{low + 4.0f, line, high - 4.0f, line + 1.0f};
                        const TestSupport::Rgb c = MeanColour(shot, strip);
                        farthest = std::max(farthest, std::min(Distance(c, faceA), Distance(c, faceB)));
                    }
                    EXPECT_GT(farthest, 60.0) << "faces at " << a.x0 << "," << a.y0 << " and " << b.x0 << "," << b.y0;
                }
            }
        EXPECT_GT(bands, 8);
    });
}

// A covered tile lies under the tile above it but for its edge: what of it
// shows (the pixels that change when it is taken away) is a small part of
// the tile, so no covered face reads as a tile in play.
TEST(MahjongSampleBoardPixelTest, CoveredTilesShowNoMoreThanTheirEdges) {
    OnEachShippedBoard(true, [](SampleBoard& board, const Picture& whole, const std::vector<Tile*>& covered) {
        ASSERT_FALSE(covered.empty());
        for (Tile* tile : covered) {
            Kestrix::GUIWindow* control = tile->GetBase()->GetControl();
            control->visible = false;
            control->UpdateVisibility();
            const Picture without = board.Shot();
            control->visible = true;
            control->UpdateVisibility();
            const Kestrix::Vector2 at = board.Corner(*tile);
            int shown = 0;
            for (int y = int(at.y); y < int(at.y + kTileHeight); ++y)
                for (int x = int(at.x); x < int(at.x + kTileWidth); ++x)
                    if (Distance(whole.ColorAt(uint32_t(x), uint32_t(y)), without.ColorAt(uint32_t(x), uint32_t(y))) >
                        30.0)
                        ++shown;
            EXPECT_LT(shown, int(0.3f * kTileWidth * kTileHeight)) << tile->layer << ":" << tile->px << "," << tile->py;
        }
    });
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
