// The whole sample game played headless over the data with its real
// puzzles, each solved by pointer input alone through the solver of its
// type, along the same walk-through as the stub run.

#include "PlaythroughScripts.h"

#include <gtest/gtest.h>

using namespace PlaythroughTests;

class Playthrough : public PlaythroughFixture {
protected:
    Playthrough() : PlaythroughFixture(KX_SAMPLE_DATA_ROOT) {}
};

// Both chapters from the logos to the credits, with a save, quit and
// restart in each, every puzzle played for real.
TEST_F(Playthrough, BothChaptersWithEveryPuzzleSolved) {
    EXPECT_EQ(Run(PorchRun(), "porch"), "");
    EXPECT_EQ(Run(MainChapterRun(), "main chapter"), "");
    EXPECT_EQ(Run(GlasshouseRun(), "glasshouse"), "");
    EXPECT_EQ(Run(BonusRun(), "bonus chapter"), "");
    EXPECT_EQ(complaints, "");
}
