#pragma once
// What the level's frame steps work with: the pieces of the running level,
// gathered once when it has loaded and handed to every step, and the little
// state the controller and the steps pass each other from frame to frame.

#include "engine/core/FrameInput.h"
#include "game/logic/LevelBooks.h"

#include <memory>
#include <string>

namespace Kestrix {
class GUIWindow;
}
namespace QuestEngine {
class HoAlternativeMinigame;
class HintSystem;
class MiniGamesManager;
}  // namespace QuestEngine
namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class GameLogicVariableManager;
class VideoManager;
class DifficultyParameters;
class LevelPlaces;
class LevelHud;
class LevelSearch;
struct LevelLogicParts;

// Whether the topmost hovered layer of the current scene is in the lists the
// controller built when it set the scenes up.
struct HoveredLayerFlags {
    bool alwaysAllowClicks = false;
    bool doNotDiscardItem = false;
    bool noRapidClicks = false;
};

// What this frame's left click did, for the right click that follows it in
// the same frame: nothing yet, the held item goes back to the bar, the held
// item was used on a zone, or the click came with no item held.
enum class ClickState { None, ItemReturns, ItemUsed, NoItemHeld };

// The diary and the map as the HUD saw them at its last update; the
// puzzles, updated after it, see the same.
struct BooksSeenByHud {
    bool diary = false;
    bool map = false;
};

// Written by one side of a frame and read by the other.
struct LevelFrame {
    // The player's input and the time step of this frame, as the game read them.
    Kestrix::FrameInput input;
    bool paused = false;
    // The scene taking the clicks: the open close-up, else the place.
    SceneTools::ScenePlayer* currentScene = nullptr;
    std::string currentSceneName;
    HoveredLayerFlags hovered;
    ClickState clickState = ClickState::None;
    // The item used by this frame's click was a part of a bigger one.
    bool clickFlag = false;
    BooksSeenByHud booksSeenByHud;
    std::string cursorName = "default";
    // The hidden-object search of the place is over (at load or since).
    bool groupsCompleted = false;
    // A place a step asked to leave for; the controller leaves with the
    // scripts' requests at the end of the frame.
    std::string leaveFor;
    // The close-up of a clicked layer; it opens with the close-up requests,
    // before any the scripts asked for.
    std::string pendingCloseUp;
};

// The running level's pieces. The references and the books and the comments
// they hold are never null; the hint system is null where the level has
// none, and the search's pieces where the place has no search.
struct LevelContext {
    const LevelLogicParts& parts;
    LevelFrame& frame;
    // The place, its close-ups, their layers' rules and drop zones, and what
    // is collected where.
    LevelPlaces& places;
    // The place's hidden-object search.
    LevelSearch& search;

    SceneTools::SceneVariableManager& variables;
    // The scripts' requests, read through their slots.
    GameLogicVariableManager& requests;
    const DifficultyParameters& difficulty;
    QuestEngine::MiniGamesManager& miniGames;
    VideoManager& videos;
    // What is open over the scenes is asked of them when needed.
    LevelBooks& books;
    // The mahjong game played in place of the search, while it runs.
    const std::unique_ptr<QuestEngine::HoAlternativeMinigame>& alternative;
    LevelHud& hud;
    QuestEngine::HintSystem* hints;

    // The parents of the hint runes: over the scenes, and over everything.
    Kestrix::GUIWindow* hintArrowsWindow;
    Kestrix::GUIWindow* topRunesWindow;
};

}  // namespace TheGame
