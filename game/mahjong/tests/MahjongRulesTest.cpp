/*
 * Checks the board rules without a running game: which tiles are blocked, where they are drawn,
 * how a layout file is read and whether a random deal can be played to the end. Boards are written
 * as short lists of px, py and face and turned into TileData layers by Plain. A deal is tested by
 * replaying it: Dealt puts the tiles on their new places, then ClearInOrder removes the pairs in
 * the deal's own order and returns a text for the first broken rule. Blocking flags are not kept
 * up to date by themselves, so ComputeBlocking must run after a change to the tiles and before the
 * flags are read.
 */
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "game/mahjong/MahjongLayout.h"
#include "game/mahjong/MahjongRules.h"
#include "game/mahjong/tests/MahjongTestBoards.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace TheGame {
namespace Mahjong {
namespace {

using MahjongTests::Board;
using MahjongTests::LayoutText;
using Layers = std::vector<std::vector<TileData>>;

// Sets layer and blockIndex from the position in the lists, as a tile's place in the file would.
// The blocking flags keep their defaults until ComputeBlocking runs.
Layers Plain(const Board& board) {
    Layers layers(board.size());
    for (size_t g = 0; g < board.size(); ++g) {
        for (const auto& [px, py, type] : board[g]) {
            TileData tile;
            tile.px = px;
            tile.py = py;
            tile.type = tile.previousType = type;
            tile.layer = static_cast<int32_t>(g);
            tile.blockIndex = static_cast<int32_t>(layers[g].size());
            layers[g].push_back(tile);
        }
    }
    return layers;
}

// The reference points into the layers, so it shows the flags of the latest ComputeBlocking and is
// valid only while that layer's vector is not changed.
const TileData& At(const Layers& layers, int g, int px, int py) {
    for (const TileData& tile : layers[g])
        if (tile.px == px && tile.py == py) return tile;
    throw std::runtime_error("no tile there");
}

TEST(MahjongRulesTest, NeighboursWithinALayerAndCoveringFromTheLayerRightAbove) {
    // A row at px 0, 2, 4; a block of layer 0 around (3, 3); one tile on
    // layer 1 at (3, 3); on layer 2 a tile over the row, nothing between.
    Board board(3);
    board[0] = {{0, 10, 0}, {2, 10, 0}, {4, 10, 0}, {5, 11, 0}};
    // Fills px 21 to 25 at py 1, 3 and 5, far enough right of the row that neither group touches
    // the other.
    for (int px = 1; px <= 5; ++px)
        for (int py = 1; py <= 5; py += 2) board[0].emplace_back(px + 20, py, 1);
    board[1] = {{23, 3, 2}};
    board[2] = {{2, 10, 2}};
    Layers layers = Plain(board);
    ComputeBlocking(layers, false);
    const TileData& middle = At(layers, 0, 2, 10);
    EXPECT_TRUE(middle.leftNeighbour && middle.rightNeighbour);
    EXPECT_FALSE(middle.IsFree());
    EXPECT_TRUE(At(layers, 0, 0, 10).IsFree());
    // (5, 11) is within one row of (4, 10): a neighbour to its right side.
    EXPECT_TRUE(At(layers, 0, 4, 10).leftNeighbour);
    // (5, 11) is one column to the right, not the two columns that separate the row's tiles, and
    // it leaves this flag unset.
    EXPECT_FALSE(At(layers, 0, 4, 10).rightNeighbour);
    EXPECT_FALSE(middle.covered) << "layer 2 does not cover layer 0";
    for (const TileData& tile : layers[0]) {
        if (tile.px < 20) continue;
        // Covering reaches one column and one row around the upper tile. Of the fifteen tiles here
        // that is (22, 3), (23, 3) and (24, 3); those at py 1 and 5 are two rows off.
        const bool within = std::abs(tile.px - 23) <= 1 && std::abs(tile.py - 3) <= 1;
        EXPECT_EQ(tile.covered, within) << tile.px << ", " << tile.py;
    }
    // Counting only the tiles without a face (-1), faced ones block nothing.
    layers[1][0].type = -1;
    ComputeBlocking(layers, true);
    EXPECT_FALSE(At(layers, 0, 2, 10).leftNeighbour);
    EXPECT_FALSE(At(layers, 0, 2, 10).rightNeighbour);
    EXPECT_TRUE(At(layers, 0, 23, 3).covered);
    layers[1][0].type = 2;
    // The same tile was covered after the previous call, so this also shows that each call clears
    // old flags rather than only adding new ones.
    ComputeBlocking(layers, true);
    EXPECT_FALSE(At(layers, 0, 23, 3).covered);
}

TEST(MahjongRulesTest, PositionsAndDepthsFollowTheBoardFormulas) {
    const struct {
        int px, py, g;
        float x, y;
        int depth;
    } cases[] = {
        {0, 0, 0, 5, 0, 220}, {3, 2, 1, 81, 77, 714}, {-4, 6, 2, -123, 222, 1098}, {10, -2, 0, 285, -68, 330},
    };
    // The expected positions fit x = 5 + 28 * px - 8 * g and y = 34 * py + 9 * g. For (3, 2, 1)
    // that is 5 + 84 - 8 = 81 and 68 + 9 = 77.
    for (const auto& c : cases) {
        EXPECT_EQ(BoardPosition(c.px, c.py, c.g).x, c.x);
        EXPECT_EQ(BoardPosition(c.px, c.py, c.g).y, c.y);
        EXPECT_EQ(BoardDepth(c.px, c.py, c.g), c.depth);
    }
}

TEST(MahjongRulesTest, ALayoutReadsInBlockOrderAndEachDamagedOneAbortsNamingItsFile) {
    SceneTests::SceneTestWorld world;
    // The two positions differ in form on purpose: blanks around the numbers and a leading plus
    // must read like plain numbers, and 64 is the last value inside the range.
    world.Write("data/mahjong/layouts/good.xml",
                "<l layers='2'><layer_0 blocks='2'><block_0 position='0;-3' type='7'/>"
                "<block_1 position=' +4 ; 64 ' type='7'/></layer_0><layer_1 blocks='0'/></l>");
    const Layers good = ReadLayout("data\\mahjong\\layouts\\good.xml");
    ASSERT_EQ(good.size(), 2u);
    ASSERT_EQ(good[0].size(), 2u);
    EXPECT_EQ(std::make_tuple(good[0][1].px, good[0][1].py, good[0][1].type, good[0][1].blockIndex),
              std::make_tuple(4, 64, 7, 1));
    EXPECT_EQ(good[0][0].py, -3);

    // 145 tiles on each of two layers: each layer within the limit, not both.
    Board many(2);
    // Even i go to layer 0, odd to layer 1. On each layer px runs from -30 to 29 and py rises
    // after 60 tiles, so no place repeats. Face 0 occurs 290 times, an even count, so only the
    // limit of 288 is broken.
    for (int i = 0; i < 290; ++i) many[i % 2].emplace_back(i / 2 % 60 - 30, i / 120, 0);
    const struct {
        const char* name;
        std::string text;
        const wchar_t* what;
    } cases[] = {
        {"no_layer", "<l layers='2'><layer_0 blocks='0'/></l>", L"'layer_1' is missing"},
        {"no_block",
         "<l layers='1'><layer_0 blocks='3'><block_0 position='0 0' type='1'/>"
         "<block_1 position='2 0' type='1'/></layer_0></l>",
         L"'layer_0/block_2' is missing"},
        {"type_20", LayoutText({{{0, 0, 20}, {2, 0, 20}}}), L"the type '20'"},
        {"type_minus", LayoutText({{{0, 0, -1}, {2, 0, -1}}}), L"the type '-1'"},
        {"far", LayoutText({{{0, 65, 1}, {2, 0, 1}}}), L"within -64..64"},
        {"one_number", "<l layers='1'><layer_0 blocks='1'><block_0 position='4' type='1'/></layer_0></l>",
         L"no position"},
        {"odd", LayoutText({{{0, 0, 3}, {2, 0, 3}, {4, 0, 3}}}), L"the face 3 occurs 3 times"},
        {"too_many", LayoutText(many), L"more than 288 tiles"},
        {"layers_17", LayoutText(Board(17)), L"'layers' is above 16"},
        {"minus_count", "<l layers='-1'/>", L"is not a count"},
    };
    // Each text breaks a single rule, for example two tiles of face 20 rather than one, so that an
    // odd count cannot be the cause of the error.
    for (const auto& c : cases) {
        world.Write(std::string("data/mahjong/layouts/") + c.name + ".xml", c.text);
        // Makes the count of one fatal message below belong to this case alone.
        world.ClearLog();
        const std::string path = std::string("data\\mahjong\\layouts\\") + c.name + ".xml";
        EXPECT_THROW(ReadLayout(path), Kestrix::FatalError) << c.name;
        const std::vector<std::wstring> fatal = world.Messages(Kestrix::MessageFatal);
        // Stops here if nothing was logged, because the next lines read the first message.
        ASSERT_EQ(fatal.size(), 1u) << c.name;
        EXPECT_NE(fatal[0].find(Kestrix::FromUtf8(path)), std::wstring::npos) << Kestrix::ToUtf8(fatal[0]);
        EXPECT_NE(fatal[0].find(c.what), std::wstring::npos) << Kestrix::ToUtf8(fatal[0]);
    }
    world.ClearLog();
    EXPECT_THROW(ReadLayout("data\\mahjong\\layouts\\missing.xml"), Kestrix::FatalError);
    ASSERT_EQ(world.Messages(Kestrix::MessageFatal).size(), 1u);
    EXPECT_NE(world.Messages(Kestrix::MessageFatal)[0].find(L"missing.xml"), std::wstring::npos);
}

// The board after a deal: the tiles' faces on their new places.
Layers Dealt(const Layers& before, const DealResult& deal) {
    // The deal lists its places in the order of the old tiles, layer by layer, so one running
    // index pairs them up. A list that is too short throws. Only layer, px and py change;
    // blockIndex and the blocking flags are carried over from the old board.
    Layers after(before.size());
    size_t i = 0;
    for (const auto& layer : before) {
        for (TileData tile : layer) {
            const Place& place = deal.places.at(i++);
            tile.layer = place.layer;
            tile.px = place.px;
            tile.py = place.py;
            after[place.layer].push_back(tile);
        }
    }
    return after;
}

using PlaceKey = std::tuple<int, int, int>;

// Keeps duplicates, so that two tiles dealt to one place can be noticed.
std::multiset<PlaceKey> Places(const Layers& layers) {
    std::multiset<PlaceKey> places;
    for (const auto& layer : layers)
        for (const TileData& tile : layer) places.emplace(tile.layer, tile.px, tile.py);
    return places;
}

// Removes the deal's pairs in its order; each must be two free tiles of
// one face. Empty text: the board cleared.
std::string ClearInOrder(Layers board, const DealResult& deal) {
    for (const auto& [a, b] : deal.order) {
        // Worked out once for each pair, before either tile goes. Both must therefore be free at
        // the same time; a tile freed only by removing its partner is reported as not free.
        ComputeBlocking(board, false);
        int32_t faces[2] = {-1, -1};
        int found = 0;
        for (const Place& place : {a, b}) {
            auto& layer = board[place.layer];
            auto at = std::find_if(layer.begin(), layer.end(),
                                   [&](const TileData& t) { return t.px == place.px && t.py == place.py; });
            if (at == layer.end()) return "a pair's place is empty";
            if (!at->IsFree()) return "a pair's tile is not free";
            // The face is saved first, because erase makes the iterator invalid.
            faces[found++] = at->type;
            layer.erase(at);
        }
        if (faces[0] != faces[1]) return "a pair of two faces";
    }
    for (const auto& layer : board)
        if (!layer.empty()) return "tiles left";
    return "";
}

TEST(MahjongRulesTest, ADealKeepsFacesAndPlacesAndItsOrderClearsTheBoard) {
    const Layers before = Plain(MahjongTests::PlainBoard());
    Kestrix::SetRandomSeed(1235);
    const DealResult deal = Deal(before);
    ASSERT_TRUE(deal.dealt);
    EXPECT_GE(deal.attempts, 1);
    const Layers after = Dealt(before, deal);
    const std::multiset<PlaceKey> places = Places(after);
    EXPECT_EQ(places, Places(before));
    // A set drops repeats, so equal sizes mean that no place is used twice.
    EXPECT_EQ(std::set<PlaceKey>(places.begin(), places.end()).size(), places.size());
    std::multiset<int> facesBefore, facesAfter;
    for (const auto& layer : before)
        for (const TileData& t : layer) facesBefore.insert(t.type);
    for (const auto& layer : after)
        for (const TileData& t : layer) facesAfter.insert(t.type);
    EXPECT_EQ(facesAfter, facesBefore);
    // One entry for each pair of the 40 tiles.
    EXPECT_EQ(deal.order.size(), 20u);
    EXPECT_EQ(ClearInOrder(after, deal), "");
}

TEST(MahjongRulesTest, TheShippedDefaultLayoutIsClearedInTheDealsOrderForAThousandSeeds) {
    SceneTests::WorldOptions options;
    options.dataRoot = KX_SAMPLE_DATA_ROOT;
    SceneTests::SceneTestWorld world(options);
    const Layers layout = ReadLayout("data\\mahjong\\layouts\\default.xml");
    size_t tiles = 0;
    for (const auto& layer : layout) tiles += layer.size();
    ASSERT_EQ(layout.size(), 3u);
    ASSERT_EQ(tiles, 60u);
    int32_t mostAttempts = 0;
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
        // Seeding inside the loop ties each deal to its number, so the seed printed by a failure
        // is enough to repeat that deal alone.
        Kestrix::SetRandomSeed(seed);
        const DealResult deal = Deal(layout);
        ASSERT_TRUE(deal.dealt) << seed;
        ASSERT_EQ(ClearInOrder(Dealt(layout, deal), deal), "") << seed;
        mostAttempts = std::max(mostAttempts, deal.attempts);
    }
    // Only recorded in the test report; no limit is checked, but a change that makes deals harder
    // to find shows up there.
    RecordProperty("most_attempts", mostAttempts);
}

// Covers boards that cannot be cleared for different reasons: a tile always lying on its partner,
// or a face that occurs an odd number of times.
TEST(MahjongRulesTest, BoardsNoDealCanClearEndWithinTheCap) {
    const struct {
        const char* name;
        Board board;
    } cases[] = {
        {"the last pair stacked", {{{0, 0, 4}}, {{0, 0, 4}}}},
        {"a face without its partner", {{{0, 0, 4}, {4, 0, 4}, {8, 0, 5}}}},
        {"one tile", {{{0, 0, 4}}}},
    };
    for (const auto& c : cases) {
        Kestrix::SetRandomSeed(1235);
        const DealResult deal = Deal(Plain(c.board));
        EXPECT_FALSE(deal.dealt) << c.name;
        EXPECT_LE(deal.attempts, kMaxDealAttempts) << c.name;
        // A failed deal carries no places, so dealt must be checked before the places are applied
        // to a board.
        EXPECT_TRUE(deal.places.empty()) << c.name;
    }
    // A board with layers but no tiles counts as dealt without a single attempt, as there is
    // nothing left to clear.
    const DealResult empty = Deal(Layers(2));
    EXPECT_TRUE(empty.dealt);
    EXPECT_EQ(empty.attempts, 0);
}

}  // namespace
}  // namespace Mahjong
}  // namespace TheGame
