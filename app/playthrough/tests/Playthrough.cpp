/*
 * Plays the real game from start to finish by pushing mouse, key and text events into it and
 * watching what its windows and variables then say. Player stands in for the program's main loop:
 * it runs the script's steps in turn, advances a stepped clock before a game frame, and stops at
 * the first step that returns a non-empty fault. The step builders below return closures over
 * Player that wait on state within a frame limit and act by clicks. Many of them settle the level
 * first, reading dialogs and closing item cards, because input given during an animation can go
 * astray.
 */
#include "Playthrough.h"

#include "CreditsScreen.h"
#include "ScreenCheck.h"

#include "app/shell/AppParts.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "scenetools/animation/SceneCameraAnimation.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/CommentBox.h"
#include "game/hud/Dialog.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/HintRunes.h"
#include "game/hud/MiniGameDescription.h"
#include "game/hud/UI.h"
#include "game/inventory/GiveItemPopUpWindow.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "engine/graphics/Model.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryFlyingItem.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/InventoryItemManager.h"
#include "gametools/Sprite2D.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicFactory.h"
#include "game/logic/GameLogicSteps.h"
#include "engine/gui/GUIEditBox.h"
#include "game/shell/Game.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileScoreState.h"
#include "game/shell/handlers/GameHandlerGameCredits.h"
#include "game/shell/handlers/GameHandlerLogos.h"
#include "game/shell/handlers/MainMenuView.h"
#include "gameframework/GameScreen.h"
#include "gameframework/ProfileManagerBase.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/locations/TravelMap.h"
#include "game/mahjong/MahjongGameplay.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGameConfig.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/objects/Group.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/progress/Achievement.h"
#include "questengine/progress/AchievementManager.h"
#include "questengine/objects/Item.h"
#include "platform/window/TestEvents.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "scenetools/script/SceneScriptManager.h"
#include "tools/testsupport/engine/ScreenImage.h"
#include "tools/testsupport/engine/SteppedClock.h"
#include "tools/testsupport/minigames/MahjongSolver.h"
#include "tools/testsupport/minigames/PuzzleSolver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <utility>

namespace TE = Platform::TestEvents;
using Kestrix::Vector2;

namespace PlaythroughTests {

namespace {

// Frame limits: a step's own waits, and the longest thing a level plays
// through on its own (a video, a dialog, a flight).
constexpr int kShortWait = 120;
constexpr int kLongWait = 1500;
// A layer path inside the HUD's scene, so it is to be looked up there and not in the place's or
// the bar's scene.
constexpr const char* kMahjongButton = "right_part_parent/mahjong_button";
// Belongs to the inventory bar's scene. The pop-up counts as ready once this button is shown and
// opaque, both for photographs and for closing it.
constexpr const char* kPopUpClose = "give_item_pop_up/window/background/close_button";
// Set-1 scan code.
constexpr uint8_t kEscapeKey = 0x01;

// Null counts as not shown, so a lookup's result can be passed straight in. Opacity is not looked
// at: a window still fading in passes, which is why callers that need it at rest also ask for an
// effective alpha above 0.99.
bool Shown(const Kestrix::GUIWindow* window) {
    return window && window->effectiveVisible && window->effectiveEnabled;
}

// The hover window is preferred, with the layer's own window as the fallback. A null layer gives
// null, so a failed layer lookup flows through here into Shown or a null test without a check of
// its own.
Kestrix::GUIWindow* HoverWindow(SceneTools::SceneLayer* layer) {
    if (!layer) return nullptr;
    Kestrix::GUIWindow* window = layer->GetHoverWindow();
    return window ? window : layer->GetWindow();
}

// An empty name means that no close-up is open, which covers a level that is not running as well.
// Waits for opening and closing compare this name before and after a click.
std::string OpenCloseUpName(const Player& player) {
    TheGame::GameLogic* logic = player.Logic();
    const QuestEngine::Subscreen* open =
        logic ? player.Probe(*logic).CloseUps().GetCurrent() : nullptr;
    // The manager can still have a current close-up that is not open, so being current is not
    // enough.
    return open && open->IsOpen() ? open->GetName() : "";
}

// The puzzle solvers' input over the whole game. `over` is asked before
// each frame and after the last: true ends the frames asked for (a
// finished puzzle goes with its close-up, so no frame runs after its end
// while the solver still holds it); it may also throw to leave the solver.
class GameInput : public MiniGameTests::PuzzleInput {
public:
    // The condition is held by value and may itself hold pointers to a puzzle or a board, so an
    // input object is built within one step and dropped with it.
    GameInput(Player& player_, std::function<bool()> over_) : player(player_), over(std::move(over_)) {}
    void Move(const Vector2& at) override { player.Move(at); }
    void Button(const Vector2& at, bool down, int button) override { player.Button(at, down, button); }
    void Frames(int count) override {
        // The condition stands before the count so that it is also asked after the last frame.
        // Frames(3) with a puzzle that completes in its second frame asks three times and runs two
        // frames; if nothing ends it, it asks four times and runs three.
        for (int frame = 0; !over() && frame < count; ++frame) player.Frame();
    }

private:
    Player& player;
    std::function<bool()> over;
};

}  // namespace

namespace {

// Starts from the parts the application itself uses and swaps in the level factory alone, so the
// game under test is otherwise put together as usual. The factory is shared with the Player that
// keeps it.
TheGame::GameParts PartsWith(const std::shared_ptr<TheGame::GameLogicFactory>& levels) {
    TheGame::GameParts parts = KestrixApp::MakeGameParts();
    parts.levelLogic = levels;
    return parts;
}

}  // namespace

// Without a factory of the caller's own, a plain one is made and the other constructor does the
// rest.
Player::Player(GameFramework::LoaderServices services, Script script_, uint32_t windowWidth, uint32_t windowHeight)
    : Player(std::make_shared<TheGame::GameLogicFactory>(), std::move(services), std::move(script_), windowWidth,
             windowHeight) {}

// The base class is initialised before the members, so PartsWith copies the shared pointer while
// it is still set; the move into levelFactory comes after. Reading the parameter in a later
// member's initialiser would find it empty.
Player::Player(std::shared_ptr<TheGame::GameLogicFactory> levels, GameFramework::LoaderServices services,
               Script script_, uint32_t windowWidth, uint32_t windowHeight)
    : TheGame::GameLoader({"kestrix_app"}, PartsWith(levels), std::move(services)),
      levelFactory(std::move(levels)),
      script(std::move(script_)),
      width(windowWidth),
      height(windowHeight) {}

Player::~Player() = default;

// Plays the script once instead of looping. The outcome is left in failure, empty when every step
// passed, and not in the return value.
bool Player::MainLoop() {
    {
        // The inner block ends the stepped clock's life before the log is printed. The member
        // points at this local object, so it is reset to null before the block closes.
        TestSupport::SteppedClock stepped;
        clock = &stepped;
        Play();
        clock = nullptr;
    }
    // The game's own messages are printed after a failed run, and then just when the trace
    // variable is set in the environment.
    if (!failure.empty() && std::getenv("KX_PLAYTHROUGH_TRACE")) {
        const auto& history = Kestrix::MessageManager::Get()->GetHistory();
        // Starts at the 40th message from the end: with 100 messages at index 60, with 30 at index
        // 0. The comparison comes before the subtraction because the size is unsigned and would
        // wrap round.
        for (size_t i = history.size() > 40 ? history.size() - 40 : 0; i < history.size(); ++i)
            std::fprintf(stderr, "  log: %s\n", Kestrix::ToNarrow(history[i]->text).c_str());
    }
    return false;
}

// Runs the steps in order on the same game, so a step finds whatever state the one before it left.
// The first fault ends the run, as later steps would start from a place they do not expect.
void Player::Play() {
    const auto started = std::chrono::steady_clock::now();
    for (const Step& step : script) {
        if (std::getenv("KX_PLAYTHROUGH_TRACE"))
            std::fprintf(stderr, "[%llu frames, %.1f s] %s\n", static_cast<unsigned long long>(frames),
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                         step.what.c_str());
        // Steps are named from one while played counts those finished: with none finished, the
        // name begins "step 1".
        const std::string name = "step " + std::to_string(played + 1) + " (" + step.what + ")";
        // Stays when the program ends inside the step (an abort).
        failure = name + ": the program ended";
        // The step's own fault comes first, then one noted while a give-item pop-up was being
        // closed, and the caller's check after the step is run just when both are empty. The
        // earliest cause is thus the one reported.
        std::string why = step.play(*this);
        if (why.empty()) why = popUpFault;
        if (why.empty() && afterStep) why = afterStep(*this, name);
        if (!why.empty()) {
            failure = name + ": " + why;
            return;
        }
        // Takes back the text set ahead of the step. After the last step this leaves failure
        // empty, which is what marks a passed run.
        failure.clear();
        ++played;
    }
}

// The clock moves before the frame runs, so the frame sees the given milliseconds as elapsed.
// Steps that wait for a recharge pass long frames to cover much game time in few of them. Outside
// MainLoop there is no stepped clock to move.
void Player::Frame(uint32_t ms) {
    if (clock) clock->Advance(ms);
    GetGame()->RunFrame();
    ++frames;
    // Comes after the frame, when the state looked at is the one that the frame has just produced.
    if (photograph) PhotographWhatShows();
}

void Player::Photograph(const std::string& name) {
    if (photograph) photograph(*this, name);
}

// Looks for moments worth a picture after each frame. A name is handed over again for as long as
// its moment lasts, so the callback has to expect repeats. Things that fade are taken once their
// alpha passes 0.99, not half drawn.
void Player::PhotographWhatShows() {
    // Each logo once it has faded in.
    auto* logos = dynamic_cast<TheGame::GameHandlerLogos*>(GetTheGame()->GetHandlers()[GameFramework::HandlerLogos].get());
    // The sequence counts its logos from zero and the pictures from one: index 0 gives "logo-1".
    if (logos && logos->GetSequence().GetState() == TheGame::LogoHold)
        Photograph("logo-" + std::to_string(logos->GetSequence().GetCurrentIndex() + 1));
    // The loading screen as the level's pictures have loaded behind it, the
    // level not yet made.
    const std::string loading = GameVar("_engine_loading_game_logic_data_state");
    // Tested before the counter is updated below. For the states loading, loading, loaded the
    // counter reads 1, then 2, and the third frame takes the picture and sets it back to 0, so a
    // state that stays "loaded" gives one picture per load.
    if (loading == "loaded" && loadingFrames > 0) Photograph("loading");
    loadingFrames = loading == "loading" ? loadingFrames + 1 : 0;
    TheGame::GameLogic* logic = Logic();
    // Everything below reads parts of the level, so it has to wait until there is one and it has
    // finished loading.
    if (!logic || !LevelSupport::LevelProbe(*logic).IsLoaded()) return;
    const auto* dialog = &Probe(*logic).Dialog();
    if (dialog && dialog->IsActive() && dialog->GetAlpha() > 0.99f) Photograph("dialog-" + dialog->GetListName());
    TheGame::Inventory* bar = Bar();
    TheGame::GiveItemPopUpWindow* popUp = bar ? bar->GetPopUp() : nullptr;
    if (popUp && popUp->IsOpen() && popUp->GetLabel()) {
        // The close button's opacity stands for the whole pop-up's: once it is opaque the card has
        // faded in.
        Kestrix::GUIWindow* close = HoverWindow(bar->GetScene()->GetLayer(kPopUpClose));
        if (Shown(close) && close->GetEffectiveAlpha() > 0.99f)
            Photograph("give-item-" + Kestrix::ToNarrow(popUp->GetLabel()->GetText()));
    }
    TheGame::UI* hud = Hud();
    const TheGame::CommentBox* comment = hud ? hud->GetCommentBox() : nullptr;
    if (comment && comment->GetAlpha() > 0.99f && comment->GetLabel())
        Photograph("comment-" + Kestrix::ToNarrow(comment->GetLabel()->GetText()));
}

void Player::Frames(int count) {
    for (int frame = 0; frame < count; ++frame) Frame();
}

// The condition is asked before a frame and once more after the last. One that already holds costs
// no frame, and a limit of zero still gives a true answer. The final answer also tells a late
// success from a timeout.
bool Player::FramesUntil(const std::function<bool()>& done, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        if (done()) return true;
        Frame();
    }
    return done();
}

