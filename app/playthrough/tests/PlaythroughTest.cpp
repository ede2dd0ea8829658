// The whole sample game played headless as a player plays it, over the data
// whose puzzles are all script stubs: from the logos and the welcome window
// through both chapters along the walk-through to the credits, with a save,
// quit and restart in each chapter, and a second game that skips a puzzle.

#include "PlaythroughScripts.h"
#include "ScreenCheck.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/CommentBox.h"
#include "game/hud/UI.h"
#include "game/logic/GameLogic.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/engine/ScreenImage.h"
#include "tools/testsupport/level/LevelProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace PlaythroughTests;

class StubPlaythrough : public PlaythroughFixture {
protected:
    StubPlaythrough() : PlaythroughFixture(KX_SAMPLE_STUB_ROOT) {}
};

// A first start plays the porch's opening up to the door's close-up, goes
// back to the menu and quits; the next start continues there, the close-up
// open and the bar as it was, and plays the main chapter along the
// walk-through through the parlour, which sends the player up to the loft,
// where it leaves and quits; the next start continues in the loft and plays
// on to the dome, where it leaves and quits while the camera pans; the next
// start goes on with the pan where it was, and plays the chapter to its
// congratulation, the credits and the main menu. The menu's bonus button
// then starts the bonus chapter at its start place; its glasshouse is
// searched and the pond it sends the player on to played up to the stepping
// stones' close-up, left and quit, and the next start continues there to
// the bloom, the congratulation and the credits. Played in three parts, each
// going on from the user folder the one before kept.
TEST_F(StubPlaythrough, BothChaptersPart1ThePorchAndTheParlour) {
    PlayPart("", {{PorchRun(), "porch"}, {ParlourRun(), "parlour"}});
}

TEST_F(StubPlaythrough, BothChaptersPart2TheLoftAndTheDome) {
    PlayPart("StubPlaythrough.BothChaptersPart1ThePorchAndTheParlour", {{LoftRun(), "loft"}, {DomeRun(), "dome"}});
}

