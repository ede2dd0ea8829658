// The menu's windows as a player meets them, in a 1024 x 768 window whose
// screen is checked after every step (each open window in front of what it
// covers and alone taking the pointer there, every text readable): the
// first start's name window holds the menu behind it, ESCAPE closes each
// window and leaves none of its texts drawn, the sliders' knobs stand at the
// volumes the options file holds, the guide hides every menu button, the
// music slider dragged sets the music's volume, with a sound device and
// without; a new game begun through the difficulty window reaches the
// porch, whose level loads every picture the HUD asks for (the screen check
// fails on any error line).
// The name window takes every key typed before a slow frame, in order.
// Each item of the extras window leaves something new on screen, and both
// extra boards lie whole inside the window, clear of its other controls.
// There ESCAPE opens the in-level menu in front of the place and of a
// close-up, the level behind it takes no click, its volumes hold after OK
// and come back after Cancel, and its button leads back to the main menu.
// Read back as pixels: the trailer covers the whole picture, MORE GAMES
// without a browser leaves its notice on the screen, and the loading screen
// alone is seen while the porch loads.
// The credits from the menu roll on a screen of their own and give the
// menu back.
// On the way every screen of the menu is photographed for the screenshot
// sheet: each window open, each face of the guide, each item of the extras,
// the trailer and the credits.
#include "MenuWindowSteps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

using namespace MenuWindowSteps;

namespace {

class MenuWindows : public PlaythroughFixture {
protected:
    MenuWindows() : PlaythroughFixture(KX_SAMPLE_DATA_ROOT, 1024, 768) {
        afterStep = std::ref(watch);
        watch.contrast = true;
        const std::string options = "data/Tovrin/Quorvane/Quorvane.ini";
        std::string text = TestSupport::ReadFile(home.File(options));
        for (const StoredVolume& stored : kStoredVolumes)
            text += std::string(stored.variable) + " " + std::to_string(stored.volume) + "\n";
        home.Write(options, text);
        expectedComplaints.push_back("GameHandlerMoreGames: could not open");
        photograph = [this](Player&, const std::string& name) { watch.Photograph(name); };
    }
    ScreenWatch watch;
};

}  // namespace

TEST_F(MenuWindows, OpenAndCloseAsAPlayerExpects) {
    Script script = {PlayLogos(), NewGameBehindTheNameWindow(), KeysBeforeASlowFrameReachTheNameBox(),
                     Welcome("Tester"), RollMenuCredits(), EscapeEndsTheCredits()};
    for (const MenuWindowCase& c : kWindows) script.push_back(EscapeCloses(c));
    script = Append(script, {ExtrasItemsShowSomething(), SlidersShowTheStoredVolumes(), GuideHidesTheMenu(),
                             GuideOpenWithAChapterHovered(), EscapeClosesTheGuide(), MusicSliderDragged(),
                             SecondProfileChosenFromTheList("Tester", "Second"), DeleteWindowCancelled(),
                             EveryPageOfTheGuide(), TrailerCoversThePicture(),
                             MoreGamesWithoutABrowser(), ChooseDifficulty("casual"), LoadingScreenCoversTheMenu(),
                             StartChapter("", "jx_porch"), LevelMenuInThePlace(), LevelMenuVolumes(),
                             OpenCloseUp("open_mailbox", "jx_porch_sub_mailbox"),
                             LevelMenuInACloseUp("jx_porch_sub_mailbox"), CloseCloseUp(), LeaveToMenu(),
                             NoticeGoneAfterALevel(), TitleWholeAfterALevel(), QuitProgram()});
    EXPECT_EQ(Run(script, "menu windows"), "");
    EXPECT_EQ(complaints, "");
    // The screenshot sheet's screens of the menu, each photographed.
    EXPECT_EQ(Unphotographed(watch.photographs, MenuSheet()), "");
}

// A double click on a button that closes its window, or on one of the
// menu that opens a window, does its work there: its second press, which the
// GUI takes as a press of its own, finds no button of the menu under a
// window's button, nor one of a window under a menu's.
TEST_F(MenuWindows, ADoubleClickThatClosesOrOpensAWindowEndsThere) {
    const Script script = {PlayLogos(), Welcome("Tester"), DoubleClickOnTheOptionsCancel(),
                           DoubleClickOnNewGameThenOnCancel(), DoubleClickOnOptionsThenEscape(), DoubleClickOnCredits(),
                           DoubleClickOnTrailer(),
                           SecondProfileChosenFromTheList("Tester", "Second"),
                           DoubleClickOnTheDeleteWindowsDelete(), QuitProgram()};
    EXPECT_EQ(Run(script, "double clicks"), "");
    EXPECT_EQ(complaints, "");
}

// The options without a sound device: the game runs silent, and the
// sliders still show the stored volumes and keep what a drag sets.
TEST_F(MenuWindows, SlidersWorkWithoutASoundDevice) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string was = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "kx-no-sound-device", 1);
    const std::string silent = "Failed to create a device";
    watch.expectedLog = {silent};
    expectedComplaints.push_back(silent);
    const Script script = {PlayLogos(), Welcome("Tester"), SlidersShowTheStoredVolumes(), MusicSliderDragged(),
                           ExtrasMusicWithoutASoundDevice(), QuitProgram()};
    const std::string failure = Run(script, "menu windows without sound");
    if (driver) setenv("SDL_AUDIODRIVER", was.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(failure, "");
    EXPECT_EQ(complaints, "");
}