// Turns GUI space, 1024 by 768 with y growing upwards, into window pixels with y growing
// downwards. In a window of 2048 by 1536 the point (512, 8) becomes x 1024 and y 1536 - 1 - 16 =
// 1519. The event is just pushed; a frame has to run for the game to act on it.
void Player::Move(const Vector2& at) {
    TE::PushMouseMotion(int32_t(std::lround(at.x * float(width) / 1024.0f)),
                        int32_t(height) - 1 - int32_t(std::lround(at.y * float(height) / 768.0f)));
}

// The same conversion as in Move, so that a press lands on the pixel the pointer was last sent to.
void Player::Button(const Vector2& at, bool down, int button) {
    TE::PushMouseButton(uint8_t(button), down, int32_t(std::lround(at.x * float(width) / 1024.0f)),
                        int32_t(height) - 1 - int32_t(std::lround(at.y * float(height) / 768.0f)));
}

// Moving, pressing and releasing get a frame each, so the window under the pointer can become
// hovered before the press arrives and the press is seen before the release. A click therefore
// costs three frames, which counts in loops that click.
void Player::Click(const Vector2& at) {
    Move(at);
    Frame();
    Button(at, true);
    Frame();
    Button(at, false);
    Frame();
}

// The result is in the GUI space that Move and Click take. A window at (100, 40) of size (60, 20)
// gives (130, 50).
Vector2 Player::Centre(const Kestrix::GUIWindow& window) {
    return window.GetAbsolutePosition() + window.GetSize() * 0.5f;
}

// False means that the layer or its window is missing. Whether it is shown is not tested, so a
// caller that depends on this asks Shown before or waits for an effect after.
bool Player::ClickOn(SceneTools::ScenePlayer& scene, const std::string& layer) {
    Kestrix::GUIWindow* window = HoverWindow(scene.GetLayer(layer));
    if (!window) return false;
    Click(Centre(*window));
    return true;
}

// Null until the session reports the level as loaded. Going from one place to another can replace
// the level, so steps that travel ask again inside their waits instead of holding on to the
// pointer.
TheGame::GameLogic* Player::Logic() const {
    return GetGame()->GetLevelSession().IsLevelLoaded() ? MadeLogic() : nullptr;
}

// Leaves out the loaded check that Logic makes, so what it returns may not be ready for use.
TheGame::GameLogic* Player::MadeLogic() const { return LevelSupport::RunningLevel(GetGame()->GetLevelSession()); }

// A probe is made anew for each call and is gone at the end of the expression. Bar and Hud keep
// the address of what it hands out, so those objects must belong to the level and not to the
// probe.
LevelSupport::LevelProbe Player::Probe(const TheGame::GameLogic& level) const {
    return LevelSupport::LevelProbe(level);
}

// Reads the running level's variables. A variable that does not exist, one that is empty and a
// level that is not running all give the same empty string, so a test for empty cannot tell them
// apart.
std::string Player::Var(const std::string& name) const {
    TheGame::GameLogic* logic = Logic();
    if (!logic) return "";
    SceneTools::SceneVariableManager& variables = LevelSupport::LevelProbe(*logic).Variables();
    return variables.HasVar(name) ? variables.GetVar(name) : "";
}

// The variables of the whole game, which can be read in the menus and while a level loads, when
// Var has nothing to read.
std::string Player::GameVar(const std::string& name) const {
    SceneTools::SceneVariableManager& variables = *GetTheGame()->GetVariables();
    return variables.HasVar(name) ? variables.GetVar(name) : "";
}

// Writes into the set that GameVar reads; a level's own variables are not reached this way.
void Player::SetGameVar(const std::string& name, const std::string& value) {
    GetTheGame()->GetVariables()->SetVar(name, value);
}

TheGame::Inventory* Player::Bar() const {
    TheGame::GameLogic* logic = Logic();
    return logic ? &Probe(*logic).Bar() : nullptr;
}

TheGame::UI* Player::Hud() const {
    TheGame::GameLogic* logic = Logic();
    return logic ? &Probe(*logic).Hud() : nullptr;
}

// An open close-up wins over the place behind it. Steps name a layer without saying which of the
// two holds it, and this choice is what lets them work in both.
SceneTools::ScenePlayer* Player::CurrentScene() const {
    TheGame::GameLogic* logic = Logic();
    if (!logic) return nullptr;
    const QuestEngine::Subscreen* open = Probe(*logic).CloseUps().GetCurrent();
    return open && open->IsOpen() ? open->GetScene() : Probe(*logic).Place();
}

// Makes the same choice as CurrentScene, so a fault names the scene in which the layer was looked
// for.
std::string Player::CurrentSceneName() const {
    const std::string closeUp = OpenCloseUpName(*this);
    if (!closeUp.empty()) return closeUp;
    TheGame::GameLogic* logic = Logic();
    return logic ? LevelSupport::LevelProbe(*logic).PlaceName() : "";
}

bool Player::IsLevelBusy() { return !BusyWith().empty(); }

// Gives the first thing found that keeps the level from taking a click, in words for a fault, or
// an empty string when it is at rest. A level that is not running or not loaded counts as busy, so
// waits for rest carry on through loading.
std::string Player::BusyWith() {
    TheGame::GameLogic* logic = Logic();
    if (!logic || !LevelSupport::LevelProbe(*logic).IsLoaded()) return "no level running";
    const std::string video = Var("_fullscreen_video_state");
    // An empty state means that no video has set the variable, and it counts as rest just like
    // "stopped".
    if (!video.empty() && video != "stopped") return "the video (" + video + ")";
    if (Probe(*logic).Dialog().IsActive()) return "a dialog";
    // Found objects land in the list before anything else is done.
    if (!Probe(*logic).Steps().GetFlights().empty()) return "found objects flying";
    if (TheGame::Inventory* bar = Bar()) {
        if (bar->GetPopUp() && bar->GetPopUp()->IsOpen()) {
            SceneTools::SceneLayer* close = bar->GetScene()->GetLayer(kPopUpClose);
            Kestrix::GUIWindow* window = close ? close->GetWindow() : nullptr;
            // The button's visible flag, enabled flag and alpha are written out, for instance
            // "1/0/0.400000", so a pop-up that will not close shows which of the conditions in
            // CloseCard it fails.
            return "the give-item pop-up (its close button " +
                   (window ? std::to_string(window->effectiveVisible) + "/" + std::to_string(window->effectiveEnabled) +
                                 "/" + std::to_string(window->GetEffectiveAlpha())
                           : std::string("missing")) +
                   ", shown variable \"" + Var(TheGame::Inventory::kPopUpShownVariable) + "\")";
        }
        if (bar->AreItemsFlying()) return "items flying";
        if (bar->IsItemInUseAnimation()) return "an item in use";
    }
    const Kestrix::AnimationControl* camera = LevelSupport::LevelProbe(*logic).CameraAnimation().GetAnimationControl();
    if (camera && camera->playing) return "the camera";
    // The HUD's side panels slide off the screen and back in around a
    // dialog or a cut scene; a look at the screen waits till they rest.
    if (TheGame::UI* hud = Hud()) {
        const float slide = hud->GetSlide();
        // Both ends are positions of rest, fully out or fully in; values strictly between them
        // mean movement.
        if (slide > 0.0f && slide < 1.0f) return "the HUD's panels sliding";
        // Likewise a puzzle's rules strip coming up or going down.
        const TheGame::MiniGameDescription* rules = hud->GetDescription();
        // Without a description panel the value 1 is used, which counts as rest, so its absence
        // does not hold the level busy.
        const float rise = rules ? rules->GetPosition() : 1.0f;
        if (rise > 0.0f && rise < 1.0f) return "the rules strip sliding";
    }
    // A puzzle played in a hidden-object place's close-up counts its clicks
    // as wrong ones; quick enough, they earn the penalty, which holds every
    // click on the place until it has played.
    if (Probe(*logic).Hud().IsPenaltyPlaying()) return "the rapid-click penalty";
    return "";
}

