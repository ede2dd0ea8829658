// The whole sample game played headless over the data with its real
// puzzles, each solved by pointer input alone through the solver of its
// type, along the same walk-through as the stub run, with the screen
// checked after every step as a player would look at it; and a game that
// skips a puzzle of each way a skip is shown. They play in a 512 x 384
// window, a quarter of the pixels of the game's own 1024 x 768 for the
// software renderer to fill: the game runs the same, a click lands on
// every second game pixel, and the screen check works in game pixels. The
// walk-through plays in the coarser window of kCoarseWidth under the
// address checker.
// KX_PLAYTHROUGH_SCREENS names a folder that takes every step's screen and
// the photographs of the screens between them, played full size for the eye
// (tools/screenshots).

#include "PlaythroughScripts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace PlaythroughTests;

namespace {
// The porch's puzzles the skipping game solves.
const std::vector<std::string> kPorchSolved = {"mailbox_latch", "moon_dial"};

bool ScreensKept() {
    const char* folder = std::getenv("KX_PLAYTHROUGH_SCREENS");
    return folder && *folder;
}
}  // namespace

// A playthrough whose screen is checked after every step.
class WatchedPlaythrough : public PlaythroughFixture {
protected:
    WatchedPlaythrough(uint32_t width, uint32_t height)
        : PlaythroughFixture(KX_SAMPLE_DATA_ROOT, ScreensKept() ? 1024 : width, ScreensKept() ? 768 : height) {
        afterStep = std::ref(watch);
        photograph = [this](Player& player, const std::string& name) { watch.Photograph(name, &player); };
        watched = &watch;
    }
    ~WatchedPlaythrough() override {
        if (!watch.knownFaults.empty())
            std::printf("[ playthrough ] known faults, left to the data's texts:\n%s", watch.knownFaults.c_str());
    }
    ScreenWatch watch;
};

class Playthrough : public WatchedPlaythrough {
protected:
    Playthrough() : WatchedPlaythrough(kCoarseWidth, kCoarseHeight) {}
};

// Both chapters from the logos to the credits, with a save, quit and
// restart in each place of the main chapter but the parlour (and one in
// the dome while its camera pans, which goes on where it was) and in the
// bonus chapter, every puzzle played for real and the parlour searched on
// the mahjong board, which earns its achievement. A hint is pressed in each
// place, the diary read in the loft, and every screen of the game the
// screenshot sheet shows is photographed on the way. Played in four parts,
// each going on from the user folder the one before kept: the first start
// on the porch and the parlour; the loft up to the dome; the dome to the
// chapter's credits and the bonus chapter's glasshouse and pond up to the
// stepping stones; the bonus chapter to its credits.
TEST_F(Playthrough, BothChaptersPart1ThePorchAndTheParlour) {
    PlayPart("", {{PorchRun(), "porch"}, {ParlourRun(true), "parlour"}});
}

TEST_F(Playthrough, BothChaptersPart2TheLoft) {
    PlayPart("Playthrough.BothChaptersPart1ThePorchAndTheParlour", {{LoftRun(), "loft"}});
}

TEST_F(Playthrough, BothChaptersPart3TheDomeAndTheGlasshouse) {
    PlayPart("Playthrough.BothChaptersPart2TheLoft", {{DomeRun(), "dome"}, {GlasshouseRun(), "glasshouse"}});
}

TEST_F(Playthrough, BothChaptersPart4TheBonusChapter) {
    PlayPart("Playthrough.BothChaptersPart3TheDomeAndTheGlasshouse", {{BonusRun(), "bonus chapter"}});
    // The screenshot sheet's screens of the game, each photographed in one
    // of the parts.
    EXPECT_EQ(Unphotographed(watch.photographs, GameSheet()), "");
}

class PlaythroughSkips : public WatchedPlaythrough {
protected:
    PlaythroughSkips() : WatchedPlaythrough(512, 384) {}
};

// A fresh game skips a puzzle of each kind of skip: the lamp case's moves
// replayed, the mosaic's pieces faded out, the sky chart coloured at once,
// the torn chart's pieces flown home. Each ends as skipped with its
// close-up closed and no completion mark, and the achievement for puzzles
// solved without a skip counts only those solved, also after a save, quit
// and restart between the porch and the loft, where the second part goes on.
TEST_F(PlaythroughSkips, ASkipOfEachKindPart1OnThePorch) {
    Script porch = Append(FirstStart(), PorchOpening());
    porch = Append(porch, {UseItem("oil_can", "hinge"), SolvePuzzle("moon_dial"),
                           OpenCloseUp("open_lamp", "jx_porch_sub_lamp"), SkipPuzzle("lamp_case"),
                           OpenCloseUp("open_mosaic", "jx_porch_sub_mosaic"), SkipPuzzle("porch_mosaic"),
                           ExpectVariable("_complete_mini_game-lamp_case", ""),
                           ExpectVariable("_complete_mini_game-porch_mosaic", ""),
                           ExpectAchievement("achievment_05", kPorchSolved), LeaveToMenu(), QuitProgram()});
    PlayPart("", {{porch, "skips on the porch"}});
}

TEST_F(PlaythroughSkips, ASkipOfEachKindPart2InTheLoft) {
    Script loft = {PlayLogos(), StartChapter("button_continue", "jx_porch"), ExpectAchievement("achievment_05", kPorchSolved),
                   WalkTo("door_to_parlour", "jx_parlour")};
    loft = Append(loft, Parlour());
    loft = Append(loft, {Settle(), TakeItem("lock_part_a", "lock_part_a")});
    loft = Append(loft, Puzzle("open_drawer", "jx_loft_sub_drawer", "ring_drawer"));
    loft = Append(loft, Puzzle("open_fusebox", "jx_loft_sub_fusebox", "fuse_lamps"));
    loft = Append(loft, {OpenCloseUp("open_chart", "jx_loft_sub_chart"), SkipPuzzle("sky_regions")});
    loft = Append(loft, Puzzle("open_floor", "jx_loft_sub_floor", "chalk_stars"));
    loft = Append(loft, {OpenCloseUp("open_desk", "jx_loft_sub_desk"),
                         UseItem("chart_pieces", "open_desk_chart"), SkipPuzzle("torn_chart"),
                         ExpectVariable("_complete_mini_game-sky_regions", ""),
                         ExpectVariable("_complete_mini_game-torn_chart", ""),
                         ExpectAchievement("achievment_05", {"mailbox_latch", "moon_dial", "ring_drawer", "fuse_lamps",
                                                             "chalk_stars"}),
                         LeaveToMenu(), QuitProgram()});
    PlayPart("PlaythroughSkips.ASkipOfEachKindPart1OnThePorch", {{loft, "skips in the loft"}});
}
