#pragma once
// The game played as a player plays it, headless: a loader whose main loop
// runs a table of steps, each made of pointer moves and clicks in window
// pixels on a stepped clock. Where to click comes from the game's own layers
// (their windows' places and sizes); puzzles are played by their solvers.
// A step that cannot finish within its frames stops the run with a message
// naming the step.

#include "engine/core/math/Vector2.h"
#include "game/shell/GameLoader.h"
#include "tools/testsupport/level/LevelProbe.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class GUIWindow;
}
namespace TestSupport {
class SteppedClock;
}
namespace SceneTools {
class ScenePlayer;
}
namespace TheGame {
class GameLogic;
class GameLogicFactory;
class Inventory;
class UI;
}  // namespace TheGame

namespace PlaythroughTests {

class Player;

// One step of a walk-through: what it does, in words for the failure
// message, and the play; the play returns an empty text when done, else why
// it failed.
struct Step {
    std::string what;
    std::function<std::string(Player&)> play;
};
using Script = std::vector<Step>;

// The vocabulary of a walk-through. Layer paths are those of the current
// scene (the place, or the open close-up).
Step ClickLayer(const std::string& layer);
Step TakeItem(const std::string& layer, const std::string& item);
Step UseItem(const std::string& item, const std::string& zone);
// Carries the item to a layer that does not take it: the hand gives it back.
Step OfferItem(const std::string& item, const std::string& zone);
// Clicks the opener and waits for the close-up to be open.
Step OpenCloseUp(const std::string& opener, const std::string& closeUp);
// Clicks the open close-up's close button and waits for the place.
Step CloseCloseUp();
// Plays the open puzzle with the solver of its type until it completes and
// its close-up has closed.
Step SolvePuzzle(const std::string& name);
// Waits for the skip button, presses it, and waits for the puzzle's close-up
// to close.
Step SkipPuzzle(const std::string& name);
// Clicks every hidden object of the place until its search is done.
Step FindHiddenObjects();
// The place's search played on the mahjong board the HUD's button opens
// (photographed: "mahjong-board"), pairs cleared until the board closes
// with every object found.
Step SearchByMahjong();
// A HUD button by its path in the HUD scene.
Step PressHud(const std::string& button);
// The map opened by its HUD button (photographed: "map"), then the place's slot clicked; the
// step ends once the place's level runs and (unless told not to) is settled.
Step TravelTo(const std::string& place, bool settle = true);
// The map opened by its HUD button shows the place open (its slot without a
// padlock) or locked; then its close button closes it.
Step ExpectOnTheMap(const std::string& place, bool enterable);
// Clicks the passage layer and waits for the other place's level.
Step WalkTo(const std::string& layer, const std::string& place);
// Waits for the place's level, where the last one sends the player by itself.
Step SentOnTo(const std::string& place);
// Frames (advancing dialogs and closing pop-ups) until the level variable
// reads the value.
Step WaitForVariable(const std::string& name, const std::string& value);
// Frames until the level has played everything it was busy with.
Step Settle();
// The HUD's hint button pressed once it is ready, and the screen
// photographed ("hint-<scene>") once the hint points.
Step PressHint();
// The diary opened by its HUD button, photographed ("diary") and closed.
Step ReadDiary();
Step ReadStars();
// The front end. Logos cut short by clicks; the welcome window answered
// with a name; the difficulty chosen; a menu button; a chapter started or
// continued until its level runs in `place`;
// the in-level menu's way back to the main menu; the program left by the
// menu's quit button (the last step of a run).
Step PlayLogos();
Step Welcome(const std::string& name);
// NEW GAME clicked, then the difficulty window's button of `mode`: the game
// starts with it (StartChapter with no button waits for its level).
Step ChooseDifficulty(const std::string& mode);
Step StartChapter(const std::string& button, const std::string& place);
// Without `settle` the level is left whatever it is busy with. The in-level
// menu is photographed ("in-level-menu-in-a-place" or "-in-a-close-up").
Step LeaveToMenu(bool settle = true);
Step QuitProgram();
// The chapter's end: its congratulation ("jx" or "qk") photographed and
// answered, the final credits watched and photographed at three moments of
// their roll (CreditsScreen.h) and closed by their button or by ESCAPE, the
// main menu back.
Step FinishChapter(const std::string& ending, bool byEscape = false);
// Whether the bar holds the item.
bool Holds(const Player& player, const std::string& item);
// Whether the text is on the screen where a player sees it, whole and not
// behind an open close-up.
bool TextSeen(Player& player, const std::string& text);
// Anything else, as a named check.
Step Check(const std::string& what, std::function<std::string(Player&)> check);

// The loader that plays the script inside the program's main loop. The
// clock is stepped `kFrameMs` a frame for as long as the loop runs.
class Player : public TheGame::GameLoader {
public:
    Player(GameFramework::LoaderServices services, Script script, uint32_t windowWidth, uint32_t windowHeight);
    ~Player() override;

