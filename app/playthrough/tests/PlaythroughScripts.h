#pragma once
// The sample game's walk-through as step tables, shared by the runs over
// the data whose puzzles are script stubs and over the data with the real
// puzzles: the same places, items and close-ups, each puzzle played by the
// solver of the type the data gives it.

#include "Playthrough.h"

#include "game/shell/GameLoader.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace PlaythroughTests {

Step ExpectInBar(const std::string& item, bool held = true);
Step ExpectVariable(const std::string& name, const std::string& value);
// The level plays `place` with `closeUp` open ("" for none).
Step ExpectCloseUp(const std::string& place, const std::string& closeUp);
// The level's camera part way through the dome's pan, and (resumed) no
// earlier in it than when the last run left the dome; frames until it ends.
Step ExpectCameraPanning(bool resumed);
// While the dome's camera pans, a click on the layer reaches nothing: no
// close-up opens and nothing is said.
Step ClickDuringPan(const std::string& layer);
Step WaitForCameraPanEnd();
// The close-up left open after the puzzle of a close-up opened from it
// shuts by itself, and the card of the puzzle's item follows within a
// second (or has already come and been closed as the puzzle's end settled).
Step ShutsWithCardFollowing(const std::string& closeUp, const std::string& item);
// The layer's window is placed by a model that changes its shape over frames.
Step ExpectMorphing(const std::string& layer);
// The place's layer shows the second look an action gave it: its material
// is the place's picture named, or, with no picture, the layer has faded
// away. Photographed under the name given, if any.
Step ExpectLook(const std::string& layer, const std::string& picture, const std::string& photograph = "");
// A chapter's last look: the place's layer fades in (and, `moving`, moves
// along its way); photographed under the name given.
Step ExpectAppearing(const std::string& layer, bool moving, const std::string& photograph);
// The profile's achievement has exactly these steps, in this order.
Step ExpectAchievement(const std::string& name, const std::vector<std::string>& steps);
// The hint button's answer on the current scene points at the layer.
Step ExpectHint(const std::string& layer);
// The current profile's total score.
Step ExpectScore(int32_t score);
// The star "star_<number>" clicked and counted: the number-th found.
Step CollectStar(int number);
Script Append(Script script, const Script& more);
// The close-up opened and its puzzle solved.
Script Puzzle(const std::string& opener, const std::string& closeUp, const std::string& name);

// From a new profile to the porch of a new game.
Script FirstStart();
// The porch up to its door's close-up, opened.
Script PorchOpening();
// The rest of the porch, with the mosaic solved or skipped.
Script PorchEnd(bool skipMosaic);
// The parlour's search by clicks, or on the mahjong board.
Script Parlour(bool byMahjong = false);
Script Loft();
Script Dome();
// The glasshouse searched, then the pond up to the stepping stones' close-up, opened.
Script GlasshouseOpening();
Script BonusEnd();

// The six starts of a whole game: the porch's opening left for the menu
// and quit; the main chapter continued from there through the parlour
// until it sends the player up to the loft, left there and quit; continued
// in the loft to the dome, left for the menu while its camera pans;
// continued there, the pan going on, to the chapter's credits; the bonus
// chapter begun from the menu up to the stepping stones and quit; and
// continued to its credits.
Script PorchRun();
Script ParlourRun(bool parlourByMahjong = false);
Script LoftRun();
Script DomeRun();
Script GlasshouseRun();
Script BonusRun();

// The screen checked after every step (ScreenCheck.h): the faults of the
// texts drawn, texts of closed menu windows, what is drawn in front of an
// open window or takes the pointer behind it, and the log's new warnings
// and errors. A failing screen is written as a PNG into the pixel-failure
// folder; with a folder in KX_PLAYTHROUGH_SCREENS, every step's screen is
// written there too, and so is each named photograph the steps take, the
// first time its name comes ("<test>-<NNN>-<name>.png", numbered with the
// steps' screens in the order taken).
class ScreenWatch {
public:
    ScreenWatch();
    std::string operator()(Player& player, const std::string& step);
    // The first photograph of a name also has its level's stacking
    // checked, its faults reported with the next step's.
    void Photograph(const std::string& name, Player* player = nullptr);