// Counts the copies in the Waiting phase over all the bar's items; anything but one is a fault,
// none included. Two waiting copies give "shows 2 items at once" with both names. The fault is
// kept in a member because closing a card happens deep inside settling, and Play picks it up once
// the step returns.
void Player::NotePopUpItems(const TheGame::Inventory& bar) {
    // Items given together come one to a pop-up: one copy waits in it.
    if (!popUpFault.empty()) return;
    size_t waiting = 0;
    std::string names;
    for (const auto& item : bar.GetItems())
        for (const auto& copy : item->GetFlyingItems())
            if (copy->GetPhase() == QuestEngine::InventoryFlyingItem::Waiting) {
                ++waiting;
                names += (names.empty() ? "" : ", ") + item->GetInfo().GetName();
            }
    if (waiting != 1)
        popUpFault = "the give-item pop-up shows " + std::to_string(waiting) + " items at once (" + names + ")";
}

// Success at once when there is no bar or it is already down. Otherwise it is unlocked if need be,
// the pointer is taken away from it, and the wait lasts until it is neither raised nor still
// sliding.
bool Player::LowerBar() {
    TheGame::Inventory* bar = Bar();
    if (!bar || (!bar->IsRaised() && bar->GetRaiseAmount() <= 0.0f)) return true;
    // A locked bar stays up: its lock box unlocks it.
    if (bar->GetLockBox()->checked) {
        Click(Centre(*bar->GetLockBox()));
        // Reads the box again after the click: if it is still ticked the bar would not go down, so
        // there is no point in waiting.
        if (bar->GetLockBox()->checked) return false;
    }
    // Away from the bar, as a player's hand goes up to the scene.
    Move(Vector2(512.0f, 420.0f));
    return FramesUntil([&] { return !bar->IsRaised() && bar->GetRaiseAmount() <= 0.0f; }, kShortWait);
}

// Brings the level to rest as a player would, reading on through dialogs and closing item cards,
// and otherwise letting frames pass. The limit counts passes of the loop and not frames, since a
// pass may run three frames for a click or for the quiet check. Steps call it with 1 to move the
// level on a little at a time.
bool Player::SettleLevel(int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        if (!IsLevelBusy()) {
            // Quiet for a few frames running: what a script asks for in
            // answer comes a frame later.
            Frames(3);
            // Asked again after the quiet frames. If something has started meanwhile, the loop
            // goes on and deals with it.
            if (!IsLevelBusy()) return true;
            continue;
        }
        TheGame::GameLogic* logic = Logic();
        TheGame::UI* hud = Hud();
        if (logic && Probe(*logic).Dialog().IsActive() && hud) {
            // Each phrase read once it has faded in, as a player reads it;
            // a click while it fades out would go through to the place.
            const auto* dialog = &Probe(*logic).Dialog();
            // The button is clicked in the Shown stage and in no other; while a phrase fades in or
            // out a single frame passes instead.
            if (dialog && dialog->GetStage() != TheGame::Dialog::Shown)
                Frame();
            else
                ClickOn(*hud->GetScene(), "dialog_parent/dialog_text_parent/dialog_next");
            continue;
        }
        // Comes after the dialog, which therefore has to be read to its end before a card is
        // closed. A card still fading in gives false and falls through to the plain frame below.
        if (CloseCard()) continue;
        Frame();
    }
    return false;
}

// True says that the close button was clicked, not that the card has gone: the caller goes on
// looping until the pop-up is no longer open. False covers both no card and one that is not yet
// opaque.
bool Player::CloseCard() {
    TheGame::Inventory* bar = Bar();
    if (!bar || !bar->GetPopUp() || !bar->GetPopUp()->IsOpen()) return false;
    Kestrix::GUIWindow* close = HoverWindow(bar->GetScene()->GetLayer(kPopUpClose));
    if (!Shown(close) || close->GetEffectiveAlpha() <= 0.99f) return false;
    // Has to come before the click, because it counts the copies waiting in the card and closing
    // the card changes that.
    NotePopUpItems(*bar);
    Click(Centre(*close));
    return true;
}

// The steps ----------------------------------------------------------------

namespace {

// The top of the raised inventory bar in GUI space.
constexpr float kBarTop = 130.0f;

// Turns settling into a step's result. What the level is busy with is read after giving up, so the
// text names what still held it at the end.
std::string Settled(Player& player, const std::string& after) {
    return player.SettleLevel() ? "" : "the level stayed busy with " + player.BusyWith() + " after " + after;
}

// A layer of the current scene, shown and taking clicks.
std::string ClickSceneLayer(Player& player, const std::string& layer) {
    // A click made while something still plays could be swallowed or reach the wrong thing, so
    // rest comes first. The empty result at the end means just that the click was made; callers
    // wait for its effect themselves.
    if (!player.SettleLevel()) return "the level stayed busy with " + player.BusyWith();
    // Looked up after settling, which may change whether a close-up lies over the place.
    SceneTools::ScenePlayer* scene = player.CurrentScene();
    if (!scene) return "no current scene";
    Kestrix::GUIWindow* window = HoverWindow(scene->GetLayer(layer));
    if (!window) return "no layer \"" + layer + "\" in " + player.CurrentSceneName();
    // Kept apart from the missing layer above: here the scene has the layer, but the game has
    // hidden or disabled it.
    if (!Shown(window)) return "layer \"" + layer + "\" of " + player.CurrentSceneName() + " is not shown";
    // The raised bar covers the screen's bottom strip; a layer above it is
    // reached whatever the bar does (a hidden-object place never unlocks it).
    const Vector2 at = Player::Centre(*window);
    // With the bar's top at 130, a layer centred at y 100 has the bar lowered first, while one at
    // y 200 is clicked straight away.
    if (at.y < kBarTop && !player.LowerBar()) return std::string("the bar stayed up");
    player.Click(at);
    return "";
}

}  // namespace

// As with the other builders, nothing happens until Play calls the closure. Names are captured by
// value because the arguments are gone by then.
Step ClickLayer(const std::string& layer) {
    return {"click " + layer, [layer](Player& player) {
                const std::string why = ClickSceneLayer(player, layer);
                return why.empty() ? Settled(player, "the click") : why;
            }};
}

// Clicks the layer and lets the level settle before looking in the bar, since an item gets there
// by way of a pop-up and a flight that settling sees through.
Step TakeItem(const std::string& layer, const std::string& item) {
    return {"take " + item, [layer, item](Player& player) {
                const std::string why = ClickSceneLayer(player, layer);
                if (!why.empty()) return why;
                if (!player.SettleLevel()) return "the level stayed busy with " + player.BusyWith() + " after the click";
                if (!Holds(player, item))
                    return "the bar has no " + item + " after the click";
                return std::string();
            }};
}

namespace {

// Picks the item from the raised bar and carries it over the zone; clicks
// there, where the zone's layer stands.
std::string CarryItemAndClick(Player& player, const std::string& item, const std::string& zone) {
    if (!player.SettleLevel()) return std::string("the level stayed busy");
    TheGame::Inventory* bar = player.Bar();
    if (!bar) return std::string("no inventory bar");
    // The pointer at the screen's bottom edge raises the bar.
    player.Move(Vector2(512.0f, 8.0f));
    // Waits for the bar to be fully up, because slot positions are read next and would still be
    // moving on the way.
    if (!player.FramesUntil([&] { return bar->GetRaiseAmount() >= 1.0f; }, kShortWait))
        return std::string("the bar did not rise");
    // Scrolls a page at a time towards the item until its slot lies within the visible stretch.
    // Eight turns bound the loop, which also ends the search for an item that is not there.
    for (int turn = 0; turn < 8; ++turn) {
        const float x = bar->GetSlotCentre(item).x;
        if (x > TheGame::Inventory::kVisibleLeft && x < TheGame::Inventory::kVisibleRight) break;
        Kestrix::GUIButton* scroll = x <= TheGame::Inventory::kVisibleLeft ? bar->GetScrollLeftButton()
                                                                          : bar->GetScrollRightButton();
        player.Click(Player::Centre(*scroll));
        // Gives the scroll time to come to rest before the slot's position is read again.
        player.Frames(30);
        // Clicking the arrow took the pointer off the bottom edge, so it goes back there to keep
        // the bar raised.
        player.Move(Vector2(512.0f, 8.0f));
    }
    // A missing item has no slot position worth clicking, so this is settled before the position
    // is used below.
    if (!Holds(player, item)) return "the bar has no " + item;
    // Read after the scrolling, which moves the slots.
    const Vector2 slot = bar->GetSlotCentre(item);
    SceneTools::ScenePlayer* scene = player.CurrentScene();
    Kestrix::GUIWindow* target = scene ? HoverWindow(scene->GetLayer(zone)) : nullptr;
    if (!Shown(target)) return "no shown drop zone " + zone + " in " + player.CurrentSceneName();
    const Vector2 at = Player::Centre(*target);
    // Picked from its slot by a click, carried over, and used by a
    // click on the zone.
    player.Click(slot);
    // An empty hand after the click on the slot ends the step here. The text lists the slot, the
    // bar's height, the hovered slot and the page, which between them show whether the click
    // missed or came too early.
    if (!bar->GetActiveSlot())
        return "the bar gave no " + item + " into the hand (slot at " + std::to_string(slot.x) + " " +
               std::to_string(slot.y) + ", raised " + std::to_string(bar->GetRaiseAmount()) +
               ", hovered " + (bar->GetHoveredSlot() ? "a slot" : "none") + ", page " +
               std::to_string(bar->GetPage()) + ")";
    // Carries the item in eight equal moves with a frame for each, so the game sees the pointer
    // travel and not jump. From a slot at (200, 60) to a zone at (600, 460) the second move
    // reaches (300, 160) and the eighth the zone itself.
    for (int step = 1; step <= 8; ++step) {
        player.Move(slot + (at - slot) * (float(step) / 8.0f));
        player.Frame();
    }
    // The item follows the hand at its own pace.
    auto follows = [&] {
        // If the hand empties on the way there is nothing left to follow, and the wait runs out
        // into the fault below.
        if (!bar->GetActiveSlot()) return false;
        const Kestrix::Model* model =
            bar->GetActiveSlot()->GetItem()->GetView().GetSprite()->GetControl()->GetModel();
        // Uses the middle of the model's box in the world, so the test is where the item is drawn
        // and not where the pointer is. Clicking as soon as the pointer had arrived could come
        // before the item was over the zone.
        const Vector2 centre((model->boundingBox.worldMin.x + model->boundingBox.worldMax.x) * 0.5f,
                             (model->boundingBox.worldMin.y + model->boundingBox.worldMax.y) * 0.5f);
        return target->ContainsPoint(centre);
    };
    if (!player.FramesUntil(follows, kShortWait)) return item + " did not come over " + zone;
    player.Click(at);
    return std::string();
}

}  // namespace

