/*
 * Turns clicks, held items and script requests into actions on the level, and sets the cursor, the
 * inventory bar and the HUD to match. Most results pass through the level's frame. The
 * hovered-layer flags must be set before a click is handled, and the click leaves a state that
 * `HandleRightClick` later uses to end or return the item in hand. Passages and close-ups are only
 * noted in the frame here, for the controller to carry out. `UpdateHud` settles the books, the
 * score and the travel map before the HUD itself is updated.
 */
#include "game/logic/GameLogicSteps.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/CommentBox.h"
#include "game/hud/GameSounds.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/HintArrowsManager.h"
#include "game/hud/MiniGameDescription.h"
#include "game/hud/RapidClickPenalty.h"
#include "game/hud/ScoreManager.h"
#include "game/hud/ScorePopupQueue.h"
#include "game/hud/ScoreSteps.h"
#include "game/hud/UI.h"
#include "game/inventory/CollectionPieceFlight.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventoryBarFlags.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/ProcessCollectionPiece.h"
#include "game/logic/GameLogic.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GameData.h"
#include "game/shell/Profile.h"
#include "gameframework/GameScreen.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "guitools/GUITextTool.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/hints/ClickQuest.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemIcon.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/InventoryItemManager.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/locations/TravelMap.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/objects/CommentManager.h"
#include "questengine/objects/DropZone.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/RapidClickManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "scenetools/script/SceneScriptManager.h"

#include <algorithm>
#include <utility>