    // The photographs' names in the order taken, with a folder or without.
    std::vector<std::string> photographs;

    // The count of screens written and the photographs taken, as text, for
    // a walk-through played in parts to go on with in the next part.
    std::string Kept() const;
    void Resume(const std::string& kept);

    // Texts the other engineers' data still shows by their internal names:
    // reported, not failed, until the texts are renamed.
    std::vector<std::string> knownNames;
    std::string knownFaults;
    // Parts of log lines a run is known to write (a missing sound device).
    std::vector<std::string> expectedLog;
    // Texts read against the pixels behind them too (ScreenCheck.h's
    // contrast), for runs whose screens all mean to pass it.
    bool contrast = false;

private:
    std::string folder;
    std::string prefix;
    size_t logSeen = 0;
    int shots = 0;
    std::string photographFaults;
};

// The screens the screenshot sheet must show, by their photographs' names:
// those of the menu windows' run, and those of the walk-through with the
// real puzzles.
const std::vector<std::string>& MenuSheet();
const std::vector<std::string>& GameSheet();
// The names of `required` not among `taken`, one a line; empty when none.
// A required name ending in "*" is any name that begins with the rest.
std::string Unphotographed(const std::vector<std::string>& taken, const std::vector<std::string>& required);

// The window of the runs whose clicks need no finer aim than a puzzle's
// piece or a button: the walk-through with the real puzzles (whose parlour
// is searched on the mahjong board) and the random player. Under the
// address checker, what is checked is the game's code rather than its
// picture, so there they play in a window of a sixteenth of the game's
// pixels, a click landing on every fourth game pixel; a search clicked
// object by object needs the finer window.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kCoarseWidth = 256, kCoarseHeight = 192;
#else
constexpr uint32_t kCoarseWidth = 512, kCoarseHeight = 384;
#endif

// A test's program, installed in `root`, with a user folder of its own and
// a window of `width` x `height` pixels.
class PlaythroughFixture : public ::testing::Test {
protected:
    explicit PlaythroughFixture(const std::string& root, uint32_t width = 512, uint32_t height = 384);
    ~PlaythroughFixture() override;

    // Forgets what an earlier run of this test kept for the next part.
    void SetUp() override;

    // One start of the program playing the script; its failure, if any.
    std::string Run(const Script& script, const std::string& name);

    // A long walk-through is played in parts, each a test of its own that
    // goes on from the user folder the part before it left: no part takes
    // more than a few minutes of a busy processor. app/CMakeLists.txt
    // chains the parts, so that CTest runs them in order and runs the
    // earlier ones for a later one asked for alone.
    // Takes up the user folder (and the watch's screens) the test `before`
    // kept; a failure when it kept none.
    ::testing::AssertionResult ResumeAfter(const std::string& before);
    // Keeps this test's user folder for the next part, if it passed.
    void KeepForTheNextPart();
    // A part: goes on after `before` (the first part names none), plays
    // each (script, name) run, expects no complaint, and keeps its user
    // folder for the next part.
    void PlayPart(const std::string& before, const std::vector<std::pair<Script, std::string>>& runs);

    TestSupport::TempDir home;
    GameFramework::LoaderServices services;
    // Lines of the log's warnings and errors a run is known to write.
    std::vector<std::string> expectedComplaints;
    // Every other warning and error line of the runs so far.
    std::string complaints;
    // Given to every run's player.
    std::function<std::string(Player&, const std::string& step)> afterStep;
    std::function<void(Player&, const std::string& name)> photograph;
    // The watch whose photographs and screens go on from part to part.
    ScreenWatch* watched = nullptr;
    uint32_t width;
    uint32_t height;
    std::string savedPath;
};

}  // namespace PlaythroughTests
