/*
 * Plays mahjong boards through the Gameplay object, driving it with clicks and timed frames and
 * reading back states, positions, depths and alphas. Tiles start on layers; a matched pair leaves
 * its layer at the second click and enters the waiting row, where it flies for one second. The
 * play state steers each test: Playing turns to PairFlying, then back to Playing or on to
 * ObjectReady, and ObjectFlying follows only once the test calls FlyFoundItemTo. The fixture owns
 * one BoardWorld per test and fixes the random seed, so deals and hint draws repeat from run to
 * run. Order matters: an assertion on a landing or an ending holds only after the frames before it
 * have run.
 */
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "game/mahjong/MahjongState.h"
#include "game/mahjong/tests/MahjongGameWorld.h"
#include "scenetools/ScenePlayer.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace TheGame {
namespace Mahjong {
namespace {

using MahjongTests::Board;
using MahjongTests::BoardWorld;
using MahjongTests::kBoardX;
using MahjongTests::kBoardY;
using MahjongTests::XY;

// Gives a mutable tile out of a const game, since the layers hold pointers. A wrong layer throws
// from at() and a wrong place throws below, so a mistyped coordinate ends the test instead of
// comparing against nothing.
Tile& TileAt(const Gameplay& game, int g, int px, int py) {
    for (const auto& tile : game.GetLayers().at(g)->tiles)
        if (tile->px == px && tile->py == py) return *tile;
    throw std::runtime_error("no tile at " + std::to_string(px) + ", " + std::to_string(py));
}

// Counts only tiles still on a layer. Those in the waiting row are left out, so the sum can be 0
// while an item still waits to fly.
size_t TilesOnBoard(const Gameplay& game) {
    size_t count = 0;
    for (const auto& layer : game.GetLayers()) count += layer->tiles.size();
    return count;
}

// A multiset keeps how often each face occurs, so comparing two of them shows that a re-deal
// neither lost nor swapped a face, wherever the tiles now stand.
std::multiset<int> Faces(const Gameplay& game) {
    std::multiset<int> faces;
    for (const auto& layer : game.GetLayers())
        for (const auto& tile : layer->tiles) faces.insert(tile->type);
    return faces;
}

// Where the tile at (px, py) of layer 0 stands on the screen.
Kestrix::Vector2 Screen(const Tile& tile) { return tile.GetBase()->GetScreenPosition(); }

class MahjongGameplayTest : public ::testing::Test {
protected:
    // Deals and hint draws use the global random generator; without a fixed seed the outcome would
    // depend on which tests ran before.
    MahjongGameplayTest() { Kestrix::SetRandomSeed(1235); }

    // Removes a free pair the hint names by clicking both tiles.
    void PlayHintedPair(Gameplay& game) {
        // The two targets are the screen corners of the tiles, and 28 by 34 lies well inside the
        // 64 by 80 target. The ASSERTs need a void function and leave only this helper, so the
        // caller goes on after a failure here.
        std::vector<QuestEngine::AlternativeHintTarget> hints;
        game.GetHintTargets(hints);
        ASSERT_EQ(hints.size(), 2u);
        for (const auto& hint : hints) board.ClickAt(game, hint.x + 28.0f, hint.y + 34.0f);
        ASSERT_EQ(game.GetPlayState(), PairFlying);
    }
    // Four frames of 0.25 s add up to exactly the one second a flight, fade or glide lasts. A test
    // that has already let time pass asks for fewer frames.
    void Fly(Gameplay& game, int frames = 4) {
        for (int i = 0; i < frames; ++i) board.Frame(game, 0.25f);
    }

