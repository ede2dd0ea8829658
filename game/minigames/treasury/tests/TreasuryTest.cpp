// The treasury played frame by frame on its scene: the crossing rule, the
// drag with its clamp and push-away, the settle before the win, the glide of
// a skip and the drag sound.

#include "game/minigames/treasury/tests/TreasuryWorld.h"

#include <gtest/gtest.h>

namespace TreasuryTesting {

// Check the crossing rule on bare segments, then play whole games through the fixture. A played
// test places the cursor, runs a frame and reads the caps, chains, state or sound afterwards,
// since the game acts on the cursor only in its frame. A press is flagged in the one frame where
// the button goes down, and later frames just hold it. Times are counted in frames of an eighth of
// a second, so the frame counts in the loops are the durations under test.
TEST(TreasuryCrossesTest, ChainsCrossUnlessTheyShareACap) {
    // Each chain is given as its two cap numbers and its two ends. Touching counts as crossing:
    // (5, 0) lies on the segment from (0, 0) to (10, 0). A shared cap number overrules the
    // geometry, even for chains lying over each other. The upright pair has equal x throughout, so
    // only y, 10 against 12, tells them apart.
    const struct {
        const char* label;
        ChainEnds p, q;
        bool crosses;
    } cases[] = {
        {"crossing", {0, 1, {0, 0}, {10, 10}}, {2, 3, {0, 10}, {10, 0}}, true},
        {"apart", {0, 1, {0, 0}, {10, 0}}, {2, 3, {0, 5}, {4, 9}}, false},
        {"parallel", {0, 1, {0, 0}, {10, 0}}, {2, 3, {0, 5}, {10, 5}}, false},
        {"touching at an end", {0, 1, {0, 0}, {10, 0}}, {2, 3, {5, 0}, {5, 8}}, true},
        {"end on end", {0, 1, {0, 0}, {10, 0}}, {2, 3, {10, 0}, {20, 7}}, true},
        {"overlapping on one line", {0, 1, {0, 0}, {10, 0}}, {2, 3, {5, 0}, {15, 0}}, true},
        {"apart on one line", {0, 1, {0, 0}, {10, 0}}, {2, 3, {11, 0}, {15, 0}}, false},
        {"apart on one upright line", {0, 1, {0, 0}, {0, 10}}, {2, 3, {0, 12}, {0, 20}}, false},
        {"a shared cap, lying over each other", {0, 1, {0, 0}, {10, 0}}, {1, 2, {10, 0}, {0, 0}}, false},
        {"a shared cap, crossing elsewhere", {0, 1, {0, 0}, {10, 10}}, {3, 0, {0, 10}, {10, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ChainsCross(c.p, c.q), c.crosses);
        // Asked both ways round, as the answer must not depend on the order of the chains.
        EXPECT_EQ(ChainsCross(c.q, c.p), c.crosses);
    }
}

TEST_F(TreasuryTest, TheBoardStartsFromTheConfigWithTheCrossingChainsGlowing) {
    auto game = NewGame();
    ExpectPositions(*game, kStart);
    EXPECT_TRUE(game->HasOwnCursor());
    ASSERT_EQ(game->GetChains().size(), kLinks.size());
    Frame(*game);
    for (size_t i = 0; i < kLinks.size(); ++i) {
        SCOPED_TRACE(i);
        // The first two links, 0-2 and 1-3, are the diagonals of the square formed by caps 0 to 3;
        // the other three cross nothing.
        const bool crossing = i < 2;
        EXPECT_EQ(game->GetChains()[i]->IsCrossing(), crossing);
        // Each chain has two strips, of which one shows at a time. The alphas must be exactly 0 or
        // 1 after a single frame, so this is a switch and not a fade.
        EXPECT_FLOAT_EQ(game->GetChains()[i]->GetStrip()->GetControl()->ownAlpha, crossing ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(game->GetChains()[i]->GetGlowStrip()->GetControl()->ownAlpha, crossing ? 1.0f : 0.0f);
    }
    // The strip of chain 0-1 lies along the segment between the caps' centres, 16 thick.
    const Kestrix::GUIWindow* strip = game->GetChains()[2]->GetStrip()->GetControl();
    ASSERT_TRUE(strip->customTransform);
    // The strip's matrix maps the unit square onto the screen. Cap 0's centre is at 100 + 50 + 16
    // = 166 and 50 + 50 + 16 = 116, cap 1's at (366, 116), and half the thickness to either side
    // gives y from 108 to 124.
    const Kestrix::Vector3 a = Kestrix::Matrix4::TransformPoint(strip->customMatrix, Kestrix::Vector3(0, 0, 0));
    const Kestrix::Vector3 b = Kestrix::Matrix4::TransformPoint(strip->customMatrix, Kestrix::Vector3(1, 1, 0));
    EXPECT_NEAR(a.x, 166.0f, 1e-3f);
    EXPECT_NEAR(a.y, 108.0f, 1e-3f);
    EXPECT_NEAR(b.x, 366.0f, 1e-3f);
    EXPECT_NEAR(b.y, 124.0f, 1e-3f);
    // The cursor is the game's except over the go-back zone.
    Cursor(Vector2(910, 710), false);
    Frame(*game);
    EXPECT_FALSE(game->HasOwnCursor());
}

TEST_F(TreasuryTest, TheDragIsClampedToTheBoardAndPushedOffOtherCaps) {
    // A cap's corner follows 16 below the cursor on both axes: (200, 516) gives (184, 500). The
    // two outside cases fix the range of the corner, x from 14 to 346 and y from 14 to 510. Caps
    // are kept 49 apart: (266, 306) asks for (250, 290), only 40 from cap 2 at (250, 250), and
    // ends at y = 299. Exactly on cap 0 there is no direction to push in, and x is taken.
    const struct {
        const char* label;
        Vector2 cursorOnBoard;  // where the cursor goes, from the board's corner
        Vector2 expected;       // where cap 4 ends
    } cases[] = {
        {"free", {200, 516}, {184, 500}},
        {"off the left bottom", {-300, -90}, {14, 14}},
        {"off the right top", {900, 900}, {346, 510}},
        {"onto cap 0 exactly", {66, 66}, {99, 50}},
        {"just short of cap 2", {266, 306}, {250, 299}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto game = NewGame();
        // The world is shared by the cases and the last one left the button down, so the new game
        // first gets a frame with it up.
        Cursor(Vector2(0, 0), false);
        Frame(*game);
        Cursor(OnBoard(CentreOf(kStart[4])), true, true);
        Frame(*game);
        Cursor(OnBoard(c.cursorOnBoard), true);
        Frame(*game);
        EXPECT_NEAR(game->GetCaps()[4]->position.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(game->GetCaps()[4]->position.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(game->GetCaps()[4]->sprite->GetPosition().x, c.expected.x, 1e-3f);
        EXPECT_FALSE(game->IsCloseAllowed());
    }
}

TEST_F(TreasuryTest, ACrowdedSpotResolvesInSixPushesAtMost) {
    auto game = NewGame();
    // Caps 0 and 1 sixty apart: a cap dropped between them bounces from one
    // to the other, 49 from each in turn.
    Restore(*game, {{0, 0}, {60, 0}, {300, 300}, {300, 400}, {300, 500}});
    // From x = 30 cap 0 pushes to 49, cap 1 back to 60 - 49 = 11, and so on; the sixth push ends
    // on 11, only 11 from cap 0. PushAway does not clamp to the board, which is why y = -49 is a
    // valid result here.
    const struct {
        Vector2 target;
        Vector2 expected;
    } cases[] = {
        {{30, 0}, {11, 0}},      // six pushes, still crowded
        {{0, 0}, {11, 0}},       // right on cap 0: pushed along x
        {{0, 100}, {0, 100}},    // free
        {{60, -40}, {60, -49}},  // one push off cap 1
    };
    for (const auto& c : cases) {
        const Vector2 at = game->PushAway(4, c.target);
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f) << c.target.x << " " << c.target.y;
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f) << c.target.x << " " << c.target.y;
    }
}

TEST_F(TreasuryTest, ADropOnAnUntangledBoardWinsAfterTheSettleAndTheGlow) {
    auto game = NewGame();
    // Untangled from the start, yet no win until a cap is dropped.
    Restore(*game, kFinal);
    for (int frame = 0; frame < 5; ++frame) Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Waiting);
    // The drop is 20 off cap 4's solution place: being untangled is what wins, not matching the
    // solution.
    Drag(*game, 4, Vector2(150, 420));
    EXPECT_EQ(game->GetState(), Gameplay::Settling);
    // The drop's own frame leaves the game settling; the third frame after it decides.
    Frame(*game);
    Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Settling);
    Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Won);
    EXPECT_EQ(game->GetCursorName(), "default");
    EXPECT_FALSE(game->IsCompleted());
    for (int frame = 0; frame < 7; ++frame) Frame(*game);
    EXPECT_FALSE(game->IsCompleted());
    // The highlight gains 0.125 a frame, so it stands at 0.875 after seven, and the eighth fills
    // it and completes the game.
    EXPECT_NEAR(game->GetCaps()[2]->highlight->GetControl()->ownAlpha, 7 * kFrame, 1e-4f);
    Frame(*game);
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_FALSE(game->WasSkipped());

    // The solved board takes no more moves, there or reopened from its save.
    Save(*game);
    auto reopened = Restored();
    // Both boards get the same attempt to drag cap 2 away, which would succeed on a board in play.
    for (Gameplay* board : {game.get(), reopened.get()}) {
        const std::vector<Vector2> solved = Positions(*board);
        Frame(*board);
        Cursor(OnBoard(CentreOf(solved[2])), true, true);
        Frame(*board);
        Cursor(OnBoard(CentreOf(Vector2(330, 250))), true);
        Frame(*board);
        Cursor(OnBoard(CentreOf(Vector2(330, 250))), false);
        // Five frames outlast the three of a settle, so a drop wrongly accepted would have had its
        // effect by now.
        for (int frame = 0; frame < 5; ++frame) Frame(*board);
        EXPECT_EQ(board->GetState(), Gameplay::Won);
        ExpectPositions(*board, solved);
        EXPECT_TRUE(board->IsCompleted());
        EXPECT_FALSE(board->WasSkipped());
        for (const auto& chain : board->GetChains()) EXPECT_FALSE(chain->IsCrossing());
    }
}

TEST_F(TreasuryTest, ADropOnATangledBoardGoesBackToWaiting) {
    auto game = NewGame();
    // Moving cap 4 leaves the diagonals 0-2 and 1-3 crossed.
    Drag(*game, 4, Vector2(150, 450));
    for (int frame = 0; frame < 3; ++frame) Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Waiting);
    Frame(*game);
    EXPECT_TRUE(game->IsCloseAllowed());
    EXPECT_FALSE(game->IsCompleted());
}

TEST_F(TreasuryTest, TheDragSoundLoopsWhileACapMovesAndStopsOnReleaseAndOnTheWin) {
    auto game = NewGame();
    Frame(*game);
    Cursor(OnBoard(CentreOf(kStart[3])), true, true);
    Frame(*game);
    // Pressing alone makes no sound; the cap has to move.
    EXPECT_FALSE(Playing(Gameplay::kChainMoveSound));
    Cursor(OnBoard(Vector2(100, 300)), true);
    Frame(*game);
    EXPECT_TRUE(Playing(Gameplay::kChainMoveSound));
    // Held still, it keeps looping; let go, it stops.
    Frame(*game);
    EXPECT_TRUE(Playing(Gameplay::kChainMoveSound));
    Cursor(OnBoard(Vector2(100, 300)), false);
    Frame(*game);
    EXPECT_FALSE(Playing(Gameplay::kChainMoveSound));

    // A skip in the middle of a drag: the win stops it.
    for (int frame = 0; frame < 3; ++frame) Frame(*game);
    // The first drag moved cap 3, so its present position is used, not kStart. The three frames
    // before let the settle after that drop run out.
    Cursor(OnBoard(CentreOf(game->GetCaps()[3]->position)), true, true);
    Frame(*game);
    Cursor(OnBoard(Vector2(150, 330)), true);
    Frame(*game);
    ASSERT_TRUE(Playing(Gameplay::kChainMoveSound));
    game->Complete(true);
    // Four frames are the half second of the glide. The sound is checked one frame after the win
    // is reached.
    for (int frame = 0; frame < 4; ++frame) Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Won);
    Frame(*game);
    EXPECT_FALSE(Playing(Gameplay::kChainMoveSound));
}

TEST_F(TreasuryTest, ASkipGlidesTheCapsToTheSolutionInHalfASecondThenLightsThem) {
    auto game = NewGame();
    Frame(*game);
    game->Complete(true);
    // A skip counts as completed at once, before any cap has moved, whereas a win by hand
    // completes only after the glow.
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_TRUE(game->WasSkipped());
    EXPECT_EQ(game->GetState(), Gameplay::SkipGlide);
    Frame(*game);
    Frame(*game);
    // Half-way: cap 2 between (250, 250) and (50, 250).
    EXPECT_NEAR(game->GetCaps()[2]->position.x, 150.0f, 1e-3f);
    Frame(*game);
    Frame(*game);
    EXPECT_EQ(game->GetState(), Gameplay::Won);
    ExpectPositions(*game, kFinal);
    // The crossing flags are read after one more frame on the final positions.
    Frame(*game);
    for (const auto& chain : game->GetChains()) EXPECT_FALSE(chain->IsCrossing());
}

}  // namespace TreasuryTesting