    bool MainLoop() override;

    // The first failure ("" when every step played), the steps played and
    // the frames run.
    const std::string& GetFailure() const { return failure; }
    size_t GetStepsPlayed() const { return played; }
    uint64_t GetFrames() const { return frames; }

    // Run after every step that played; a text it returns fails the step.
    std::function<std::string(Player&, const std::string& step)> afterStep;
    // Takes the screen sheet's named photographs; without it Photograph
    // does nothing.
    std::function<void(Player&, const std::string& name)> photograph;

    // The screen as it stands now, by a name that says what it shows. The
    // screens a level shows by itself (a logo, the loading screen, a
    // dialog, a give-item pop-up, a comment) are photographed as they come,
    // at the first frame they are whole.
    void Photograph(const std::string& name);

    // -- What the steps use.
    // One frame of the game; the clock moves by `ms`.
    void Frame(uint32_t ms = kFrameMs);
    void Frames(int count);
    // Frames until `done` holds, at most `limit`; whether it came to hold.
    bool FramesUntil(const std::function<bool()>& done, int limit);
    // The pointer at a point of GUI space (y up).
    void Move(const Kestrix::Vector2& at);
    void Button(const Kestrix::Vector2& at, bool down, int button = 0);
    // Hovered for a frame, pressed for one, released for one.
    void Click(const Kestrix::Vector2& at);
    // The middle of a layer's hover window, in GUI space.
    static Kestrix::Vector2 Centre(const Kestrix::GUIWindow& window);
    // A click in the middle of a layer of the scene; false without it.
    bool ClickOn(SceneTools::ScenePlayer& scene, const std::string& layer);
    // Frames that answer whatever holds the level up: the next dialog
    // phrase asked for, a give-item pop-up closed; until nothing is busy.
    bool SettleLevel(int limit = 600);
    bool IsLevelBusy();
    // The inventory bar lowered by taking the pointer away from it, so it
    // covers nothing of the scene's bottom edge.
    bool LowerBar();
    // An open reward card's button clicked once it is fully shown, as a
    // player closes it; false when no card waits for the click.
    bool CloseCard();
    // What holds the level up, in words; empty when nothing does.
    std::string BusyWith();

    // The level to read: none while one is still loading, as when a place
    // sends the player on by itself between two steps.
    TheGame::GameLogic* Logic() const;
    // The level made, loaded or still loading.
    TheGame::GameLogic* MadeLogic() const;
    // What the tests read of the running level, its pieces as the game's own.
    LevelSupport::LevelProbe Probe(const TheGame::GameLogic& level) const;
    // The level's scene variables (the chapter's).
    std::string Var(const std::string& name) const;
    // Game-wide (menu) variables.
    std::string GameVar(const std::string& name) const;
    void SetGameVar(const std::string& name, const std::string& value);
    TheGame::Inventory* Bar() const;
    TheGame::UI* Hud() const;
    SceneTools::ScenePlayer* CurrentScene() const;
    std::string CurrentSceneName() const;

    static constexpr uint32_t kFrameMs = 33;

private:
    Player(std::shared_ptr<TheGame::GameLogicFactory> levels, GameFramework::LoaderServices services, Script script,
           uint32_t windowWidth, uint32_t windowHeight);
    void Play();
    // The screens a level shows by itself, photographed when they are whole.
    void PhotographWhatShows();
    // A pop-up about to be closed that shows more than its one item fails
    // the step that settled it.
    void NotePopUpItems(const TheGame::Inventory& bar);

    // The game's maker of levels, which knows their pieces.
    std::shared_ptr<TheGame::GameLogicFactory> levelFactory;
    // The clock every timer reads while the script plays.
    TestSupport::SteppedClock* clock = nullptr;
    Script script;
    uint32_t width;
    uint32_t height;
    std::string failure;
    std::string popUpFault;
    size_t played = 0;
    uint64_t frames = 0;
    // Frames the level has been loading, for the loading screen's photograph.
    int loadingFrames = 0;
};

}  // namespace PlaythroughTests
