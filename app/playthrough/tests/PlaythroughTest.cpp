// The whole sample game played headless as a player plays it, over the data
// whose puzzles are all script stubs: from the logos and the welcome window
// through both chapters along the walk-through to the credits, with a save,
// quit and restart in each chapter, and a second game that skips a puzzle.

#include "PlaythroughScripts.h"

#include <gtest/gtest.h>

using namespace PlaythroughTests;

class StubPlaythrough : public PlaythroughFixture {
protected:
    StubPlaythrough() : PlaythroughFixture(KX_SAMPLE_STUB_ROOT) {}
};

// A first start plays the porch's opening up to the door's close-up, goes
// back to the menu and quits; the next start continues there, the close-up
// open and the bar as it was, and plays the main chapter along the
// walk-through to the dome, where it leaves and quits while the camera pans;
// the next start goes on with the pan where it was, and plays the chapter
// to its congratulation, the credits and the main menu. The
// menu's bonus button then starts the bonus chapter at its start place; its
// glasshouse is played up to the stepping stones' close-up, left and quit,
// and the next start continues there to the bloom, the congratulation and
// the credits.
TEST_F(StubPlaythrough, BothChaptersAlongTheWalkThroughWithASaveAndRestartInEach) {
    EXPECT_EQ(Run(PorchRun(), "porch"), "");
    EXPECT_EQ(Run(MainChapterRun(), "main chapter"), "");
    EXPECT_EQ(Run(DomeRun(), "dome"), "");
    EXPECT_EQ(Run(GlasshouseRun(), "glasshouse"), "");
    EXPECT_EQ(Run(BonusRun(), "bonus chapter"), "");
    EXPECT_EQ(complaints, "");
}

// A fresh game goes straight to the mosaic and skips it with the HUD's
// button: the puzzle ends as skipped, its close-up closes, and it leaves no
// unskipped-finish mark, so it counts nothing towards the no-skip
// achievement.
TEST_F(StubPlaythrough, TheMosaicSkippedInAFreshGame) {
    EXPECT_EQ(Run(Append(FirstStart(),
                         {Settle(), OpenCloseUp("open_mosaic", "jx_porch_sub_mosaic"), SkipPuzzle("porch_mosaic"),
                          ExpectVariable("_complete_mini_game-porch_mosaic", ""),
                          ExpectVariable("porch_mosaic_unskipped_counted", ""), LeaveToMenu(), QuitProgram()}),
                  "skip"),
              "");
    EXPECT_EQ(complaints, "");
}