// Success is read from the variable "_use-<item>-<zone>", which has to hold something after the
// click; an item that merely leaves the hand is not enough.
Step UseItem(const std::string& item, const std::string& zone) {
    return {"use " + item + " on " + zone, [item, zone](Player& player) {
                const std::string why = CarryItemAndClick(player, item, zone);
                if (!why.empty()) return why;
                // Read right after the click and again once the level has settled. Either reading
                // will do, so it counts whether the variable is set at once or later, and even if
                // it has been emptied again by then.
                const std::string used = player.Var("_use-" + item + "-" + zone);
                if (!player.SettleLevel()) return std::string("the level stayed busy after the use");
                if (used.empty() && player.Var("_use-" + item + "-" + zone).empty())
                    return "the zone did not take " + item;
                return std::string();
            }};
}

// The opposite of UseItem: the item is carried and clicked in the same way, but the step passes
// when the zone leaves the variable empty. It is read after settling, so a late acceptance is
// noticed.
Step OfferItem(const std::string& item, const std::string& zone) {
    return {"offer " + item + " to " + zone, [item, zone](Player& player) {
                const std::string why = CarryItemAndClick(player, item, zone);
                if (!why.empty()) return why;
                if (!player.SettleLevel()) return std::string("the level stayed busy after the click");
                if (!player.Var("_use-" + item + "-" + zone).empty()) return "the zone took " + item;
                return std::string();
            }};
}

Step OpenCloseUp(const std::string& opener, const std::string& closeUp) {
    return {"open " + closeUp, [opener, closeUp](Player& player) {
                const std::string why = ClickSceneLayer(player, opener);
                if (!why.empty()) return why;
                // Waits for the name asked for and not just for some close-up, so a click that
                // opens another one fails and the text tells which.
                if (!player.FramesUntil([&] { return OpenCloseUpName(player) == closeUp; }, kShortWait))
                    return "the close-up did not open (open: \"" + OpenCloseUpName(player) + "\")";
                // Faded in: its close button opaque.
                SceneTools::ScenePlayer* scene = player.CurrentScene();
                SceneTools::SceneLayer* closeLayer = scene ? scene->GetLayer("close_button") : nullptr;
                Kestrix::GUIWindow* close = closeLayer ? closeLayer->GetWindow() : nullptr;
                // A close-up without a close button leaves the pointer null. Shown then stays
                // false, the wait runs out, and the fault below names the missing button.
                if (!player.FramesUntil([&] { return Shown(close) && close->GetEffectiveAlpha() > 0.99f; },
                                        kShortWait))
                    return "the close-up did not fade in: " +
                           (close ? std::to_string(close->effectiveVisible) + " " +
                                        std::to_string(close->effectiveEnabled) + " " +
                                        std::to_string(close->GetEffectiveAlpha())
                                  : std::string("no close button in ") + player.CurrentSceneName());
                return Settled(player, "opening");
            }};
}

Step CloseCloseUp() {
    return {"close the close-up", [](Player& player) {
                // The name is kept from before the click, since closing is recognised by the name
                // changing. The button is then looked for in the close-up, because that is the
                // current scene while it is open.
                const std::string open = OpenCloseUpName(player);
                if (open.empty()) return std::string("no close-up is open");
                const std::string why = ClickSceneLayer(player, "close_button");
                if (!why.empty()) return why;
                if (!player.FramesUntil([&] { return OpenCloseUpName(player) != open; }, kShortWait))
                    return "the close-up " + open + " stayed open";
                return Settled(player, "closing");
            }};
}

namespace {

// The open puzzle, once its close-up has faded in.
QuestEngine::MiniGameBase* WaitForPuzzle(Player& player, const std::string& name, std::string& why) {
    // Null is the sign of failure and goes with a text in why; on success why is left alone.
    TheGame::GameLogic* logic = player.Logic();
    if (!logic) {
        why = "no level";
        return nullptr;
    }
    QuestEngine::MiniGamesManager& games = player.Probe(*logic).MiniGames();
    // Both the presence and the name are asked for again at each frame, as the open puzzle may
    // appear or change while waiting.
    if (!player.FramesUntil([&] { return games.GetOpenMiniGame() && games.GetOpenMiniGame()->GetName() == name; },
                            kShortWait)) {
        why = "the puzzle " + name + " is not open (open: " +
              (games.GetOpenMiniGame() ? games.GetOpenMiniGame()->GetName() : std::string("none")) + ")";
        return nullptr;
    }
    return games.GetOpenMiniGame();
}

// The amount in the text and the points constant below it describe the same payment and have to be
// changed together; the same goes for the pair for a skip.
constexpr const char* kPuzzlePlate = "Puzzle solved: +500";
constexpr int32_t kPuzzlePoints = 500;
// A skip pays a plate of its own, worth less than a solve.
constexpr const char* kSkipPlate = "Puzzle skipped: +100";
constexpr int32_t kSkipPoints = 100;

// The plate over a finished puzzle's board: a skip's says so; the fuse
// box's says what its last loop did, every other one says the puzzle is
// solved.
std::string PlateOf(const std::string& closeUp, bool skipped) {
    if (skipped) return kSkipPlate;
    // The skip is dealt with first, so even this close-up shows the common skip plate when its
    // puzzle is skipped.
    return closeUp == "jx_loft_sub_fusebox" ? "Lights on: +500" : kPuzzlePlate;
}

// The key under which the profile keeps the achievement; the text below it is what the toast shows
// on the screen. One tells that it is won, the other that the player sees it.
constexpr const char* kFirstSolved = "achievment_01";
constexpr const char* kFirstSolvedToast = "Achievement: First puzzle solved";

// The score, whether the first solved puzzle's achievement is won and
// whether this profile was paid for the puzzle before (a chapter played
// again), before a puzzle ends.
struct BeforeTheEnd {
    int32_t score = 0;
    bool firstWon = false;
    bool paidBefore = false;
};

TheGame::Profile* PlayerProfile(Player& player) {
    return TheGame::CurrentGameProfile(player.GetTheGame()->GetProfileManager());
}

// With no profile, or no such achievement in it, the answer is that it is not won.
bool FirstSolvedWon(Player& player) {
    TheGame::Profile* profile = PlayerProfile(player);
    const QuestEngine::Achievement* first = profile ? profile->GetAchievements().Find(kFirstSolved) : nullptr;
    return first && first->received;
}

BeforeTheEnd ReadBeforeTheEnd(Player& player, const std::string& puzzle) {
    TheGame::Profile* profile = PlayerProfile(player);
    if (!profile) return {};
    // Filled in the order of the struct's fields: score, achievement, paid before. The puzzle's
    // name is the key among the awarded ids, so a replay is recognised by profile and puzzle.
    return {profile->totalScore, FirstSolvedWon(player), profile->scoreState->awardedIds.count(puzzle) > 0};
}

// What a player sees as a puzzle ends: the board still in its close-up with
// the plate below it and its points on the score, and, for the first puzzle
// solved, the achievement's toast soon after.
// A puzzle the profile was paid for already pays nothing again.
std::string SuccessShown(Player& player, const std::string& closeUp, const BeforeTheEnd& before, bool skipped) {
    bool seen = false;
    const std::string plate = PlateOf(closeUp, skipped);
    // The condition also stores whether the plate was seen. A close-up that has shut ends the wait
    // before the text is looked for, so seen stays false; this is how a plate that never came is
    // told from one that did.
    player.FramesUntil([&] { return OpenCloseUpName(player) != closeUp || (seen = TextSeen(player, plate)); },
                       kLongWait);
    // For a puzzle paid for before, the tests turn round: the close-up has to shut without the
    // plate, and the score has to be exactly what it was.
    if (before.paidBefore) {
        if (seen) return "the close-up " + closeUp + " shows \"" + plate + "\" to a profile paid for it before";
        if (PlayerProfile(player)->totalScore != before.score)
            return "a puzzle paid for before moved the score from " + std::to_string(before.score) + " to " +
                   std::to_string(PlayerProfile(player)->totalScore);
        return std::string();
    }
    if (!seen) return "the close-up " + closeUp + " shut without \"" + plate + "\" seen beside its board";
    // The solved board and its plate as the plate settles, photographed
    // (the plate stands clear of it, in the bar's corner).
    player.Frames(6);
    player.Photograph("solved-" + closeUp);
    // A lower bound and not an exact sum. From 1200 a solve wants at least 1700 and a skip at
    // least 1300; more is allowed, as something else may pay at the same moment.
    const int32_t wanted = before.score + (skipped ? kSkipPoints : kPuzzlePoints);
    const std::string shown = player.Var("TOTAL_SCORE");
    // The score on display must match the profile's exactly, so a total that was raised but not
    // passed on to the level's variable is a fault too.
    if (PlayerProfile(player)->totalScore < wanted || shown != std::to_string(PlayerProfile(player)->totalScore))
        return "with the plate up the score is " + shown + ", not " + std::to_string(wanted) + " or more";
    // The toast is expected just when this ending won the achievement: not won before, won now. In
    // the other cases there is nothing more to look for.
    if (before.firstWon || !FirstSolvedWon(player)) return std::string();
    // The toast waits for a card the puzzle hands over to be closed.
    for (int frame = 0; frame < kLongWait && !TextSeen(player, kFirstSolvedToast); ++frame)
        if (!player.CloseCard()) player.Frame();
    // The loop above ends on the toast or on the limit without saying which, so the screen is
    // asked once more.
    if (!TextSeen(player, kFirstSolvedToast))
        return std::string("the first puzzle solved shows no \"") + kFirstSolvedToast + "\"";
    return std::string();
}

std::string WaitForPuzzleGone(Player& player, const std::string& closeUp) {
    // Any change of name will do, whether the place is back or another close-up has opened. Then
    // comes whatever the puzzle set off, such as a dialog or an item given.
    if (!player.FramesUntil([&] { return OpenCloseUpName(player) != closeUp; }, kLongWait))
        return "the close-up " + closeUp + " stayed open after the puzzle";
    return Settled(player, "the puzzle");
}

}  // namespace