    // Fresh for each test; games opened one after another within a test share it, its cursor and
    // its log.
    BoardWorld board;
};

TEST_F(MahjongGameplayTest, TilesStandWhereTheFormulasSayAndTheBlockedMiddleShowsItsLock) {
    // Faces 0 . 1 . 0 in a row, a 1 far right, a tile over nothing on layer 1.
    auto game = board.Open({{{0, 0, 0}, {2, 0, 1}, {4, 0, 0}, {10, 0, 1}}, {{12, 4, 2}, {16, 4, 2}}});
    // The lock and overlay are read only after one frame has run on the opened board.
    board.Frame(*game);
    EXPECT_EQ(game->GetTileCount(), 6);
    EXPECT_EQ(game->GetPairCount(), 3);
    EXPECT_EQ(game->GetPlayState(), Playing);
    // (2, 0) has a neighbour two columns away on either side, at 0 and 4, so it is blocked though
    // nothing lies on top of it.
    const Tile& middle = TileAt(*game, 0, 2, 0);
    EXPECT_TRUE(middle.IsLockIconVisible());
    EXPECT_TRUE(middle.IsOverlayVisible());
    // The ends of the row have one open side each, and the layer 1 tile needs nothing beneath it
    // to count as free.
    for (const Tile* free : {&TileAt(*game, 0, 0, 0), &TileAt(*game, 0, 4, 0), &TileAt(*game, 1, 12, 4)}) {
        EXPECT_FALSE(free->IsLockIconVisible());
        EXPECT_FALSE(free->IsOverlayVisible());
    }
    for (const auto& layer : game->GetLayers()) {
        for (const auto& tile : layer->tiles) {
            EXPECT_EQ(XY(tile->GetPosition()), XY(BoardPosition(tile->px, tile->py, tile->layer)));
            EXPECT_EQ(tile->GetBase()->GetControl()->GetDepth(), BoardDepth(tile->px, tile->py, tile->layer));
            // Tile positions are relative to the board, so the screen position is the board's
            // origin plus the same formula.
            EXPECT_EQ(XY(Screen(*tile)), XY(Kestrix::Vector2(kBoardX, kBoardY) + BoardPosition(tile->px, tile->py, tile->layer)));
        }
    }
    EXPECT_EQ(TileAt(*game, 1, 16, 4).blockIndex, 1);
}

TEST_F(MahjongGameplayTest, SelectionMovesStaysAndClearsAndAPairFliesToTheRow) {
    auto game = board.Open(MahjongTests::PlainBoard());
    board.Frame(*game);
    // Both tiles are free but differ in face, so clicking one after the other moves the selection
    // and removes nothing.
    Tile& zero = TileAt(*game, 0, 0, 0);
    Tile& three = TileAt(*game, 0, 14, 0);
    board.Click(*game, zero);
    EXPECT_EQ(game->GetSelectedTile(), &zero);
    board.Click(*game, three);
    EXPECT_EQ(game->GetSelectedTile(), &three) << "a tile of another face moves the selection";
    EXPECT_TRUE(three.IsSelectionVisible());
    board.Click(*game, three);
    EXPECT_EQ(game->GetSelectedTile(), &three) << "the selected tile again keeps it";
    // A blocked tile is not usable: clicking it clears like empty space.
    board.Click(*game, TileAt(*game, 0, 2, 0));
    EXPECT_EQ(game->GetSelectedTile(), nullptr);
    board.Click(*game, three);
    board.ClickAt(*game, 10.0f, 700.0f);
    EXPECT_EQ(game->GetSelectedTile(), nullptr) << "empty space clears it";
    EXPECT_FALSE(three.IsSelectionVisible());

    // The two free 16s of layer 1 make a pair; it flies for one second.
    Tile& first = TileAt(*game, 1, 5, 2);
    Tile& second = TileAt(*game, 1, 5, 4);
    board.Click(*game, first);
    board.Click(*game, second);
    EXPECT_EQ(game->GetPlayState(), PairFlying);
    EXPECT_EQ(game->GetRemovedCount(), 2);
    // Layer 1 held eight tiles. The pair leaves it at the click, not at the landing, so the board
    // is already without it while it flies.
    EXPECT_EQ(game->GetLayers()[1]->tiles.size(), 6u);
    ASSERT_EQ(game->GetWaitingRow().size(), 2u);
    // The tile object itself moves into the row, so the references first and second stay usable
    // until the row is emptied.
    EXPECT_EQ(game->GetWaitingRow()[0].get(), &first);
    board.Frame(*game, 0.5f);
    const Kestrix::Vector2 start = BoardPosition(5, 2, 1);
    // The flight is a straight line at even speed: after 0.5 s of 1 s the tile is half way from
    // its board place to slot 0 at x 262.
    EXPECT_EQ(XY(first.GetPosition()), XY(start + (Kestrix::Vector2(262.0f, -100.0f) - start) * 0.5f));
    // While flying, the tile swaps its board depth for a fixed one.
    EXPECT_EQ(first.GetBase()->GetControl()->GetDepth(), 3000);
    EXPECT_TRUE(game->GetBurst(0)->GetControl()->visible);
    // Each burst travels with its own tile, at a fixed offset from the tile's present position.
    EXPECT_EQ(XY(game->GetBurst(1)->GetPosition()), XY(second.GetPosition() - Kestrix::Vector2(95.0f, 80.0f)));
    // 0.5 + 0.4 = 0.9 s is still short of the second; the next 0.1 s completes it. The two frames
    // pin the duration from both sides.
    board.Frame(*game, 0.4f);
    EXPECT_EQ(game->GetPlayState(), PairFlying);
    board.Frame(*game, 0.1f);
    EXPECT_EQ(game->GetPlayState(), Playing) << "one pair makes no item";
    EXPECT_EQ(XY(first.GetPosition()), XY(Kestrix::Vector2(262.0f, -100.0f)));
    // Slots are 70 apart: 262, 332, 402 and 472 for the four tiles of a two-pair item.
    EXPECT_EQ(XY(second.GetPosition()), XY(Kestrix::Vector2(332.0f, -100.0f)));
    EXPECT_FALSE(game->GetBurst(0)->GetControl()->visible);
    EXPECT_FALSE(game->HasFoundItem());

    // The second pair lands in slots 2 and 3 and makes an item ready.
    board.Click(*game, TileAt(*game, 1, 11, 2));
    board.Click(*game, TileAt(*game, 1, 11, 4));
    Fly(*game);
    EXPECT_EQ(game->GetPlayState(), ObjectReady);
    EXPECT_TRUE(game->HasFoundItem());
    EXPECT_EQ(XY(game->GetWaitingRow()[2]->GetPosition()), XY(Kestrix::Vector2(402.0f, -100.0f)));
    EXPECT_EQ(XY(game->GetWaitingRow()[3]->GetPosition()), XY(Kestrix::Vector2(472.0f, -100.0f)));
    // ObjectReady does not run out by itself; a further frame leaves it as it is until
    // FlyFoundItemTo is called.
    board.Frame(*game);
    EXPECT_EQ(game->GetPlayState(), ObjectReady) << "the level collects the item";

    // The row flies to the given screen point and is gone after a second.
    game->FlyFoundItemTo(600.0f, 50.0f);
    EXPECT_EQ(game->GetPlayState(), ObjectFlying);
    board.Frame(*game, 0.5f);
    // Tile 1 starts from slot 1, 262 + 70 = 332. The target is given in screen coordinates, so the
    // board's origin is taken off before comparing with board-relative positions.
    const Kestrix::Vector2 row(262.0f + 70.0f, -100.0f);
    const Kestrix::Vector2 target(600.0f - kBoardX, 50.0f - kBoardY);
    EXPECT_EQ(XY(game->GetWaitingRow()[1]->GetPosition()), XY(row + (target - row) * 0.5f));
    // The row fades as it flies: half the time gone leaves half the alpha.
    EXPECT_FLOAT_EQ(game->GetWaitingRow()[1]->GetBase()->GetControl()->ownAlpha, 0.5f);
    board.Frame(*game, 0.5f);
    EXPECT_EQ(game->GetPlayState(), Playing);
    EXPECT_TRUE(game->GetWaitingRow().empty());
    EXPECT_FALSE(game->IsThreePairMode());
}

TEST_F(MahjongGameplayTest, InThreePairModeThreePairsMakeAnItemAndTheLastPairFinishesOnlyBackInPlay) {
    auto game = board.Open(MahjongTests::PlainBoard());
    // Twenty pairs, one item to find: seventeen pairs go, three stay, and
    // the one item takes all three.
    game->SetItemCount(1);
    // Fitting happens inside SetItemCount: 20 pairs less the three for the single item makes 17
    // pairs, or 34 tiles, gone before any frame runs.
    EXPECT_TRUE(game->IsThreePairMode());
    EXPECT_EQ(TilesOnBoard(*game), 6u);
    EXPECT_EQ(game->GetRemovedCount(), 34);
    board.Frame(*game, 2.0f);
    for (int pair = 0; pair < 3; ++pair) {
        // Checked at the top of each round, this also proves that the first and second pair landed
        // without making an item.
        ASSERT_EQ(game->GetPlayState(), Playing) << pair;
        PlayHintedPair(*game);
        board.Frame(*game, 0.5f);
        // Six slots start at 192 instead of 262, so the longer row keeps the same middle: (192 +
        // 542) / 2 = (262 + 472) / 2 = 367.
        const float x0 = 192.0f + 140.0f * static_cast<float>(pair);
        EXPECT_FALSE(game->GetWaitingRow().empty());
        // Two frames of 0.25 s complete the half second already flown.
        Fly(*game, 2);
        EXPECT_EQ(XY(game->GetWaitingRow()[2 * pair]->GetPosition()), XY(Kestrix::Vector2(x0, -100.0f)));
        EXPECT_EQ(XY(game->GetWaitingRow()[2 * pair + 1]->GetPosition()), XY(Kestrix::Vector2(x0 + 70.0f, -100.0f)));
    }
    EXPECT_EQ(game->GetPlayState(), ObjectReady);
    EXPECT_EQ(TilesOnBoard(*game), 0u);
    board.Frame(*game);
    // An empty board is not enough to finish: the state is ObjectReady here, and the end is
    // recognised only in Playing.
    EXPECT_FALSE(game->IsFinished()) << "the board is empty but the item has not flown";
    game->FlyFoundItemTo(10.0f, 10.0f);
    Fly(*game);
    // The frame that lands the item only switches to Playing. The check for the end comes with the
    // next frame, so IsFinished is still false here.
    EXPECT_EQ(game->GetPlayState(), Playing);
    EXPECT_FALSE(game->IsFinished());
    board.Frame(*game);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(game->IsBoardCleared());
}

TEST_F(MahjongGameplayTest, ExtrasPairsFadeInSlotsTwoAndThreeAndNeverMakeAnItem) {
    // Opening with a name makes it an extras board, and that name becomes the layout's file name.
    // The tiles stand four columns apart, so none blocks another and both pairs are free from the
    // start.
    auto game = board.Open({{{0, 0, 7}, {4, 0, 7}, {8, 0, 9}, {12, 0, 9}}}, "t");
    EXPECT_TRUE(game->IsExtrasMode());
    EXPECT_EQ(game->GetLayoutFileName(), "extras\\t.xml");
    board.Frame(*game);
    for (int pair = 0; pair < 2; ++pair) {
        PlayHintedPair(*game);
        // The row is emptied after each extras pair, so entries 0 and 1 are the new pair in both
        // rounds. These pointers must not be used once the flight has ended.
        Tile* first = game->GetWaitingRow()[0].get();
        Tile* second = game->GetWaitingRow()[1].get();
        const Kestrix::Vector2 start = BoardPosition(first->px, first->py, 0);
        board.Frame(*game, 0.25f);
        // Index 0 in the row still flies to x 402, the place of slot 2, and the pair fades on the
        // way: 0.25 s leaves alpha 0.75.
        EXPECT_EQ(XY(first->GetPosition()), XY(start + (Kestrix::Vector2(402.0f, -100.0f) - start) * 0.25f));
        EXPECT_FLOAT_EQ(second->GetBase()->GetControl()->ownAlpha, 0.75f);
        Fly(*game, 3);
        EXPECT_EQ(game->GetPlayState(), Playing);
        EXPECT_TRUE(game->GetWaitingRow().empty());
    }
    board.Frame(*game);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(game->IsBoardCleared());
}

TEST_F(MahjongGameplayTest, ABoardWithoutAFreePairIsReDealtAtOnce) {
    // The free tiles are a 3 and a 4; the pairs hide behind each other.
    const Board board_ = {{{0, 0, 3}, {2, 0, 4}, {4, 0, 3}, {6, 0, 4}}};
    auto game = board.Open(board_);
    // Taken before the first frame, because that frame already re-deals.
    const std::multiset<int> faces = Faces(*game);
    board.Frame(*game);
    EXPECT_EQ(game->GetPlayState(), Reshuffling);
    EXPECT_GE(game->GetLastDeal().attempts, 1);
    EXPECT_EQ(Faces(*game), faces);
    std::vector<QuestEngine::AlternativeHintTarget> hints;
    game->GetHintTargets(hints);
    // Two targets mean the new deal offers at least one free pair.
    EXPECT_EQ(hints.size(), 2u);
    // The tiles glide to their new places within a second.
    board.Frame(*game, 0.5f);
    board.Frame(*game, 0.5f);
    EXPECT_EQ(game->GetPlayState(), Playing);
    for (const auto& tile : game->GetLayers()[0]->tiles)
        EXPECT_EQ(XY(tile->GetPosition()), XY(BoardPosition(tile->px, tile->py, 0)));

    // Fitting the board to the items re-deals before removing anything.
    auto fitted = board.Open(board_);
    // No frame has run on this board, so the deal comes from SetItemCount itself. With no items to
    // find, all four tiles then go.
    fitted->SetItemCount(0);
    EXPECT_GE(fitted->GetLastDeal().attempts, 1);
    EXPECT_EQ(TilesOnBoard(*fitted), 0u);
}

TEST_F(MahjongGameplayTest, ABoardNoDealCanClearEndsTheGameWithinTheCap) {
    // The last pair stacked: never two free tiles at once.
    auto game = board.Open({{{0, 0, 4}}, {{0, 0, 4}}});
    board.Frame(*game);
    EXPECT_TRUE(game->HasDealFailed());
    // Exactly the cap: the search uses up its attempts and then gives up instead of looping on.
    EXPECT_EQ(game->GetLastDeal().attempts, kMaxDealAttempts);
    // A failed deal finishes the game without clearing the board, so the two queries must be told
    // apart. The tiles stay where they were.
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(game->IsBoardCleared()) << "the extras do not count it";
    EXPECT_EQ(game->GetPlayState(), Playing);
    EXPECT_EQ(TilesOnBoard(*game), 2u);
    EXPECT_TRUE(board.world.Logged(Kestrix::MessageError, L"no deal within 1000 attempts clears the board"));
    // Fitting it to the items ends too.
    auto fitted = board.Open({{{0, 0, 4}}, {{0, 0, 4}}});
    fitted->SetItemCount(0);
    EXPECT_TRUE(fitted->HasDealFailed());
    EXPECT_EQ(TilesOnBoard(*fitted), 2u);
}

TEST_F(MahjongGameplayTest, HintsNameTwoFreeTilesOfOneFace) {
    auto game = board.Open(MahjongTests::PlainBoard());
    std::set<int> seenFaces;
    // One draw can show only one of the two free pairs. Twenty draws from the fixed seed collect
    // the faces offered.
    for (int i = 0; i < 20; ++i) {
        std::vector<QuestEngine::AlternativeHintTarget> hints;
        game->GetHintTargets(hints);
        ASSERT_EQ(hints.size(), 2u);
        // Matches each target back to a tile by its exact screen position; a target that fits no
        // tile leaves null and stops the test before it is dereferenced.
        const Tile* tiles[2] = {nullptr, nullptr};
        for (size_t h = 0; h < 2; ++h) {
            EXPECT_EQ(hints[h].width, 64.0f);
            EXPECT_EQ(hints[h].height, 80.0f);
            for (const auto& layer : game->GetLayers())
                for (const auto& tile : layer->tiles)
                    if (XY(Screen(*tile)) == std::make_pair(hints[h].x, hints[h].y)) tiles[h] = tile.get();
            ASSERT_NE(tiles[h], nullptr);
            EXPECT_TRUE(tiles[h]->IsFree());
        }
        // Without this check, naming the same tile twice would pass the comparison of faces.
        EXPECT_NE(tiles[0], tiles[1]);
        EXPECT_EQ(tiles[0]->type, tiles[1]->type);
        seenFaces.insert(tiles[0]->type);
    }
    // Faces 16 and 19 are the free pairs; the draw picks both over time.
    EXPECT_EQ(seenFaces, (std::set<int>{16, 19}));
}

TEST_F(MahjongGameplayTest, TheShuffleButtonReDealsAndTheCloseButtonOrTheFoxEndTheGame) {
    auto game = board.Open(MahjongTests::PlainBoard());
    board.Frame(*game);
    const std::multiset<int> faces = Faces(*game);
    // A button counts as pushed when the press is let go over it.
    auto push = [&](float x, float y) {
        board.world.Cursor(x, y, true, true);
        board.world.BeginFrame(0.0f);
        game->Refresh(false, QuestTests::ThisFrame());
        board.world.Cursor(x, y, false, false);
        board.world.BeginFrame(0.0f);
        game->Refresh(false, QuestTests::ThisFrame());
    };
    push(1005.0f, 705.0f);
    EXPECT_EQ(game->GetPlayState(), Reshuffling);
    EXPECT_GE(game->GetLastDeal().attempts, 1);
    EXPECT_EQ(Faces(*game), faces);
    EXPECT_FALSE(game->IsFinished());
    // The state is still Reshuffling here, which shows that the close button also works during the
    // glide.
    push(1005.0f, 745.0f);
    EXPECT_TRUE(game->IsCloseRequested());
    EXPECT_FALSE(game->IsBoardCleared());

    auto other = board.Open(MahjongTests::PlainBoard());
    board.Frame(*other);
    board.ClickAt(*other, 990.0f, 20.0f);
    EXPECT_TRUE(other->IsFinished()) << "a click on the fox closes the board";
}

TEST_F(MahjongGameplayTest, TheItemCountDecidesThePairsRemovedAndThePairsPerItem) {
    const struct {
        int32_t items;
        int32_t removed;
        bool threePairs;
    } cases[] = {
        {15, 54, false},  // f = 72 - 3 x 14 - 3 = 27 below e = 28: 27 pairs go
        {5, 114, true},   // f = 57: three pairs an item, 57 pairs go
        {40, 0, false},   // more pairs wanted than the board has: nothing goes
        {0, 144, true},   // nothing to find: the board is cleared
        {-3, 144, true},  // below zero counts as nothing
    };
    for (const auto& c : cases) {
        auto game = board.Open(MahjongTests::LargeBoard());
        ASSERT_EQ(game->GetPairCount(), 72);
        // The log is shared by the boards of this loop; without clearing it, a warning from an
        // earlier case would count for the next.
        board.world.ClearLog();
        game->SetItemCount(c.items);
        EXPECT_EQ(game->GetRemovedCount(), c.removed) << c.items;
        EXPECT_EQ(static_cast<int32_t>(TilesOnBoard(*game)), 144 - c.removed) << c.items;
        EXPECT_EQ(game->IsThreePairMode(), c.threePairs) << c.items;
        // The warning containing "magic" must come with three-pair mode and stay away without it.
        EXPECT_EQ(board.world.Logged(Kestrix::MessageWarning, L"magic"), c.threePairs) << c.items;
        std::map<int, int> faces;
        for (int face : Faces(*game)) ++faces[face];
        // Tiles go in pairs of one face, so an even number of each face must remain; an odd count
        // would leave a tile that can never be matched.
        for (const auto& [face, count] : faces) EXPECT_EQ(count % 2, 0) << c.items << " face " << face;
    }
}

TEST_F(MahjongGameplayTest, WaitingTilesGoWhenThePairsToRemoveCoverThem) {
    const struct {
        int32_t items;
        size_t waiting;
        int32_t removed;
    } cases[] = {
        // g = 1 + 71 + 27 - 72 = 27 covers the waiting pair: it goes, 26 more.
        {15, 0, 52},
        // g = 1 + 71 - 23 - 72 is below zero: the pair stays, nothing goes.
        {40, 2, 0},
    };
    for (const auto& c : cases) {
        auto game = board.Open(MahjongTests::LargeBoard());
        // The kept board: one pair of face 0 waits in the row.
        MahjongState state;
        // The saved state serves as a template: it is decoded, edited, stored again and loaded,
        // which gives a waiting pair without playing one.
        game->SaveState(state);
        BoardRecord kept = MahjongTests::KeptBoard(state);
        int taken = 0;
        // Takes exactly two tiles of face 0, to match the two zeros put in the row below;
        // otherwise that face would be odd over board and row. erase returns the next element, so
        // the iterator advances only when nothing is erased.
        for (auto it = kept.tiles.begin(); it != kept.tiles.end() && taken < 2;) {
            if (it->type == 0) {
                it = kept.tiles.erase(it);
                ++taken;
            } else {
                ++it;
            }
        }
        kept.waitingTypes = {0, 0};
        MahjongTests::Keep(state, kept);
        game->LoadState(state);
        // 144 - 2: the tile count leaves out the row, and this confirms that the edited board was
        // loaded before it is fitted.
        ASSERT_EQ(game->GetTileCount(), 142);
        game->SetItemCount(c.items);
        EXPECT_EQ(game->GetWaitingRow().size(), c.waiting) << c.items;
        // Only tiles taken from the board count: 26 pairs give 52, and the waiting pair that went
        // with them is not included.
        EXPECT_EQ(game->GetRemovedCount(), c.removed) << c.items;
        EXPECT_EQ(static_cast<int32_t>(TilesOnBoard(*game)), 142 - c.removed) << c.items;
    }
}

}  // namespace
}  // namespace Mahjong
}  // namespace TheGame