TEST_F(StubPlaythrough, BothChaptersPart3TheBonusChapter) {
    PlayPart("StubPlaythrough.BothChaptersPart2TheLoftAndTheDome",
             {{GlasshouseRun(), "glasshouse"}, {BonusRun(), "bonus chapter"}});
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

namespace {

Step Sees(const std::string& text) {
    return Check("the screen says \"" + text + "\"", [text](Player& player) {
        return player.FramesUntil([&] { return TextSeen(player, text); }, 60) ? std::string() : std::string("it does not");
    });
}

// The brightest of the letters' pixels, as the sum of its channels: what a
// sheet drawn over the text would darken.
int BrightestLetter(const ScreenText& text) {
    Kestrix::RenderSystem* render = Kestrix::RenderSystem::Get();
    if (!render) return -1;
    const TestSupport::Picture screen = TestSupport::ReadScreenImage(*render);
    const float sx = float(screen.width) / 1024.0f, sy = float(screen.height) / 768.0f;
    const int left = std::max(0, int(text.letters.left * sx));
    const int right = std::min(int(screen.width), int(text.letters.right * sx));
    const int bottom = std::max(0, int(text.letters.bottom * sy));
    const int top = std::min(int(screen.height), int(text.letters.top * sy));
    int best = -1;
    for (int y = bottom; y < top; ++y)
        for (int x = left; x < right; ++x) {
            const TestSupport::Rgb c = screen.ColorAt(uint32_t(x), uint32_t(y));
            best = std::max(best, c.r + c.g + c.b);
        }
    return best;
}

// The comment strip shows the text, in its own colour: the strip stands in
// front of an open close-up and its dark veil.
Step Comments(const std::string& text) {
    return Check("the comment says \"" + text + "\"", [text](Player& player) {
        TheGame::UI* hud = player.Hud();
        const TheGame::CommentBox* box = hud ? hud->GetCommentBox() : nullptr;
        if (!box || !box->GetLabel()) return std::string("no comment box");
        const bool said = player.FramesUntil(
            [&] { return box->GetAlpha() > 0.99f && Kestrix::ToNarrow(box->GetLabel()->GetText()) == text; }, 60);
        if (!said) return "it says \"" + Kestrix::ToNarrow(box->GetLabel()->GetText()) + "\"";
        for (const ScreenText& shown : VisibleTexts()) {
            if (shown.text != text) continue;
            const int own = int(255.0f * (shown.colour.r + shown.colour.g + shown.colour.b));
            const int seen = BrightestLetter(shown);
            if (seen < own * 85 / 100)
                return "its letters are drawn at " + std::to_string(seen) + " of their own " + std::to_string(own) +
                       ": something dims the strip";
            return std::string();
        }
        return std::string("its text is not drawn");
    });
}

// Once a kept item's use is over, the hand is empty again: the item is back
// in its slot, not over the board the use has freed.
Step HandEmpty() {
    return Check("the hand is empty", [](Player& player) {
        TheGame::Inventory* bar = player.Bar();
        if (!bar) return std::string("no inventory bar");
        const bool empty = player.FramesUntil([&] { return !bar->GetActiveSlot() && !player.IsLevelBusy(); }, 300);
        return empty ? std::string() : std::string("it still holds an item");
    });
}

// The dial's host, and with the real puzzle its board and moon.
Step DialStuck() {
    return Check("the dial is neither open nor drawn", [](Player& player) {
        TheGame::GameLogic* logic = player.Logic();
        SceneTools::ScenePlayer* scene = player.CurrentScene();
        if (!logic || !scene) return std::string("no level");
        if (player.Probe(*logic).MiniGames().GetOpenMiniGame()) return std::string("a puzzle is open");
        if (!scene->GetLayer("moon_dial")) return std::string("no layer moon_dial");
        for (const char* layer : {"moon_dial", "moon_board", "moon_parent"}) {
            SceneTools::SceneLayer* found = scene->GetLayer(layer);
            Kestrix::GUIWindow* window = found ? found->GetWindow() : nullptr;
            if (window && window->effectiveVisible && window->GetEffectiveAlpha() > Kestrix::GUIWindow::AlphaTolerance)
                return std::string(layer) + " shows at alpha " + std::to_string(window->GetEffectiveAlpha());
        }
        return std::string();
    });
}

// What the player does on the porch before going to the door.
Script DoneFirst(const std::string& first) {
    if (first == "mailbox")
        // The letter taken, the open mailbox shows empty.
        return Append(Puzzle("open_mailbox", "jx_porch_sub_mailbox", "mailbox_latch"),
                      {ExpectInBar("letter"), ExpectLook("open_mailbox", "open_mailbox_empty", "")});
    if (first == "lamp") return Puzzle("open_lamp", "jx_porch_sub_lamp", "lamp_case");
    if (first == "mosaic") return Puzzle("open_mosaic", "jx_porch_sub_mosaic", "porch_mosaic");
    return {};
}

}  // namespace

// The order, and whether the puzzles are the real ones ("real ...") or stubs.
class PorchOrder : public PlaythroughFixture, public ::testing::WithParamInterface<std::string> {
protected:
    PorchOrder() : PlaythroughFixture(Real() ? KX_SAMPLE_DATA_ROOT : KX_SAMPLE_STUB_ROOT) {}
    static bool Real() { return GetParam().rfind("real ", 0) == 0; }
    static std::string First() { return Real() ? GetParam().substr(5) : GetParam(); }
};

// The porch played in another order than the walk-through's: whatever is
// done first, a click anywhere on the shut door opens its close-up, which
// before the oil can is taken says what holds the door (its clue, and a
// comment on the hinge), draws and opens no dial, and the hint leads out to
// the oil can; the oil brought to the door in the room is handed back with a
// word on where it goes; the dial's plate opens the close-up too, and with
// the oil on the hinge the dial opens and is played.
TEST_P(PorchOrder, TheFrontDoorSaysWhatItNeedsBeforeTheOil) {
    const std::string stuck =
        "The door will not budge: its hinge is rusted stiff. A drop of oil on the hinge would free it.";
    const std::string clue = "Oil the rusted hinge, and the moon dial will turn.";
    const std::string oiledDoor = "The oil is for the door's hinge: click the door to look closer at it.";
    Script script = Append(Append(FirstStart(), {Settle()}), DoneFirst(First()));
    // Orrin, clicked with nothing in hand, points to the post, or asks for
    // the letter once it is taken.
    const std::string orrin = First() == "mailbox"
                                  ? "Orrin's eye lights up: \"The master's letter! Give it to me, and I shall read "
                                    "it to you.\""
                                  : "Orrin whirs politely: \"The master's post comes to the mailbox.\"";
    script = Append(script, {ClickLayer("orrin"), Comments(orrin),
                             OpenCloseUp("door_shut", "jx_porch_sub_door"),
                             Sees(clue), DialStuck(), ExpectHint("close_button"), ClickLayer("hinge"), Comments(stuck),
                             DialStuck(), CloseCloseUp(), ExpectHint("oil_can"), TakeItem("oil_can", "oil_can"),
                             OfferItem("oil_can", "door_shut"), Comments(oiledDoor), HandEmpty(),
                             OpenCloseUp("open_door", "jx_porch_sub_door"), ExpectHint("hinge"),
                             UseItem("oil_can", "hinge"), HandEmpty(), ExpectInBar("oil_can"), SolvePuzzle("moon_dial"),
                             ExpectVariable("door_open", "1")});
    // Once he has his letter, Orrin no longer asks for the post.
    if (First() == "mailbox")
        script = Append(script, {UseItem("letter", "orrin"), ExpectInBar("letter", false), ClickLayer("orrin"),
                                 Comments("Orrin whirs contentedly: \"The master's letter is read. The house is yours "
                                          "to explore.\"")});
    script = Append(script, {LeaveToMenu(), QuitProgram()});
    EXPECT_EQ(Run(script, "door after " + GetParam()), "");
    EXPECT_EQ(complaints, "");
}

INSTANTIATE_TEST_SUITE_P(FirstOnThePorch, PorchOrder,
                         ::testing::Values("door", "mailbox", "lamp", "mosaic", "real door", "real lamp"));