namespace {

// Whether a part of the bar shows above the screen's bottom edge.
bool BarShows(TheGame::Inventory* bar) {
    // Judges by what is drawn and not by the bar's own state: a part counts when it belongs to the
    // bar's root window and reaches more than half a unit above the bottom edge. A bar that has
    // slid out fully gives false.
    const Kestrix::GUIWindow* root = bar && bar->GetScene() ? bar->GetScene()->GetRootWindow() : nullptr;
    if (!root) return false;
    for (const ScreenPart& part : ScreenParts())
        if (part.drawn && part.box.top > 0.5f &&
            std::find(part.windows.begin(), part.windows.end(), root) != part.windows.end())
            return true;
    return false;
}

// The open puzzle's rules at rest in the description panel, their text
// whole on the screen, with the object list (in a search's place) or the
// bar gone from under it; photographed ("rules-<puzzle>").
std::string RulesShown(Player& player, const std::string& name) {
    TheGame::UI* hud = player.Hud();
    TheGame::MiniGameDescription* panel = hud ? hud->GetDescription() : nullptr;
    if (!panel) return "no description panel";
    TheGame::GroupsDisplayList* list = hud->GetItemList();
    // Covers a place without an object list, where nothing can show under the rules.
    const auto listShows = [list] { return list && list->GetContainer()->effectiveVisible; };
    // The result is dropped on purpose of the checks that follow: they go through the conditions
    // one by one, so a timeout is reported by the part that was wrong.
    player.FramesUntil(
        [&] { return panel->IsShown() && panel->GetPosition() <= 0.0f && !listShows() && !BarShows(player.Bar()); },
        kShortWait);
    if (!panel->IsShown() || !panel->GetPanel()->effectiveVisible) return "the rules of " + name + " are not shown";
    if (listShows()) return "the object list stays under the rules of " + name;
    if (BarShows(player.Bar())) return "the bar stays under the rules of " + name;
    const Kestrix::GUIWindow* label = panel->GetDescriptionLabel();
    const std::vector<ScreenText> texts = VisibleTexts();
    // Finds the text by the window that draws it, the first in its list, and not by its wording,
    // so the rules may be in any language.
    const auto text = std::find_if(texts.begin(), texts.end(),
                                   [label](const ScreenText& t) { return !t.windows.empty() && t.windows[0] == label; });
    if (text == texts.end()) return "the rules of " + name + " have no text";
    const ScreenBox& box = text->letters;
    // Compares the box of the letters themselves with the screen, so a label that fits but whose
    // text runs over its edge is still caught.
    if (box.left < 0.0f || box.bottom < 0.0f || box.right > GameFramework::kScreenWidth ||
        box.top > GameFramework::kScreenHeight)
        return "the rules of " + name + " run off the screen";
    player.Photograph("rules-" + name);
    return "";
}

// A player stuck in the open puzzle has the HUD's skip button at hand, in a
// hidden-object place too: shown, and taking a push now or once the charge
// a hint or skip spent is back.
std::string SkipOffered(Player& player, const std::string& name) {
    TheGame::UI* hud = player.Hud();
    if (!hud) return "no HUD";
    const auto offered = [&] {
        const Kestrix::GUIWindow* window = HoverWindow(hud->GetScene()->GetLayer(TheGame::UI::kSkipButton));
        const bool charging = player.Var("_hint_state") == "charging";
        // A disabled button passes while the charge is coming back, as it will take a push later.
        // SkipPuzzle is stricter and waits until the button is enabled and charged, because it
        // really pushes it.
        return hud->GetHintSkipMode() == TheGame::UI::ModeSkip && window && window->effectiveVisible &&
               (window->effectiveEnabled || charging) && window->GetEffectiveAlpha() > 0.99f;
    };
    return player.FramesUntil(offered, kShortWait) ? std::string() : name + " offers no skip";
}

}  // namespace

// Solves through the same mouse input as the rest of the script. The order matters: the rules and
// the skip button are checked on the untouched board, the state before the end is noted, the
// solver plays, and then the plate, the points and the closing are followed.
Step SolvePuzzle(const std::string& name) {
    return {"solve " + name, [name](Player& player) {
                std::string why;
                if (!player.SettleLevel()) return std::string("the level stayed busy");
                QuestEngine::MiniGameBase* game = WaitForPuzzle(player, name, why);
                if (!game) return why;
                why = RulesShown(player, name);
                if (why.empty()) why = SkipOffered(player, name);
                if (!why.empty()) return why;
                const QuestEngine::MiniGameConfig* config = player.Probe(*player.Logic()).MiniGames().GetOpenConfig();
                // The configured type picks the solver. Without a configuration it is empty, and
                // the step ends with the missing solver named.
                const std::string type = config ? config->type : "";
                const MiniGameTests::PuzzleSolver* solver = MiniGameTests::FindPuzzleSolver(type);
                if (!solver) return "no solver for the puzzle type \"" + type + "\"";
                // The close-up's name and the profile's score are taken before the solver starts,
                // since finishing the puzzle changes both.
                const std::string closeUp = OpenCloseUpName(player);
                const BeforeTheEnd before = ReadBeforeTheEnd(player, name);
                // Stops frames the moment the puzzle is complete, so it can still be read after
                // the solver returns and the plate is not missed.
                GameInput input(player, [game] { return game->IsCompleted(); });
                // The solver's own word is not enough; the game has to regard the puzzle as
                // completed as well.
                if (!(*solver)(input, *game) || !game->IsCompleted())
                    return "the " + type + " solver did not complete " + name;
                // Read before any further frame is run, while the puzzle is still there to ask.
                if (game->WasSkipped()) return name + " was skipped, not solved";
                why = SuccessShown(player, closeUp, before, false);
                if (!why.empty()) return why;
                return WaitForPuzzleGone(player, closeUp);
            }};
}

Step SkipPuzzle(const std::string& name) {
    return {"skip " + name, [name](Player& player) {
                std::string why;
                QuestEngine::MiniGameBase* game = WaitForPuzzle(player, name, why);
                if (!game) return why;
                TheGame::UI* hud = player.Hud();
                if (!hud) return std::string("no HUD");
                const std::string closeUp = OpenCloseUpName(player);
                // The skip button charges on the game's time: long frames.
                bool ready = false;
                // At most 2000 frames of 250 ms, or 500 seconds of game time, in which a spent
                // charge can come back.
                for (int frame = 0; frame < 2000 && !ready; ++frame) {
                    SceneTools::SceneLayer* skip = hud->GetScene()->GetLayer(TheGame::UI::kSkipButton);
                    Kestrix::GUIWindow* window = HoverWindow(skip);
                    ready = hud->GetHintSkipMode() == TheGame::UI::ModeSkip && Shown(window) &&
                            window->GetEffectiveAlpha() > 0.99f && player.Var("_hint_state") != "charging";
                    // No frame runs once the button is ready, so the click below meets it in the
                    // state just seen.
                    if (!ready) player.Frame(250);
                }
                if (!ready) return std::string("the skip button never became ready");
                // Taken right before the click, after the long wait, so that points which came in
                // during the recharge are not counted towards the skip.
                const BeforeTheEnd before = ReadBeforeTheEnd(player, name);
                if (!player.ClickOn(*hud->GetScene(), TheGame::UI::kSkipButton))
                    return std::string("no skip button");
                // Ends on the frame that completes the puzzle, and the skipped flag is read before
                // another runs. The flag tells a skip from a board that was solved.
                if (!player.FramesUntil([&] { return game->IsCompleted(); }, kLongWait))
                    return std::string("the skip did not complete the puzzle");
                if (!game->WasSkipped()) return std::string("the puzzle does not count as skipped");
                why = SuccessShown(player, closeUp, before, true);
                if (!why.empty()) return why;
                return WaitForPuzzleGone(player, closeUp);
            }};
}

namespace {

// The settled level, when its place has a search; else why not.
TheGame::GameLogic* SearchLevel(Player& player, std::string& why) {
    // Expects why to be empty on entry, since it decides between the level and null at the end.
    // The level is asked for after settling, which may have moved it on.
    TheGame::GameLogic* logic = player.SettleLevel() ? player.Logic() : nullptr;
    if (!logic) why = "the level stayed busy";
    else if (!LevelSupport::LevelProbe(*logic).Groups()) why = "no hidden objects here";
    return why.empty() ? logic : nullptr;
}

}  // namespace