namespace TheGame {

namespace {

bool HasText(LevelContext& level, int32_t slot) { return level.requests.IsSet(slot); }

// Written every frame, nearly always with what it holds: the text of a
// coordinate is made only when it moves, and a text written over is put right.
void PublishCoordinate(SceneTools::SceneVariableManager& variables, SceneTools::KeptVariable& variable,
                       std::pair<int32_t, std::string>& made, float at) {
    // The fraction is cut off, not rounded: 12.9 becomes 12, so movement within one pixel makes no
    // new text.
    const int32_t value = static_cast<int32_t>(at);
    // Empty text marks a coordinate that has never been made. The stored number starts at 0, so
    // without this test a first position of 0 would be published as empty text.
    if (made.second.empty() || made.first != value) made = {value, std::to_string(value)};
    std::string& text = variable.Ref(variables);
    if (text != made.second) text = made.second;
}

void PublishCursor(SceneTools::SceneVariableManager& variables, Kestrix::Vector2 at) {
    // Static, so the text made on one frame is still there to compare with on the next.
    static SceneTools::KeptVariable x(ScriptNames::kCursorX);
    static SceneTools::KeptVariable y(ScriptNames::kCursorY);
    static std::pair<int32_t, std::string> madeX, madeY;
    PublishCoordinate(variables, x, madeX, at.x);
    PublishCoordinate(variables, y, madeY, at.y);
}

// Gives null for a null layer or one without an element, so callers can test the result alone.
const char* Attribute(SceneTools::SceneLayer* layer, const char* name) {
    GameTools::XMLNode<char>* element = layer ? layer->GetElement() : nullptr;
    return element ? element->GetAttribute(name) : nullptr;
}

// Makes a layer path fit for use in a script function's name: "room/door" becomes "room___door".
// Script functions must be named with the same three underscores to be found.
std::string ReplaceSlashes(const std::string& path) {
    std::string out;
    for (char c : path) out += c == '/' ? std::string("___") : std::string(1, c);
    return out;
}

bool IsDialogRunning(LevelContext& level) { return level.hud.IsDialogActive(); }

bool Contains(const std::vector<SceneTools::SceneLayer*>& layers, const SceneTools::SceneLayer* layer) {
    return std::find(layers.begin(), layers.end(), layer) != layers.end();
}

}  // namespace

// Looks only at the topmost hovered layer. With no scene or nothing hovered all three flags become
// false, so none is left over from an earlier frame.
void GameLogicSteps::SetHoveredFlags(LevelContext& level) {
    const SceneTools::SceneLayer* top =
        level.frame.currentScene ? level.frame.currentScene->GetLayerContainer()->GetFirstHovered() : nullptr;
    const LevelLayerRules& rules = level.places.GetLayerRules();
    level.frame.hovered.alwaysAllowClicks = top && Contains(rules.alwaysAllowClicksLayers, top);
    level.frame.hovered.doNotDiscardItem = top && Contains(rules.doNotDiscardLayers, top);
    level.frame.hovered.noRapidClicks = top && Contains(rules.noRapidClicksLayers, top);
}

void GameLogicSteps::ClassifyHoveredLayer(LevelContext& level) { SetHoveredFlags(level); }

// Sends the click to one of three handlers. A hidden-object place comes first, even with an item
// in hand, then a held item, then the empty hand.
void GameLogicSteps::HandleClick(LevelContext& level) {
    SceneTools::ScenePlayer* scene = level.frame.currentScene;
    if (!scene) return;
    SceneTools::SceneLayer* top = scene->GetLayerContainer()->GetFirstHovered();
    Inventory& bar = bar_;
    if (level.search.IsHiddenObjectPlace()) {
        HandleHiddenObjectClick(level, *scene, top);
    } else if (bar.GetActiveSlot()) {
        HandleItemClick(level, bar);
    } else {
        // Set before the test for a layer, so a click on nothing still counts as handled.
        // `HandleRightClick` acts on a drop request only when the state is `None`.
        level.frame.clickState = ClickState::NoItemHeld;
        if (!top) return;
        HandleEmptyHandedClick(level, *scene, *top);
    }
    // Reached after each of the three handlers, so a passage or a click function also works with
    // an item in hand. A scene that takes no input follows nothing.
    if (!top || !scene->GetLayerContainer()->AcceptsInput()) return;
    FollowClickedLayer(level, *scene, *top);
}

// An object of the list is found; a click beside everything, with the plain
// cursor and nothing else going on, is a wrong click.
void GameLogicSteps::HandleHiddenObjectClick(LevelContext& level, SceneTools::ScenePlayer& scene,
                                             SceneTools::SceneLayer* top) {
    UI& hud = hud_;
    bool wrong = false;
    bool close = false;
    QuestEngine::Item* item = nullptr;
    QuestEngine::Group* group = nullptr;
    if (top) {
        Kestrix::LogMessageText(Kestrix::ToWide(top->GetPath()));
        // A click on a layer with either of these in its path is never a wrong click, though it
        // may still find an object.
        close = top->GetPath().find("close_button/selection") != std::string::npos ||
                top->GetPath().find("/tarquell") != std::string::npos;
        item = level.search.FindObject(top->GetName(), group);
    }
    // An object counts only while the list shows its group's title. Otherwise the click is judged
    // like any other and can be wrong.
    if (item && TitleOf(group)) {
        // When `MarkFound` refuses the object nothing is collected, but the click is not counted
        // as wrong either.
        if (level.search.MarkFound(*item)) Collect(level, group, top->GetPath(), &scene, top, false);
    } else if (!close) {
        const GUIGameCursor* cursor = level.parts.cursor;
        // Without a cursor object, the name that `UpdateCursor` last stored in the frame is used
        // instead.
        const std::string cursorName = cursor ? cursor->GetCursorName() : level.frame.cursorName;
        wrong = cursorName == "default" && !IsDialogRunning(level) && !HasText(level, VarShowBlackStripes) &&
                !hud.IsBusy();
    }
    if (!wrong) return;
    // While a penalty plays, or over an exempt layer, a wrong click is neither counted nor heard.
    // It is still noted in the variable below.
    if (!level.frame.hovered.noRapidClicks && !hud.IsPenaltyPlaying()) {
        level.search.CountWrongClick();
        if (level.parts.sounds) level.parts.sounds->Play(GameSoundName(GameSound::BadClick));
    }
    // A click outside the screen sets no variable.
    const Kestrix::Vector2 at = level.frame.input.cursor;
    if (GameFramework::IsOnScreen(at))
        level.variables.SetVar(ScriptNames::kMissclickedOn + level.places.GetPlaceName(), "1");
}

// With no item in hand: the layer's comment, its close-up, and the item it
// gives.
void GameLogicSteps::HandleEmptyHandedClick(LevelContext& level, SceneTools::ScenePlayer& scene,
                                            SceneTools::SceneLayer& top) {
    UI& hud = hud_;
    Inventory& bar = bar_;
    std::string pick;
    // An item named by the attribute must exist, or the level stops with an error. Without the
    // attribute, the layer's own name is tried, and a name that matches no item just means there
    // is nothing to pick up.
    if (const char* named = Attribute(&top, "inventory_item")) {
        if (!bar.FindItemNode(named))
            Kestrix::LogAbort(L"Layer '" + Kestrix::ToWide(top.GetPath()) + L"': Inventory item '" +
                              Kestrix::ToWide(named) + L"' does not exist!");
        pick = named;
    } else if (bar.FindItemNode(top.GetName())) {
        pick = top.GetName();
    }
    // The attribute holds only the last part of the text's key. In the place "cellar", "locked" is
    // looked up as "gameplay/comments/scenes/cellar/locked".
    const char* comment = Attribute(&top, "comment");
    if (comment && *comment && hud.GetCommentBox() && level.parts.textTool)
        hud.GetCommentBox()->Show(
            level.parts.textTool->GetText("gameplay/comments/scenes/" + level.places.GetPlaceName() + "/" + comment),
            CommentBox::kLevelCommentSeconds, true);
    const char* subscreen = Attribute(&top, "subscreen");
    // Only noted here. `CloseSubscreen` opens it and prefers it to a script's request.
    if (subscreen && *subscreen) level.frame.pendingCloseUp = subscreen;
    if (pick.empty()) return;
    bar.CollectItem(pick);
    bar.ShowGiveItemPopUp();
    // The layer is hidden in its sprite and its window and then disabled, so the picked item
    // neither shows nor stays active while the place collects it.
    if (GameTools::Sprite2D* sprite = top.GetSprite()) sprite->SetAlpha(0.0f);
    if (Kestrix::GUIWindow* window = top.GetWindow()) {
        window->visible = false;
        window->UpdateVisibility();
    }
    top.SetEnabled(false);
    // Clears the counted clicks, so those that led to picking up an item do not go towards a
    // penalty.
    level.search.ForgetClicks();
    level.places.Collect(top.GetPath(), &scene);
    if (level.hints) level.hints->OnItemCollected(pick);
}

// The layer's passage to another place, or its script's click function.
void GameLogicSteps::FollowClickedLayer(LevelContext& level, SceneTools::ScenePlayer& scene,
                                        SceneTools::SceneLayer& top) {
    // A passage ends the handling here: neither the layer's click function nor a click quest is
    // looked at.
    if (const char* goTo = Attribute(&top, "go_to")) {
        const char* sound = Attribute(&top, "go_to_sound");
        // Written even when the layer names no sound, so that a sound left by an earlier request
        // is not played for this passage.
        level.requests[VarPlayLeaveSceneSound] = sound ? sound : "";
        level.frame.leaveFor = goTo;
        return;
    }
    // A layer at "room/door" calls "ON_CLICK_room___door". Having no such function is normal, so
    // it is looked up before the call.
    const std::string event = "ON_CLICK_" + ReplaceSlashes(top.GetPath());
    SceneTools::SceneScriptManager* scripts = scene.GetScriptManager();
    if (scripts && scripts->HasFunction(event)) scripts->CallFunction(event);
    // A quest that asks for this click is done, so the hint moves on.
    QuestEngine::QuestGraph* graph = level.hints ? level.hints->GetQuestGraph() : nullptr;
    if (QuestEngine::ClickQuest* quest = graph ? graph->FindClickQuest(top.GetPath(), level.frame.currentSceneName)
                                               : nullptr) {
        // Progress is computed after the quest is marked done, or the graph would still count it
        // as open.
        quest->SetDone(true);
        graph->ComputeProgress();
    }
}

// Needs an active slot, which `HandleClick` has checked. Tries the held item on the drop zones
// under it and leaves the outcome in the frame's click state.
void GameLogicSteps::HandleItemClick(LevelContext& level, Inventory& bar) {
    QuestEngine::InventoryItemManager* held = bar.GetActiveSlot()->GetItem();
    if (!held) return;
    QuestEngine::InventoryItemInfo& info = held->GetInfo();
    const std::string itemName = info.GetName();
    SceneTools::SceneVariableManager& variables = level.variables;
    QuestEngine::CommentManager* comments = level.hud.GetComments();
    std::wstring comment;
    bool found = false;
    bool misused = false;
    // Over a layer that always allows clicks no zone is tried, so the item is neither used nor
    // misused.
    if (!level.frame.hovered.alwaysAllowClicks) {
        // The item in hand is moved to the pointer by the bar's update, later
        // in the frame, and drawn there after it: a press made as the pointer
        // arrives would test the spot it left a frame ago.
        held->GetView().CatchUpWithCursor();
        const auto& zones = level.places.GetDropZones();
        // The zone set up last lies on top.
        for (auto zone = zones.rbegin(); zone != zones.rend() && !found && comment.empty(); ++zone) {
            if (!(*zone)->IsItemOver(held->GetView().GetSprite(), level.frame.currentScene)) continue;
            const std::string& zoneName = (*zone)->GetLayerName();
            // Both must agree: the zone takes the item, and the item's own condition for that zone
            // holds. If either fails, it counts as a misuse.
            if ((*zone)->AcceptsItem(itemName) && info.CheckDropZoneCondition(zoneName, variables)) {
                variables.SetVar(ScriptNames::kUse + itemName + "-" + zoneName, "check_0");
                // The zone's own sound comes first, then the item's, then a common one.
                std::string sound = info.GetDropZoneSound(zoneName);
                if (sound.empty()) sound = info.GetSound();
                if (sound.empty()) sound = "sounds/ho_puzzle_solved";
                if (level.parts.sounds) level.parts.sounds->Play(sound);
                bool part = false;
                info.MarkDropZoneUsed(zoneName, part);
                // Kept for `HandleRightClick`, which passes it to the bar when it ends the use.
                level.frame.clickFlag = part;
                level.frame.clickState = ClickState::ItemUsed;
                found = true;
                // Using "key" on "room/door" fires "ON_USE_key_ON_room___door".
                level.places.FireEvent(ReplaceSlashes("ON_USE_" + itemName + "_ON_" + zoneName));
                if (level.hints) level.hints->OnItemApplied(itemName, (*zone)->GetLayerPath());
            } else {
                const std::string id = "gameplay/comments/item_misuse/" + itemName + "/" + zoneName;
                // A comment for this pair ends the search. Without one, the zones below are still
                // tried.
                if (comments && comments->HasComment(id)) comment = comments->GetRandomComment(id);
                misused = true;
                // Not final: if a zone further down accepts the item, the state is overwritten
                // with `ItemUsed`.
                level.frame.clickState = ClickState::ItemReturns;
            }
        }
    }
    if (!found && misused) {
        // The default comment is used only when no refusing zone had one of its own.
        if (comment.empty() && comments) comment = comments->GetRandomComment("gameplay/comments/item_misuse/default");
        if (CommentBox* box = hud_.GetCommentBox()) box->Show(comment, CommentBox::kLevelCommentSeconds, true);
    }
    // A click that hit no zone also sends the item back, unless the pointer is over the bar or
    // over a layer that keeps it in hand. After a refusal the state is already set, so these
    // exceptions do not apply.
    if (!found && !bar.IsUnderCursor() && !level.frame.hovered.doNotDiscardItem)
        level.frame.clickState = ClickState::ItemReturns;
}

// Settles the item in hand by the outcome `HandleClick` left, then updates the bar. It must
// therefore run after the click is handled.
void GameLogicSteps::HandleRightClick(LevelContext& level) {
    Inventory& bar = bar_;
    GameLogicVariableManager& vars = level.requests;
    if (bar.GetActiveSlot() && !level.frame.paused) {
        // A right press cancels the item whatever the left click did.
        if (level.frame.input.rightPressed) {
            bar.CancelActiveItem();
        } else if (level.frame.clickState == ClickState::ItemUsed) {
            bar.EndItemUse(vars.IsSet(VarDropItemAfterUse), level.frame.clickFlag);
        } else if (level.frame.clickState == ClickState::ItemReturns) {
            // Runs for a refused item as well as for a click beside every zone.
            bar.ReturnReleasedItem();
        } else if (level.frame.clickState == ClickState::None && vars.IsSet(VarDropItem)) {
            bar.CancelActiveItem();
            // Cleared only once carried out. A drop request made while paused, or in a frame with
            // a click, waits for a later one.
            vars.ClearSlot(VarDropItem);
        }
    }
    // Cleared on each call, used or not, so the request cannot carry over to a later item. It has
    // to stay below `EndItemUse`, which reads it.
    vars.ClearSlot(VarDropItemAfterUse);

    // Gathered after the item is settled, so the bar is updated with the hand as it now is.
    InventoryBarConditions conditions;
    conditions.paused = level.frame.paused;
    conditions.hiddenObjectPlace = level.search.IsHiddenObjectPlace();
    conditions.groupsCompletedAtLoad = level.frame.groupsCompleted;
    conditions.dialogRunning = IsDialogRunning(level);
    conditions.blackStripes = vars.IsSet(VarShowBlackStripes);
    conditions.openInventoryRequested = vars.IsSet(VarOpenInventory);
    conditions.sceneLocked = vars.IsSet(VarLockScene);
    conditions.hideUi = vars.IsSet(VarHideUi);
    conditions.diaryOpen = level.books.IsDiaryOpen();
    conditions.artefactBookOpen = level.books.IsArtefactBookOpen();
    conditions.travelMapOpen = level.books.IsMapOpen();
    conditions.hintArrowsShowing = arrows_.IsShowing();
    const QuestEngine::MiniGameBase* game = level.miniGames.GetOpenMiniGame();
    conditions.skippableMiniGameOpen = game && game->IsSkipAllowed();
    UpdateInventoryBar(bar, conditions, level.frame.input);
}

// Picks the cursor from the first case that applies: pause, the bar or HUD, an open book, the
// mahjong game, a puzzle with its own cursor, a held item, and last the scene.
void GameLogicSteps::UpdateCursor(LevelContext& level) {
    const bool paused = level.frame.paused;
    UI& hud = hud_;
    Inventory& bar = bar_;
    // The name is chosen every frame and nearly always the scene's own:
    // it is pointed at rather than copied.
    static const std::string kDefault = "default";
    // Holds names that are returned by value. It must live as long as `name`, which may point at
    // it.
    std::string given;
    const std::string* name = &kDefault;
    bool shown = true;
    const bool hideCursor = HasText(level, VarHideCursor);
    const QuestEngine::MiniGameBase* game = level.miniGames.GetOpenMiniGame();
    const bool overHud = hud.GetScene() && hud.GetScene()->GetLayerContainer()->IsAnyHovered();
    // Left empty on purpose: while paused, the default cursor set above stays and is shown.
    if (paused) {
    } else if (overHud || bar.IsUnderCursor()) {
        // The bar is asked before the HUD, so it decides when the pointer is over both.
        if (bar.IsUnderCursor()) {
            given = bar.GetCursorName();
            name = &given;
            shown = bar.IsCursorVisible();
        } else {
            name = &hud.GetCursorName();
        }
    } else if (level.books.GetOpenCursorName(given)) {
        name = &given;
    } else if (level.alternative.get()) {
        // The alternative draws its own pointer.
    } else if (game && game->HasOwnCursor()) {
        // A puzzle that has its own cursor but gives no name keeps the default one, shown.
        if (!game->GetCursorName().empty()) {
            name = &game->GetCursorName();
            shown = game->IsCursorVisible();
        }
    } else if (bar.GetActiveSlot()) {
        // The held item is drawn at the pointer and takes the cursor's place.
        shown = false;
    } else if (level.frame.currentScene && level.frame.currentScene->GetLayerContainer()->AcceptsInput()) {
        name = &level.frame.currentScene->GetCursorName();
        // A script's request to hide the cursor counts only over the scene. Over the HUD, the bar
        // or an open book it has no effect.
        shown = !hideCursor;
    } else {
        shown = !hideCursor;
    }
    // A scene without a cursor of its own shows the default one.
    if (name->empty()) name = &kDefault;
    if (level.frame.cursorName != *name) level.frame.cursorName = *name;
    if (GUIGameCursor* cursor = level.parts.cursor) {
        cursor->SetCursor(*name);
        cursor->Show(shown);
    }
    PublishCursor(level.variables, level.frame.input.cursor);
}

void GameLogicSteps::ProcessRapidClicks(LevelContext& level) {
    UI& hud = hud_;
    RapidClickContext context;
    context.manager = level.search.GetRapidClicks();
    context.paused = level.frame.paused;
    // An item in hand, an open pop-up or book, or the mahjong game blocks the rapid-click check.
    context.blocked = bar_.GetActiveSlot() || bar_.IsGiveItemPopUpOpen() ||
                      level.books.IsDiaryOpen() || level.books.IsArtefactBookOpen() || level.alternative.get();
    context.penaltyEnabled = level.difficulty.rapidClickPenalty;
    context.textTool = level.parts.textTool;
    context.comments = hud.GetCommentBox();
    context.penalty = hud.GetPenalty();
    // The qualifier is needed: without it the name would mean this method, not the free function
    // that takes a context.
    TheGame::ProcessRapidClicks(context);
}

void GameLogicSteps::UpdateHud(LevelContext& level) {
    UI& hud = hud_;
    Inventory& bar = bar_;
    GameLogicVariableManager& vars = level.requests;
    const bool dialog = IsDialogRunning(level);
    const bool popUp = bar.IsGiveItemPopUpOpen();
    hud.SetButtonsActive(!bar.GetActiveSlot() && !vars.IsSet(VarShowBlackStripes) && !dialog &&
                         !level.books.IsDiaryOpen() && !level.books.IsArtefactBookOpen() && !level.books.IsMapOpen() &&
                         !vars.IsSet(VarDisableHint) && !popUp);
    const QuestEngine::MiniGameBase* game = level.miniGames.GetOpenMiniGame();
    // Outside a hidden-object place, a puzzle being played that allows a
    // skip turns the hint button into its skip and shows its rules; a
    // hidden-object place keeps its object list and its hint button.
    const bool skippable = game && game->IsSkipAllowed();
    // In a hidden-object place with a skippable puzzle open, the list shows and the button stays a
    // hint. Elsewhere the same puzzle gives both the list and the skip. With no skippable puzzle
    // outside such a place, both are off.
    const bool skipMode = !level.search.IsHiddenObjectPlace() && skippable;
    const bool itemList = level.search.IsHiddenObjectPlace() || skippable;
    UpdateDiaryButton(level);
    UpdateArtefactButton(level);

    CollectionPieceServices pieces;
    pieces.gameData = level.parts.gameData;
    pieces.variables = &level.variables;
    pieces.scene = level.frame.currentScene;
    // The piece in flight belongs to the steps and is passed in on each frame, so it can last over
    // many calls.
    ProcessCollectionPiece(collectionPiece, pieces);
    ScoreStepContext context;
    context.variables = &level.variables;
    context.scores = &scores_;
    context.queue = &queue_;
    context.popups = hud.GetPopups();
    context.hudScene = hud.GetScene();
    context.currentScene = level.frame.currentScene;
    context.totalScore = &level.parts.profile->totalScore;
    context.requests = &scoreRequests;
    UpdateScorePopups(context);
    ProcessScore(context);
    UpdateTravelMap(level);

    if (MiniGameDescription* description = hud.GetDescription()) {
        // Shown only in skip mode, though the text is kept up to date for any open puzzle.
        description->SetShown(skipMode);
        if (game) description->SetDescription(game->GetDescription());
    }
    hud.SetHintSkipMode(skipMode ? UI::ModeSkip : UI::ModeHint);
    hud.ShowItemList(itemList);
    hud.SetShown(!vars.IsSet(VarHideUi) && !dialog && !vars.IsSet(VarShowBlackStripes));
    // Taken after the diary button and the travel map are handled, so the HUD sees a book opened
    // or closed in this same frame.
    NoteBooksSeenByHud(level);
    const BooksSeenByHud& seen = level.frame.booksSeenByHud;
    hud.Update(level.frame.paused, seen.diary, seen.map, level.frame.input);
    arrows_.Update(level.frame.input.timeStep);
}

// Enables the button and then passes its state to the books, together with whether the pointer is
// over the HUD.
void GameLogicSteps::UpdateDiaryButton(LevelContext& level) {
    UI& hud = hud_;
    GameLogicVariableManager& vars = level.requests;
    const bool free = !IsDialogRunning(level) && !vars.IsSet(VarShowBlackStripes) && !bar_.IsGiveItemPopUpOpen() &&
                      !bar_.GetActiveSlot();
    hud.SetDiaryButtonEnabled(free && !level.books.IsArtefactBookOpen() && !vars.IsSet(VarDisableDiary) &&
                              !level.frame.paused);
    const bool overHud = hud.GetScene() && hud.GetScene()->GetLayerContainer()->IsAnyHovered();
    level.books.AnswerDiaryButton(hud.IsDiaryButtonPushed(), overHud);
}

void GameLogicSteps::UpdateArtefactButton(LevelContext& level) {
    UI& hud = hud_;
    GameLogicVariableManager& vars = level.requests;
    // Stricter than the diary's button, as the map must be closed too. `VarDisableDiary` turns off
    // both buttons.
    hud.SetArtefactButtonEnabled(!IsDialogRunning(level) && !vars.IsSet(VarShowBlackStripes) &&
                                 !bar_.IsGiveItemPopUpOpen() && !bar_.GetActiveSlot() &&
                                 !level.books.IsDiaryOpen() && !vars.IsSet(VarDisableDiary) && !level.frame.paused &&
                                 !level.books.IsMapOpen());
    level.books.AnswerArtefactButton(hud.IsArtefactButtonPushed(), vars);
}

void GameLogicSteps::NoteBooksSeenByHud(LevelContext& level) {
    // A snapshot: a book opened or closed later in the frame reaches the HUD only after the next
    // call.
    level.frame.booksSeenByHud = {level.books.IsDiaryOpen(), level.books.IsMapOpen()};
}

void GameLogicSteps::UpdateTravelMap(LevelContext& level) {
    // Both are read every frame and nearly always empty.
    static SceneTools::KeptVariable clickOnMapVariable(ScriptNames::kClickOnMap);
    static SceneTools::KeptVariable requestVariable(ScriptNames::kMapGoToPlace);
    // Used without a test, so the books must have a map before this runs.
    QuestEngine::TravelMap& map = *level.books.GetMap();
    const bool clickOnMap = !clickOnMapVariable.Get(level.variables).empty();
    if (level.books.IsMapOpen()) {
        // An open diary closes the map, so the two do not stay open together. The scene lock only
        // keeps the map from opening, not from closing.
        if (map.IsClosePressed() || clickOnMap || level.books.IsDiaryOpen()) map.Close();
    } else if (clickOnMap && !level.requests.IsSet(VarLockScene)) {
        map.Open();
    }
    if (!requestVariable.Get(level.variables).empty()) {
        const std::string request = requestVariable.Get(level.variables);
        // Only a plain decimal number from 1 to the map's count names an entry.
        const std::vector<std::string>& places = map.GetPlaceNames();
        size_t index = 0;
        // The length limit keeps the number small, and the digit test keeps out signs and spaces.
        // With both, `std::stoul` can neither overflow nor throw, as the request is not empty
        // here.
        bool valid = request.size() <= 4 && request.find_first_not_of("0123456789") == std::string::npos;
        if (valid) index = static_cast<size_t>(std::stoul(request));
        // Requests count from 1 and the list from 0, so "3" takes `places[2]`. With 8 entries, "0"
        // and "9" are refused, and so is an entry with an empty name.
        valid = valid && index >= 1 && index <= places.size() && !places[index - 1].empty();
        if (!valid) {
            Kestrix::LogError(L"(GameLogicSteps::UpdateTravelMap): The map has no place number '" +
                              Kestrix::FromUtf8(request) + L"'");
        } else {
            level.places.CloseCloseUps();
            level.frame.leaveFor = places[index - 1];
        }
        // Cleared for good and bad requests alike, so a bad one is logged once and not on every
        // frame.
        level.variables.SetVar(ScriptNames::kMapGoToPlace, "");
    }
}

}  // namespace TheGame
