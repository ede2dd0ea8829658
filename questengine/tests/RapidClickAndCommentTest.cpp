// Rapid clicks on the test's clock (0.25 s and 0.4 s apart, two in a frame,
// a pause between) and comments drawn from the shared generator seeded 1235.

#include "engine/core/math/Random.h"
#include "guitools/GUITextTool.h"
#include "questengine/DifficultyParametersBase.h"
#include "questengine/objects/CommentManager.h"
#include "questengine/objects/RapidClickManager.h"
#include "questengine/tests/QuestTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QuestEngine;

namespace {

// Fixes the window at 1.2 s and the count at five clicks; the gaps and expected answers in the
// tests below are worked out from these two numbers.
struct GameDifficulty : DifficultyParametersBase {
    float GetRapidClickTime() const override { return 1.2f; }
    int32_t GetRapidClickCount() const override { return 5; }
};

class RapidClickTest : public ::testing::Test {
protected:
    // One frame of `ms`, `clicks` wrong clicks in it, then the update; the
    // answer is whether it detected.
    bool Frame(uint32_t ms, int clicks, bool paused = false) {
        // The clock moves first, so the clicks fall at the end of the frame and all share one
        // time. The update comes last, so it already tests the clicks of its own frame.
        world.engine.AdvanceMs(ms);
        for (int i = 0; i < clicks; ++i) manager.RegisterClick();
        manager.Update(paused);
        return manager.detected;
    }
    // A click after each gap; which frames detected.
    std::vector<bool> Clicks(const std::vector<uint32_t>& gaps) {
        // A gap is the length of the frame that ends in the click, so a first gap of 0 puts the
        // first click at the current time.
        std::vector<bool> detected;
        for (uint32_t gap : gaps) detected.push_back(Frame(gap, 1));
        return detected;
    }

    QuestTests::QuestWorld world;
    GameDifficulty difficulty;
    // Declared after the difficulty, which must exist when this constructor receives it.
    RapidClickManager manager{difficulty};
};

TEST_F(RapidClickTest, FiveClicksWithinTheWindowAreDetected) {
    EXPECT_EQ(manager.GetTimeWindow(), 1.2f);
    EXPECT_EQ(manager.GetClickCount(), 5);
    // The clicks fall at 0, 0.25, 0.5, 0.75 and 1.0 s, so the fifth is 1.0 s after the first,
    // within 1.2 s.
    EXPECT_EQ(Clicks({0, 250, 250, 250, 250}), (std::vector<bool>{false, false, false, false, true}));
    // A tested group gives up its oldest click, which leaves four for the next click to complete.
    EXPECT_EQ(manager.clickTimes.size(), 4u);
    EXPECT_FALSE(Frame(16, 0));  // the flag lasts one update
}

TEST_F(RapidClickTest, FiveClicksSpreadWiderAreNotAndTheNextIsTestedWithTheFourBefore) {
    // At 0.4 s apart any five clicks in a row span 1.6 s, so the sixth click fails like the fifth.
    EXPECT_EQ(Clicks({0, 400, 400, 400, 400, 400}), (std::vector<bool>(6, false)));
    // 0, 1.0, 1.1, 1.2, 1.3 s: 1.3 s from first to fifth; then 1.4 s: the
    // last five span 0.4 s.
    RapidClickManager other(difficulty);
    std::vector<bool> detected;
    for (uint32_t gap : {0u, 1000u, 100u, 100u, 100u, 100u}) {
        world.engine.AdvanceMs(gap);
        other.RegisterClick();
        other.Update(false);
        detected.push_back(other.detected);
    }
    EXPECT_EQ(detected, (std::vector<bool>{false, false, false, false, false, true}));
}

TEST_F(RapidClickTest, TwoClicksInOneFrameDoNotStopDetection) {
    EXPECT_EQ(Clicks({0, 200, 200}), (std::vector<bool>(3, false)));
    // The fourth and fifth click share the time 0.6 s, and the five span 0.6 s.
    EXPECT_TRUE(Frame(200, 2));
    EXPECT_EQ(manager.clickTimes.size(), 4u);
    EXPECT_TRUE(Frame(200, 1));
    // Four held clicks and three new ones make seven at once, more than the count of five, and
    // must still be detected.
    EXPECT_TRUE(Frame(100, 3));
}

TEST_F(RapidClickTest, APausedGameDetectsNothingAndItsTimeDoesNotCount) {
    EXPECT_EQ(Clicks({0, 250, 250}), (std::vector<bool>(3, false)));
    // Registered without an update, so that the first update to see all five clicks is a paused
    // one.
    world.engine.AdvanceMs(250);
    manager.RegisterClick();
    manager.RegisterClick();
    EXPECT_FALSE(Frame(0, 0, true));  // five clicks held, but paused
    // Five seconds of pause, over four times the window; the clicks must neither expire nor be
    // tested meanwhile.
    for (int i = 0; i < 50; ++i) Frame(100, 0, true);
    EXPECT_EQ(manager.clickTimes.size(), 5u);
    // Resumed: the five span 0.75 s of game time.
    EXPECT_TRUE(Frame(100, 0));
    // The first click completes a group with the four left over. After the gap of 5 s the old
    // clicks spoil each group until five new ones stand together, 0.4 s from first to last.
    EXPECT_EQ(Clicks({100, 5000, 100, 100, 100, 100}), (std::vector<bool>{true, false, false, false, false, true}));
}

TEST(CommentTest, CommentsAreDrawnWithTheSharedGeneratorSeeded1235) {
    QuestTests::QuestWorld world;
    world.engine.Write("data/texts/texts.xml",
                       "<?xml version='1.0' encoding='utf-8'?><texts language='english'><gameplay><comments>"
                       "<rapid_clicks><calm t='Calm down'/><easy t='Easy now'/><slow t='Slowly'/></rapid_clicks>"
                       "<item_misuse><key><door t='Not this door'/></key></item_misuse>"
                       "</comments></gameplay></texts>");
    GUITools::GUITextTool texts;
    CommentManager comments(&texts);
    EXPECT_TRUE(comments.HasComment("gameplay/comments/rapid_clicks"));
    EXPECT_TRUE(comments.HasComment("gameplay/comments/item_misuse/key"));
    EXPECT_FALSE(comments.HasComment("gameplay/comments/item_misuse/key/window"));

    Kestrix::SetRandomSeed(1235);
    // The drawn number picks from the texts in this order, which here is both the file's and the
    // alphabetical one.
    const wchar_t* const sorted[] = {L"Calm down", L"Easy now", L"Slowly"};
    uint32_t seed = 1235;
    for (int i = 0; i < 8; ++i) {
        // The expected draw is worked out beside the engine's: step the seed modulo 2^32, then
        // take bits 16 to 30 modulo 3. From 1235 the seed becomes 3069592598, the bits give 14070,
        // and 14070 % 3 = 0 picks "Calm down".
        seed = seed * 1664525u + 1013904223u;
        EXPECT_EQ(comments.GetRandomComment("gameplay/comments/rapid_clicks"), sorted[((seed >> 16) & 0x7FFF) % 3])
            << "draw " << i;
    }
    // Equal seeds after eight comments show that each took exactly one number from the shared
    // generator.
    EXPECT_EQ(Kestrix::GetRandomSeed(), seed);
    EXPECT_EQ(comments.GetRandomComment("gameplay/comments/item_misuse/key"), L"Not this door");
    EXPECT_EQ(QuestTests::AbortText([&] { comments.GetRandomComment("gameplay/comments/none"); }),
              L"Can't find random texts at 'gameplay/comments/none'!");
}

}  // namespace