Step FindHiddenObjects() {
    return {"find the hidden objects", [](Player& player) {
                std::string why;
                TheGame::GameLogic* logic = SearchLevel(player, why);
                if (!logic) return why;
                // Kept for the whole search because the variable that marks its end is named after
                // the place, "_hidden_completed-<place>".
                const std::string place = LevelSupport::LevelProbe(*logic).PlaceName();
                // A place that lists its groups one at a time brings the next
                // group's objects in only once the last title has crossed out
                // and slid away: the wait for something to click is bounded
                // apart from the clicks.
                int clicks = 0;
                int waited = 0;
                // Two bounds: 64 clicks in all, and 1500 frames in a row with nothing to click.
                // The second is set back by each click, so the pauses between groups do not add
                // up.
                while (clicks < 64 && waited < kLongWait) {
                    if (player.Var("_hidden_completed-" + place) == "1") return player.SettleLevel() ? std::string()
                        : std::string("the level stayed busy after the search");
                    // The first object not yet found that stands shown.
                    SceneTools::ScenePlayer* scene = player.Probe(*logic).Place();
                    Kestrix::GUIWindow* target = nullptr;
                    // Goes through all the groups but keeps the first match, as target is set
                    // once. An object's name is also its layer's name in the place's scene, and
                    // objects of a group not yet brought in fail the Shown test.
                    for (const auto& group : LevelSupport::LevelProbe(*logic).Groups()->GetGroups())
                        for (const auto& item : group->GetItems()) {
                            Kestrix::GUIWindow* window = HoverWindow(scene->GetLayer(item->name));
                            if (!target && !item->found && Shown(window)) target = window;
                        }
                    if (!target) {
                        // Ten frames between looks, so the wait gives up after 150 looks in a row
                        // without an object.
                        player.Frames(10);
                        waited += 10;
                        continue;
                    }
                    waited = 0;
                    ++clicks;
                    player.Click(Player::Centre(*target));
                    // The result is not used: if the level is still busy, the next pass looks
                    // again and the bounds above end the loop.
                    player.SettleLevel();
                }
                return "the search of " + place + " did not end (" + std::to_string(clicks) + " clicks" +
                       (waited >= kLongWait ? ", then nothing to click for " + std::to_string(waited) + " frames)"
                                            : ")");
            }};
}

namespace {

// Thrown out of the mahjong solver when the level has closed the board it
// plays: the solver holds the board and must not touch it again.
struct BoardClosed {};

}  // namespace

Step SearchByMahjong() {
    return {"search by mahjong", [](Player& player) {
                std::string why;
                TheGame::GameLogic* logic = SearchLevel(player, why);
                if (!logic) return why;
                const std::string place = LevelSupport::LevelProbe(*logic).PlaceName();
                // Borrows another step's action by calling its closure directly; its fault is
                // returned as this step's own.
                const std::string pressed = PressHud(kMahjongButton).play(player);
                if (!pressed.empty()) return pressed;
                if (!player.FramesUntil([&] { return LevelSupport::RunningAlternative(*logic) != nullptr; }, kShortWait))
                    return std::string("no mahjong board opened");
                auto* board = LevelSupport::RunningAlternative(*logic);
                if (!board) return std::string("the place's alternative is not the mahjong board");
                // Dealt and faded in before the first pair is taken.
                player.FramesUntil([&] { return board->GetPlayState() == TheGame::Mahjong::Playing; }, kShortWait);
                // A few frames more after play has begun, for the board to stand fully on the
                // screen before it is photographed and played.
                player.Frames(15);
                player.Photograph("mahjong-board");
                // The board closes once its pairs have found every object of
                // the place, whether or not it is empty by then.
                GameInput input(player, [&player, board] {
                    // Asked before a tile is touched again: when the level has gone or runs
                    // another board, the pointer held by the solver must not be used. Throwing is
                    // the way out, as returning true would just stop the frames and leave the
                    // solver running.
                    if (!player.Logic() || LevelSupport::RunningAlternative(*player.Logic()) != board) throw BoardClosed();
                    return false;
                });
                // Stays false when the board closes under the solver. That is a normal ending, so
                // the exception is swallowed, and this value is used for the text of a fault
                // alone.
                bool cleared = false;
                try {
                    cleared = MiniGameTests::SolveMahjong(input, *board);
                } catch (const BoardClosed&) {
                }
                // The fault reads the board's counts, which is possible because in this branch an
                // alternative is still running.
                if (!player.FramesUntil([&] { return !LevelSupport::RunningAlternative(*logic); }, kLongWait))
                    return "the board stayed open (" + std::to_string(board->GetRemovedCount()) + " tiles removed, " +
                           (cleared ? "cleared" : "not cleared") + ", play state " +
                           std::to_string(board->GetPlayState()) + ", " +
                           std::to_string(LevelSupport::LevelProbe(*logic).Groups()->CountOpenGroups()) + " groups open)";
                // The board closing is not proof enough: the place must have marked its search as
                // done.
                if (player.Var("_hidden_completed-" + place) != "1")
                    return "the board closed with the search of " + place + " not done";
                return Settled(player, "the search");
            }};
}

// Presses without settling before or after, so it can be used while the level is doing something.
// A button that is not there fails in the same way as one that stays hidden, after the short wait.
Step PressHud(const std::string& button) {
    return {"press " + button, [button](Player& player) {
                TheGame::UI* hud = player.Hud();
                if (!hud) return std::string("no HUD");
                Kestrix::GUIWindow* window = HoverWindow(hud->GetScene()->GetLayer(button));
                if (!player.FramesUntil([&] { return Shown(window) && window->GetEffectiveAlpha() > 0.99f; },
                                        kShortWait))
                    return "the HUD's " + button + " is not shown";
                player.Click(Player::Centre(*window));
                return std::string();
            }};
}

namespace {

// The map opened by the HUD's button once the level has settled; none when
// it did not open, and `fault` says why.
QuestEngine::TravelMap* OpenMap(Player& player, std::string& fault) {
    // Every way out that returns null has set the fault. On success the fault is untouched, so
    // callers can start from an empty one and add to it.
    if (!player.SettleLevel()) {
        fault = "the level stayed busy";
        return nullptr;
    }
    TheGame::UI* hud = player.Hud();
    TheGame::GameLogic* logic = player.Logic();
    if (!hud || !logic) {
        fault = "no HUD or map";
        return nullptr;
    }
    if (!player.ClickOn(*hud->GetScene(), "left_part_parent/map_button")) {
        fault = "no map button";
        return nullptr;
    }
    QuestEngine::TravelMap& map = player.Probe(*logic).Map();
    // Asks both the map itself and the level's variable, so the wait lasts until the opening has
    // finished and the slots can be clicked.
    if (!player.FramesUntil([&] { return map.IsOpen() && player.Var("_map_state") == "opened"; }, kShortWait)) {
        fault = "the map did not open";
        return nullptr;
    }
    return &map;
}

}  // namespace

Step TravelTo(const std::string& place, bool settle) {
    return {"travel to " + place + " by the map", [place, settle](Player& player) {
                std::string fault;
                QuestEngine::TravelMap* opened = OpenMap(player, fault);
                if (!opened) return fault;
                QuestEngine::TravelMap& map = *opened;
                Kestrix::GUIWindow* slot = nullptr;
                const auto& names = map.GetPlaceNames();
                // Names and slots are matched by index, and the loop stops at the shorter of the
                // two lists.
                for (size_t i = 0; i < names.size() && i < map.GetSlots().size(); ++i)
                    if (names[i] == place) slot = HoverWindow(map.GetSlots()[i].iconLayer);
                if (!slot) return "the map has no " + place;
                player.Frames(30);
                player.Photograph("map");
                player.Click(Player::Centre(*slot));
                // The level is asked for anew at each frame, because travelling may replace it.
                // The map and the slot belong to the level that is being left and are not touched
                // after the click.
                if (!player.FramesUntil(
                        [&] {
                            return player.Logic() && LevelSupport::LevelProbe(*player.Logic()).PlaceName() == place &&
                                   LevelSupport::LevelProbe(*player.Logic()).IsLoaded();
                        },
                        kLongWait))
                    return std::string("the level did not go there");
                // Without settling, the step ends as soon as the place is loaded, possibly with a
                // dialog or video still playing for the next step to deal with.
                return settle ? Settled(player, "travelling") : std::string();
            }};
}

// Opens the map, compares the padlock with what is expected and shuts the map again. The closing
// is done even after a mismatch, and the fault is returned at the end.
Step ExpectOnTheMap(const std::string& place, bool enterable) {
    return {"the map shows " + place + (enterable ? " open" : " locked"), [place, enterable](Player& player) {
                std::string fault;
                QuestEngine::TravelMap* opened = OpenMap(player, fault);
                if (!opened) return fault;
                QuestEngine::TravelMap& map = *opened;
                const auto& names = map.GetPlaceNames();
                // A place that is not found gives the index one past the end, which the next line
                // turns into a fault before it is used.
                const size_t slot = size_t(std::find(names.begin(), names.end(), place) - names.begin());
                if (slot >= names.size() || slot >= map.GetSlots().size()) return "the map has no " + place;
                player.Frames(10);
                // The padlock over the slot, as the map's script shows it.
                SceneTools::SceneLayer* icon = map.GetSlots()[slot].iconLayer;
                SceneTools::SceneLayer* lock = icon ? icon->GetParentLayer() : nullptr;
                // The padlock is a sibling of the icon: from the icon's layer one step up to the
                // slot, then down to its "locked" child. An icon at "map/slot_3/icon" would lead
                // to "map/slot_3/locked".
                lock = lock ? map.GetScene().GetLayer(lock->GetPath() + "/locked") : nullptr;
                const Kestrix::GUIWindow* padlock = HoverWindow(lock);
                if (!padlock) return "the map has no padlock over " + place;
                const bool locked = Shown(padlock) && padlock->GetEffectiveAlpha() > 0.5f;
                const std::string slots = player.Var("_engine_map_availabled_scenes");
                // The two are opposites when the map is right. Equal values mean either a padlock
                // over a place that should be open or none over one that should be locked.
                if (locked == enterable)
                    fault = "the map shows " + place + (locked ? " locked" : " open") + " (slots " + slots + ")";
                if (!player.ClickOn(map.GetScene(), "close_button")) return fault + "; the map has no close button";
                if (!player.FramesUntil([&] { return !map.IsOpen(); }, kShortWait))
                    return fault + "; the map did not close";
                return fault;
            }};
}

namespace {

// Frames until the place's level runs, then until it settles.
std::string Arrive(Player& player, const std::string& place) {
    // Waits for the name and for loading to finish, with the level asked for at each frame. The
    // fault reports the game-wide logic state too, which can be read even when no level is
    // running.
    if (!player.FramesUntil(
            [&] {
                return player.Logic() && LevelSupport::LevelProbe(*player.Logic()).PlaceName() == place &&
                       LevelSupport::LevelProbe(*player.Logic()).IsLoaded();
            },
            kLongWait))
        return "the level did not go to " + place + " (level " +
               (player.Logic() ? LevelSupport::LevelProbe(*player.Logic()).PlaceName() : std::string("none")) +
               ", busy with " + player.BusyWith() + ", state " + player.GameVar("_engine_game_logic_state") + ")";
    return Settled(player, "arriving");
}

}  // namespace

// The layer is one in the current place that leads out of it; the click is the same as
// ClickLayer's, but the wait afterwards is for another place.
Step WalkTo(const std::string& layer, const std::string& place) {
    return {"walk through " + layer + " to " + place, [layer, place](Player& player) {
                const std::string why = ClickSceneLayer(player, layer);
                return why.empty() ? Arrive(player, place) : why;
            }};
}

// Clicks nothing: it is for a journey that the game starts by itself after the step before.
Step SentOnTo(const std::string& place) {
    return {"be sent on to " + place, [place](Player& player) { return Arrive(player, place); }};
}

Step WaitForVariable(const std::string& name, const std::string& value) {
    return {"wait for " + name + " = \"" + value + "\"", [name, value](Player& player) {
                // Each pass moves the level on by one round of settling, so dialogs are read and
                // cards closed on the way and cannot block the script that sets the variable.
                // Waiting for an empty value also succeeds on a variable that does not exist.
                for (int frame = 0; frame < kLongWait; ++frame) {
                    if (player.Var(name) == value) return std::string();
                    player.SettleLevel(1);
                }
                return name + " reads \"" + player.Var(name) + "\"";
            }};
}

Step Settle() {
    return {"settle", [](Player& player) { return Settled(player, "waiting"); }};
}

Step PressHint() {
    return {"press the hint", [](Player& player) {
                if (!player.SettleLevel()) return std::string("the level stayed busy");
                TheGame::UI* hud = player.Hud();
                if (!hud) return std::string("no HUD");
                Kestrix::GUIWindow* button = HoverWindow(hud->GetScene()->GetLayer(TheGame::UI::kHintButton));
                // A hint used a short while ago recharges on the game's time: long frames.
                bool ready = false;
                for (int frame = 0; frame < 2000 && !ready; ++frame) {
                    // The button must be in its hint mode. In an open puzzle the HUD offers the
                    // skip instead, and the wait would run out there.
                    ready = hud->GetHintSkipMode() == TheGame::UI::ModeHint && Shown(button) &&
                            button->GetEffectiveAlpha() > 0.99f && player.Var("_hint_state") != "charging";
                    if (!ready) player.Frame(250);
                }
                if (!ready) return std::string("the hint button never became ready");
                // Taken before the click, so that the fault and the picture carry the scene in
                // which the hint was asked for.
                const std::string scene = player.CurrentSceneName();
                player.Click(Player::Centre(*button));
                // Runes circle what the hint points at, or a comment says there is none.
                auto points = [&] {
                    // One active set of runes is enough; the comment counts once it is opaque.
                    // Either is an answer to the press, so a scene with nothing to point at passes
                    // too.
                    for (const auto& runes : hud->GetHintRunes())
                        if (runes->IsActive()) return true;
                    return hud->GetCommentBox() && hud->GetCommentBox()->GetAlpha() > 0.99f;
                };
                if (!player.FramesUntil(points, kShortWait)) return "no hint showed in " + scene;
                // The runes closed in on their target.
                player.FramesUntil(
                    [&] {
                        // Just active runes matter, so a hint given as a comment passes at once.
                        // The wait's result is not used: the picture is taken at the latest when
                        // the limit is reached.
                        for (const auto& runes : hud->GetHintRunes())
                            if (runes->IsActive() && runes->GetStage() == TheGame::HintRunes::Closing) return false;
                        return true;
                    },
                    kShortWait);
                player.Photograph("hint-" + scene);
                return Settled(player, "the hint");
            }};
}

namespace {

// A book of the HUD opened by its button, shown with its close button and
// photographed; `check` reads it open ("" when right), then its close
// button shuts it.
std::string ReadBook(Player& player, const std::string& what, const char* button, const std::string& closeLayer,
                     QuestEngine::Diary& (LevelSupport::LevelProbe::*of)() const, const std::string& photo,
                     const std::function<std::string(QuestEngine::Diary&)>& check) {
    if (!player.SettleLevel()) return std::string("the level stayed busy");
    TheGame::UI* hud = player.Hud();
    TheGame::GameLogic* logic = player.Logic();
    if (!hud || !logic) return std::string("no HUD");
    // The member pointer chooses which book of the level to read, so the diary and the star
    // collection share this function. The brackets are needed because a call binds more tightly
    // than the pointer access.
    QuestEngine::Diary& book = (player.Probe(*logic).*of)();
    if (!player.ClickOn(*hud->GetScene(), button)) return "no button for " + what;
    if (!player.FramesUntil([&] { return book.IsOpen(); }, kShortWait)) return what + " did not open";
    Kestrix::GUIWindow* close = HoverWindow(book.GetScene().GetLayer(closeLayer));
    if (!player.FramesUntil([&] { return Shown(close) && close->GetEffectiveAlpha() > 0.99f; }, kShortWait))
        return what + "'s close button is not shown";
    player.Photograph(photo);
    // Read while the book is open and fully shown. A fault leaves at once with the book still
    // open, which does no harm to the run since the script stops there.
    const std::string fault = check(book);
    if (!fault.empty()) return fault;
    player.Click(Player::Centre(*close));
    if (!player.FramesUntil([&] { return !book.IsOpen(); }, kShortWait)) return what + " stayed open";
    return Settled(player, what);
}

}  // namespace

// Checks nothing inside the book: opening, showing its close button and shutting again is what is
// asked for here.
Step ReadDiary() {
    return {"read the diary", [](Player& player) {
                return ReadBook(player, "the diary", TheGame::UI::kDiaryButton, "book/close_button",
                                &LevelSupport::LevelProbe::Diary, "diary",
                                [](QuestEngine::Diary&) { return std::string(); });
            }};
}

// The star collection opened from the HUD's star button: its page shown
// with a star in the slot of each star found so far and none in the others.
Step ReadStars() {
    return {"read the star collection", [](Player& player) {
                return ReadBook(player, "the star collection", TheGame::UI::kArtefactButton, "page/close",
                                &LevelSupport::LevelProbe::ArtefactBook, "artefact",
                                [&player](QuestEngine::Diary& book) {
                                    // Goes through the five slots, pairing for instance the layer
                                    // "page/slot_3/star" with the variable "star_3_found".
                                    for (int star = 1; star <= 5; ++star) {
                                        const std::string layer = "page/slot_" + std::to_string(star) + "/star";
                                        SceneTools::SceneLayer* shown = book.GetScene().GetLayer(layer);
                                        const bool found = player.Var("star_" + std::to_string(star) + "_found") == "1";
                                        // The two truths must agree. An opaque star with its
                                        // variable not "1" is a fault, and so is a faint one with
                                        // the variable at "1"; a missing layer fails either way.
                                        if (!shown || (shown->GetWindow()->GetEffectiveAlpha() > 0.5f) != found)
                                            return layer + (found ? " is not shown for a star found"
                                                                  : " is shown for a star not found");
                                    }
                                    return std::string();
                                });
            }};
}

namespace {

// A button of a front-end scene, waited for until shown and opaque, then
// clicked.
std::string ClickFrontEnd(Player& player, SceneTools::ScenePlayer* scene, const std::string& layer) {
    if (!scene) return "no scene for " + layer;
    Kestrix::GUIWindow* window = HoverWindow(scene->GetLayer(layer));
    if (!window) return "no layer " + layer;
    // Uses the long limit, because a window of the menus may come up after a load or another
    // window's fade. The empty result means the click was made, not that it had an effect.
    if (!player.FramesUntil([&] { return Shown(window) && window->GetEffectiveAlpha() > 0.99f; }, kLongWait))
        return "the layer " + layer + " is not shown";
    player.Click(Player::Centre(*window));
    return "";
}

// Two scenes make up the front end: this one holds the main, welcome and difficulty windows, the
// one below it the in-level menu, the congratulations and the button that closes the credits. A
// layer has to be looked up in the right one.
SceneTools::ScenePlayer* MenuScene(Player& player) { return player.GetTheGame()->GetMainMenu()->GetScene(); }
SceneTools::ScenePlayer* GuiScene(Player& player) { return player.GetTheGame()->GetGUI()->GetScene(); }

// Ends in a slash so that a button's name can be put straight after it.
constexpr const char* kMenuControls = "window_main_menu/controls/";

}  // namespace

// The picture logo shown whole: its window shows the rows of its texture
// the picture lies in, so no black band stands along the screen's bottom.
std::string PictureLogoFault() {
    Kestrix::RenderSystem* render = Kestrix::RenderSystem::Get();
    // Without a renderer an empty picture is used, so both that case and a failed reading end in
    // the width test below.
    const TestSupport::Picture screen = render ? TestSupport::ReadScreenImage(*render) : TestSupport::Picture();
    if (screen.width == 0) return "the screen cannot be read";
    uint32_t black = 0, counted = 0;
    for (uint32_t y = 0; y < screen.height / 4; ++y)  // bottom row first
        for (uint32_t x = 0; x < screen.width; ++x, ++counted) {
            const TestSupport::Rgb c = screen.ColorAt(x, y);
            // Near black counts as black: channels of 7, 8 and 8 add up to 23 and count, three of
            // 8 add up to 24 and do not.
            if (c.r + c.g + c.b < 24) ++black;
        }
    // More than half has to be black. On a screen of 1024 by 768 the lowest 192 rows hold 196608
    // pixels, so 98304 black ones pass and 98305 do not. A logo with some dark ground along its
    // bottom is thus accepted.
    return black * 2 > counted ? "the picture logo leaves the screen's bottom quarter black" : "";
}

Step PlayLogos() {
    return {"play the logos", [](Player& player) {
                auto* logos = dynamic_cast<TheGame::GameHandlerLogos*>(
                    player.GetTheGame()->GetHandlers()[GameFramework::HandlerLogos].get());
                if (!logos) return std::string("no logo handler");
                const TheGame::LogoSequence& sequence = logos->GetSequence();
                std::string logoFault;
                bool pictureSeen = false;
                // On bare wall right of the menu's title: the last click may
                // reach the menu as it comes.
                for (int frame = 0; frame < kLongWait && sequence.GetState() != TheGame::LogoDone; ++frame) {
                    // Done once, at the first still logo that is holding, and before this pass's
                    // click, which may send the logo away.
                    if (!pictureSeen && sequence.GetState() == TheGame::LogoHold && sequence.GetCurrentLogo() &&
                        !sequence.GetCurrentLogo()->IsVideo()) {
                        pictureSeen = true;
                        logoFault = PictureLogoFault();
                    }
                    player.Click(Vector2(960.0f, 700.0f));
                }
                // Reported after the loop so that the logos play to their end first, and ahead of
                // the test for the end, so a picture fault is not hidden by a timeout.
                if (!logoFault.empty()) return logoFault;
                if (sequence.GetState() != TheGame::LogoDone) return std::string("the logos never ended");
                if (!player.FramesUntil([&] { return player.GameVar("_activate_main_menu") == "1"; }, kShortWait))
                    return std::string("the main menu did not come");
                return std::string();
            }};
}

Step Welcome(const std::string& name) {
    return {"welcome " + name, [name](Player& player) {
                if (!player.FramesUntil([&] { return player.GameVar("_engine_track_welcome") == "track"; },
                                        kShortWait))
                    return std::string("the welcome window did not open");
                SceneTools::ScenePlayer& menu = *MenuScene(player);
                auto* box =
                    menu.RequireControl<Kestrix::GUIEditBox>("window_welcome/controls/edit_box/text", L"GUI");
                // The proposed name selected and typed over.
                box->SetText(L"");
                // Lets the game take in the emptied box before the first letter arrives.
                player.Frame();
                // Sends the name one byte at a time with a frame for each, as typing would. It has
                // to consist of single-byte characters, because a longer UTF-8 sequence would be
                // split between events.
                for (char letter : name) {
                    TE::PushText(std::string(1, letter));
                    player.Frame();
                }
                // Compared before the button is pressed, so lost letters are reported as such and
                // not as a wrong profile later.
                if (box->GetEditText() != Kestrix::FromUtf8(name))
                    return "the box reads " + Kestrix::ToNarrow(box->GetEditText());
                std::string why = ClickFrontEnd(player, &menu, "window_welcome/controls/button_0");
                if (!why.empty()) return why;
                if (!player.FramesUntil([&] { return player.GameVar("_engine_track_welcome").empty(); }, kShortWait))
                    return std::string("the welcome window stayed open");
                // The window closing does not prove that the profile was made, so the current one
                // is asked for its name.
                GameFramework::ProfileBase* current = player.GetTheGame()->GetProfileManager()->currentProfile;
                if (!current || current->GetDisplayName() != Kestrix::FromUtf8(name))
                    return std::string("the profile is not current");
                return std::string();
            }};
}

Step ChooseDifficulty(const std::string& mode) {
    return {"choose the difficulty " + mode, [mode](Player& player) {
                std::string why = ClickFrontEnd(player, MenuScene(player), std::string(kMenuControls) + "button_new_game");
                if (why.empty())
                    why = ClickFrontEnd(player, MenuScene(player), "window_difficulty/controls/button_" + mode);
                if (!why.empty()) return why;
                // Either variable shows that the choice was taken, as the game goes on from here
                // in one of two ways.
                if (!player.FramesUntil([&] { return player.GameVar("_start_new_game") == "1" ||
                                                     player.GameVar("_engine_set_start_location_jx") == "1"; },
                                        kShortWait))
                    return std::string("the game did not start");
                // The button's name and the stored mode use the same word, so the choice can be
                // compared directly with what was clicked.
                if (player.GameVar("_difficulty_level_mode") != mode)
                    return "the difficulty stored is " + player.GameVar("_difficulty_level_mode");
                return std::string();
            }};
}

// An empty button means that choosing the difficulty has already started the game, so there is
// nothing to click and the step just waits for the level.
Step StartChapter(const std::string& button, const std::string& place) {
    return {"start by " + (button.empty() ? std::string("the difficulty") : button) + " in " + place,
            [button, place](Player& player) {
                std::string why = button.empty() ? "" : ClickFrontEnd(player, MenuScene(player), kMenuControls + button);
                if (!why.empty()) return why;
                // All three must hold: the game's state has reached play, there is a level, and it
                // is loaded. The place is compared afterwards, so a start in the wrong one is
                // reported by name.
                if (!player.FramesUntil(
                        [&] {
                            return player.GameVar("_engine_game_logic_state") == "game" && player.Logic() &&
                                   LevelSupport::LevelProbe(*player.Logic()).IsLoaded();
                        },
                        kLongWait))
                    return std::string("the level did not start");
                if (LevelSupport::LevelProbe(*player.Logic()).PlaceName() != place)
                    return "the level plays " + LevelSupport::LevelProbe(*player.Logic()).PlaceName();
                return std::string();
            }};
}

Step LeaveToMenu(bool settle) {
    return {"leave to the main menu", [settle](Player& player) {
                // Without settling, the key is pressed in the middle of whatever the level is
                // doing, which tries the menu over a video or a dialog.
                if (settle && !player.SettleLevel()) return std::string("the level stayed busy");
                // Read before the key is pressed, to name the picture by where the menu was opened
                // from.
                const bool inCloseUp = !OpenCloseUpName(player).empty();
                // Press and release go into separate frames, so the game sees the key go down
                // before it comes up.
                TE::PushKey(kEscapeKey, true);
                player.Frame();
                TE::PushKey(kEscapeKey, false);
                player.Frame();
                // The in-level menu, opened in front of the level; its own
                // button leads to the main menu.
                if (!player.FramesUntil([&] { return player.GameVar("_engine_track_game_logic_menu") == "track"; },
                                        kShortWait))
                    return std::string("ESCAPE did not open the in-level menu");
                // Past the menu's fade.
                player.Frames(8);
                player.Photograph(inCloseUp ? "in-level-menu-in-a-close-up" : "in-level-menu-in-a-place");
                std::string why = ClickFrontEnd(player, GuiScene(player), "window_options/controls/button_main_menu");
                if (!why.empty()) return why;
                // The level is gone when the session has no controller left; the menu window
                // closing alone would not show that.
                if (!player.FramesUntil([&] { return player.GetGame()->GetLevelSession().GetController() == nullptr; },
                                        kShortWait))
                    return std::string("the level stayed");
                return std::string();
            }};
}

Step QuitProgram() {
    return {"quit", [](Player& player) {
                std::string why = ClickFrontEnd(player, MenuScene(player), std::string(kMenuControls) + "button_quit");
                if (!why.empty()) return why;
                // Ends at the request to exit. Nothing is clicked or waited for after it.
                if (!player.FramesUntil([&] { return player.GetGame()->GetEngine()->IsExitRequested(); }, kShortWait))
                    return std::string("the program did not end");
                return std::string();
            }};
}

Step FinishChapter(const std::string& ending, bool byEscape) {
    return {"finish the chapter " + ending, [ending, byEscape](Player& player) {
                // Moves the level on until it counts as completed, reading dialogs on the way. The
                // loop also ends when the level goes away or the limit is reached; what follows
                // then shows whether the congratulations came.
                for (int frame = 0; frame < kLongWait && player.Logic() && !player.Logic()->IsGameCompleted(); ++frame)
                    player.SettleLevel(1);
                const std::string congrats = "window_congrats/button_" + ending;
                Kestrix::GUIWindow* button = HoverWindow(GuiScene(player)->GetLayer(congrats));
                // A timeout is not reported here, it just leaves out the picture. ClickFrontEnd
                // waits on the same button and gives the fault.
                if (player.FramesUntil([&] { return Shown(button) && button->GetEffectiveAlpha() > 0.99f; }, kLongWait))
                    player.Photograph("congratulations-" + ending);
                std::string why = ClickFrontEnd(player, GuiScene(player), congrats);
                if (!why.empty()) return why;
                if (!player.FramesUntil([&] { return player.GameVar("_is_in_credits_wnd") == "final"; }, kShortWait))
                    return std::string("the final credits did not come");
                why = WatchCredits(player, "the final credits " + ending, true, "final-credits-" + ending);
                if (!why.empty()) return why;
                // The credits can be left in two ways, by the key or by their button, and both
                // have to lead to the same main menu.
                if (byEscape) {
                    TE::PushKey(kEscapeKey, true);
                    player.Frame();
                    TE::PushKey(kEscapeKey, false);
                    player.Frame();
                } else {
                    why = ClickFrontEnd(player, GuiScene(player), "window_credits_close/button_close");
                    if (!why.empty()) return why;
                }
                if (!player.FramesUntil(
                        [&] {
                            // The level must be gone and the menu's scene must exist; either alone
                            // could hold partway through the change.
                            return player.GetGame()->GetLevelSession().GetController() == nullptr &&
                                   player.GetTheGame()->GetMainMenu()->GetScene() != nullptr;
                        },
                        kLongWait))
                    return std::string("the main menu did not come back");
                return std::string();
            }};
}

// Tells by the slot's position: the point (0, 0) is read as the item having no slot. Without a bar
// nothing is held.
bool Holds(const Player& player, const std::string& item) {
    TheGame::Inventory* bar = player.Bar();
    if (!bar) return false;
    const Vector2 at = bar->GetSlotCentre(item);
    return at.x != 0.0f || at.y != 0.0f;
}

// Makes a step of any test on the game. As in the others, an empty string passes and a text is the
// fault; the function is kept in the step, so what it refers to must live until the script has
// run.
Step Check(const std::string& what, std::function<std::string(Player&)> check) { return {what, std::move(check)}; }

}  // namespace PlaythroughTests
