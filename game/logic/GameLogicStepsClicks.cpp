#include "game/logic/GameLogicSteps.h"

#include "engine/core/Controls.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/CommentBox.h"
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
#include "game/inventory/ProcessCollectionPiece.h"
#include "game/logic/GameLogic.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GameData.h"
#include "game/shell/Profile.h"
#include "gameframework/GameScreen.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "game/inventory/InventorySlot.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemIcon.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/InventoryItemManager.h"
#include "questengine/objects/CommentManager.h"
#include "questengine/objects/DropZone.h"
#include "gametools/xml/XMLNode.h"
#include "guitools/GUITextTool.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/locations/TravelMap.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/RapidClickManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "scenetools/script/SceneScriptManager.h"

#include <algorithm>

namespace TheGame {

namespace {

bool HasText(const GameLogic& logic, int32_t slot) { return logic.GetLogicVariables().IsSet(slot); }

const char* Attribute(SceneTools::SceneLayer* layer, const char* name) {
    GameTools::XMLNode<char>* element = layer ? layer->GetElement() : nullptr;
    return element ? element->GetAttribute(name) : nullptr;
}

std::string ReplaceSlashes(const std::string& path) {
    std::string out;
    for (char c : path) out += c == '/' ? std::string("___") : std::string(1, c);
    return out;
}

Kestrix::Vector2 CursorPosition() {
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    return gui ? gui->GetCursorPosition() : Kestrix::Vector2(0.0f, 0.0f);
}

bool IsDialogRunning(GameLogic& logic) { return logic.GetDialog() && logic.GetDialog()->IsActive(); }

bool IsArtefactOpen(GameLogic& logic) { return logic.GetArtefactBook() && logic.GetArtefactBook()->IsOpen(); }

bool IsDiaryOpen(GameLogic& logic) { return logic.GetDiary() && logic.GetDiary()->IsOpen(); }

bool Contains(const std::vector<SceneTools::SceneLayer*>& layers, const SceneTools::SceneLayer* layer) {
    return std::find(layers.begin(), layers.end(), layer) != layers.end();
}

}  // namespace

void GameLogicSteps::SetHoveredFlags(GameLogic& logic) {
    const SceneTools::SceneLayer* top =
        logic.currentScene ? logic.currentScene->GetLayerContainer()->GetFirstHovered() : nullptr;
    logic.hovered.alwaysAllowClicks = top && Contains(logic.GetAlwaysAllowClicksLayers(), top);
    logic.hovered.doNotDiscardItem = top && Contains(logic.GetDoNotDiscardLayers(), top);
    logic.hovered.noRapidClicks = top && Contains(logic.GetNoRapidClicksLayers(), top);
}

void GameLogicSteps::ClassifyHoveredLayer(GameLogic& logic) { SetHoveredFlags(logic); }

void GameLogicSteps::HandleClick(GameLogic& logic) {
    SceneTools::ScenePlayer* scene = logic.currentScene;
    if (!scene) return;
    SceneTools::SceneLayer* top = scene->GetLayerContainer()->GetFirstHovered();
    Inventory& bar = Bar(logic);
    if (logic.IsHiddenObjectPlace()) {
        HandleHiddenObjectClick(logic, *scene, top);
    } else if (bar.GetActiveSlot()) {
        HandleItemClick(logic, bar);
    } else {
        logic.clickState = GameLogic::ClickState::NoItemHeld;
        if (!top) return;
        HandleEmptyHandedClick(logic, *scene, *top);
    }
    if (!top || !scene->GetLayerContainer()->AcceptsInput()) return;
    FollowClickedLayer(logic, *scene, *top);
}

// An object of the list is found; a click beside everything, with the plain
// cursor and nothing else going on, is a wrong click.
void GameLogicSteps::HandleHiddenObjectClick(GameLogic& logic, SceneTools::ScenePlayer& scene,
                                             SceneTools::SceneLayer* top) {
    UI& hud = Hud(logic);
    bool wrong = false;
    bool close = false;
    QuestEngine::Item* item = nullptr;
    GroupTitle* title = nullptr;
    if (top) {
        Kestrix::LogMessageText(Kestrix::ToWide(top->GetPath()));
        close = top->GetPath().find("close_button/selection") != std::string::npos ||
                top->GetPath().find("/tarquell") != std::string::npos;
        if (QuestEngine::GroupManager* groups = logic.GetGroups()) {
            QuestEngine::Group* group = groups->FindGroupOfItem(top->GetName());
            title = group && hud.GetItemList() ? hud.GetItemList()->FindTitle(group) : nullptr;
            item = groups->FindItem(top->GetName());
        }
    }
    if (item && title) {
        if (!item->found) {
            item->found = true;
            CollectHiddenObject(logic, top, &scene);
        }
    } else if (!close) {
        const GUIGameCursor* cursor = logic.GetParts().cursor;
        const std::string cursorName = cursor ? cursor->GetCursorName() : logic.cursorName;
        wrong = cursorName == "default" && !IsDialogRunning(logic) && !HasText(logic, VarShowBlackStripes) &&
                !hud.IsBusy();
    }
    if (!wrong) return;
    const bool penalty = logic.GetUI()->IsPenaltyPlaying();
    if (!logic.hovered.noRapidClicks && !penalty) {
        if (QuestEngine::RapidClickManager* clicks = logic.GetRapidClicks()) clicks->RegisterClick();
        if (logic.GetParts().sounds) logic.GetParts().sounds->Play("sounds/ho_bad_click");
    }
    const Kestrix::Vector2 at = CursorPosition();
    if (GameFramework::IsOnScreen(at))
        logic.GetVariables().SetVar(ScriptNames::kMissclickedOn + logic.GetPlaceName(), "1");
}

// With no item in hand: the layer's comment, its close-up, and the item it
// gives.
void GameLogicSteps::HandleEmptyHandedClick(GameLogic& logic, SceneTools::ScenePlayer& scene,
                                            SceneTools::SceneLayer& top) {
    UI& hud = Hud(logic);
    Inventory& bar = Bar(logic);
    std::string pick;
    if (const char* named = Attribute(&top, "inventory_item")) {
        if (!bar.FindItemNode(named))
            Kestrix::LogAbort(L"Layer '" + Kestrix::ToWide(top.GetPath()) + L"': Inventory item '" +
                              Kestrix::ToWide(named) + L"' does not exist!");
        pick = named;
    } else if (bar.FindItemNode(top.GetName())) {
        pick = top.GetName();
    }
    const char* comment = Attribute(&top, "comment");
    if (comment && *comment && hud.GetCommentBox() && logic.GetParts().textTool)
        hud.GetCommentBox()->Show(
            logic.GetParts().textTool->GetText("gameplay/comments/scenes/" + logic.GetPlaceName() + "/" + comment),
            CommentBox::kLevelCommentSeconds, true);
    const char* subscreen = Attribute(&top, "subscreen");
    if (subscreen && *subscreen) logic.GetLogicVariables()[VarOpenSubscreen] = subscreen;
    if (pick.empty()) return;
    bar.CollectItem(pick);
    bar.ShowGiveItemPopUp();
    if (GameTools::Sprite2D* sprite = top.GetSprite()) sprite->SetAlpha(0.0f);
    if (Kestrix::GUIWindow* window = top.GetWindow()) {
        window->visible = false;
        window->UpdateVisibility();
    }
    top.SetEnabled(false);
    if (QuestEngine::RapidClickManager* clicks = logic.GetRapidClicks()) clicks->clickTimes.clear();
    MarkCollected(logic, top.GetPath(), GetSceneName(logic, &scene));
    if (logic.GetHintSystem()) logic.GetHintSystem()->OnItemCollected(pick);
}

// The layer's passage to another place, or its script's click function.
void GameLogicSteps::FollowClickedLayer(GameLogic& logic, SceneTools::ScenePlayer& scene,
                                        SceneTools::SceneLayer& top) {
    if (const char* goTo = Attribute(&top, "go_to")) {
        const char* sound = Attribute(&top, "go_to_sound");
        logic.GetLogicVariables()[VarPlayLeaveSceneSound] = sound ? sound : "";
        logic.GoToPlace(goTo);
        return;
    }
    const std::string event = "ON_CLICK_" + ReplaceSlashes(top.GetPath());
    SceneTools::SceneScriptManager* scripts = scene.GetScriptManager();
    if (scripts && scripts->HasFunction(event)) scripts->CallFunction(event);
}

void GameLogicSteps::HandleItemClick(GameLogic& logic, Inventory& bar) {
    QuestEngine::InventoryItemManager* held = bar.GetActiveSlot()->GetItem();
    if (!held) return;
    QuestEngine::InventoryItemInfo& info = held->GetInfo();
    const std::string itemName = info.GetName();
    SceneTools::SceneVariableManager& variables = logic.GetVariables();
    QuestEngine::CommentManager* comments = logic.GetComments();
    std::wstring comment;
    bool found = false;
    bool misused = false;
    if (!logic.hovered.alwaysAllowClicks) {
        const auto& zones = logic.GetDropZones();
        // The zone set up last lies on top.
        for (auto zone = zones.rbegin(); zone != zones.rend() && !found && comment.empty(); ++zone) {
            if (!(*zone)->IsItemOver(held->GetView().GetSprite(), logic.currentScene)) continue;
            const std::string& zoneName = (*zone)->GetLayerName();
            if ((*zone)->AcceptsItem(itemName) && info.CheckDropZoneCondition(zoneName, variables)) {
                variables.SetVar(ScriptNames::kUse + itemName + "-" + zoneName, "check_0");
                std::string sound = info.GetDropZoneSound(zoneName);
                if (sound.empty()) sound = info.GetSound();
                if (sound.empty()) sound = "sounds/ho_puzzle_solved";
                if (logic.GetParts().sounds) logic.GetParts().sounds->Play(sound);
                bool part = false;
                info.MarkDropZoneUsed(zoneName, part);
                logic.clickFlag = part;
                logic.clickState = GameLogic::ClickState::ItemUsed;
                found = true;
                const std::string event = ReplaceSlashes("ON_USE_" + itemName + "_ON_" + zoneName);
                SceneTools::SceneScriptManager* scripts =
                    logic.GetLocationScene() ? logic.GetLocationScene()->GetScriptManager() : nullptr;
                if (scripts && scripts->HasFunction(event)) scripts->CallFunction(event);
                if (logic.GetSubscreens()) logic.GetSubscreens()->FireEvent(event);
                if (logic.GetHintSystem()) logic.GetHintSystem()->OnItemApplied(itemName, (*zone)->GetLayerPath());
            } else {
                const std::string id = "gameplay/comments/item_misuse/" + itemName + "/" + zoneName;
                if (comments && comments->HasComment(id)) comment = comments->GetRandomComment(id);
                misused = true;
                logic.clickState = GameLogic::ClickState::ItemReturns;
            }
        }
    }
    if (!found && misused) {
        if (comment.empty() && comments) comment = comments->GetRandomComment("gameplay/comments/item_misuse/default");
        if (CommentBox* box = Hud(logic).GetCommentBox()) box->Show(comment, CommentBox::kLevelCommentSeconds, true);
    }
    if (!found && !bar.IsUnderCursor() && !logic.hovered.doNotDiscardItem)
        logic.clickState = GameLogic::ClickState::ItemReturns;
}

void GameLogicSteps::HandleRightClick(GameLogic& logic) {
    Inventory& bar = Bar(logic);
    GameLogicVariableManager& vars = logic.GetLogicVariables();
    Kestrix::Controls* controls = Kestrix::Controls::Get();
    if (bar.GetActiveSlot() && !logic.IsPaused()) {
        if (controls && controls->IsPressed("MOUSE2")) {
            bar.CancelActiveItem();
        } else if (logic.clickState == GameLogic::ClickState::ItemUsed) {
            bar.EndItemUse(vars.IsSet(VarDropItemAfterUse), logic.clickFlag);
        } else if (logic.clickState == GameLogic::ClickState::ItemReturns) {
            bar.ReturnReleasedItem();
        } else if (logic.clickState == GameLogic::ClickState::None && vars.IsSet(VarDropItem)) {
            bar.CancelActiveItem();
            vars.ClearSlot(VarDropItem);
        }
    }
    vars.ClearSlot(VarDropItemAfterUse);

    InventoryBarConditions conditions;
    conditions.paused = logic.IsPaused();
    conditions.hiddenObjectPlace = logic.IsHiddenObjectPlace();
    conditions.groupsCompletedAtLoad = logic.AreGroupsCompletedAtLoad();
    conditions.dialogRunning = IsDialogRunning(logic);
    conditions.blackStripes = vars.IsSet(VarShowBlackStripes);
    conditions.openInventoryRequested = vars.IsSet(VarOpenInventory);
    conditions.sceneLocked = vars.IsSet(VarLockScene);
    conditions.hideUi = vars.IsSet(VarHideUi);
    conditions.diaryOpen = IsDiaryOpen(logic);
    conditions.artefactBookOpen = IsArtefactOpen(logic);
    conditions.travelMapOpen = logic.IsMapOpen();
    const auto* arrows = dynamic_cast<const HintArrowsManager*>(logic.GetHintArrows());
    conditions.hintArrowsShowing = arrows && arrows->IsShowing();
    const QuestEngine::MiniGameBase* game = logic.GetMiniGames().GetOpenMiniGame();
    conditions.skippableMiniGameOpen = game && game->IsSkipAllowed();
    UpdateInventoryBar(bar, conditions);
}

void GameLogicSteps::UpdateCursor(GameLogic& logic, bool paused) {
    UI& hud = Hud(logic);
    Inventory& bar = Bar(logic);
    std::string name = "default";
    bool shown = true;
    const bool hideCursor = HasText(logic, VarHideCursor);
    const QuestEngine::MiniGameBase* game = logic.GetMiniGames().GetOpenMiniGame();
    const bool overHud = hud.GetScene() && hud.GetScene()->GetLayerContainer()->IsAnyHovered();
    if (paused) {
    } else if (overHud || bar.IsUnderCursor()) {
        if (bar.IsUnderCursor()) {
            name = bar.GetCursorName();
            shown = bar.IsCursorVisible();
        } else {
            name = hud.GetCursorName();
        }
    } else if (IsDiaryOpen(logic)) {
        name = logic.GetDiary()->GetScene().GetCursorName();
    } else if (IsArtefactOpen(logic)) {
        name = logic.GetArtefactBook()->GetCursorName();
    } else if (logic.IsMapOpen()) {
        name = logic.GetTravelMap()->GetScene().GetCursorName();
    } else if (logic.IsHoAlternativeOpen()) {
        // The alternative draws its own pointer.
    } else if (game && game->HasOwnCursor()) {
        if (!game->GetCursorName().empty()) {
            name = game->GetCursorName();
            shown = game->IsCursorVisible();
        }
    } else if (bar.GetActiveSlot()) {
        shown = false;
    } else if (logic.currentScene && logic.currentScene->GetLayerContainer()->AcceptsInput()) {
        name = logic.currentScene->GetCursorName();
        shown = !hideCursor;
    } else {
        shown = !hideCursor;
    }
    // A scene without a cursor of its own shows the default one.
    if (name.empty()) name = "default";
    logic.cursorName = name;
    if (GUIGameCursor* cursor = logic.GetParts().cursor) {
        cursor->SetCursor(name);
        cursor->Show(shown);
    }
    const Kestrix::Vector2 at = CursorPosition();
    SceneTools::SceneVariableManager& variables = logic.GetVariables();
    variables.SetVar(ScriptNames::kCursorX, std::to_string(static_cast<int32_t>(at.x)));
    variables.SetVar(ScriptNames::kCursorY, std::to_string(static_cast<int32_t>(at.y)));
}

void GameLogicSteps::ProcessRapidClicks(GameLogic& logic) {
    UI& hud = Hud(logic);
    RapidClickContext context;
    context.manager = logic.GetRapidClicks();
    context.paused = logic.IsPaused();
    context.blocked = Bar(logic).GetActiveSlot() || logic.GetInventory()->IsGiveItemPopUpOpen() ||
                      IsDiaryOpen(logic) || IsArtefactOpen(logic) || logic.IsHoAlternativeOpen();
    context.penaltyEnabled = logic.GetDifficulty().rapidClickPenalty;
    context.textTool = logic.GetParts().textTool;
    context.comments = hud.GetCommentBox();
    context.penalty = hud.GetPenalty();
    TheGame::ProcessRapidClicks(context);
}

void GameLogicSteps::UpdateHud(GameLogic& logic) {
    UI& hud = Hud(logic);
    Inventory& bar = Bar(logic);
    GameLogicVariableManager& vars = logic.GetLogicVariables();
    const bool dialog = IsDialogRunning(logic);
    const bool popUp = logic.GetInventory()->IsGiveItemPopUpOpen();
    hud.SetButtonsActive(!bar.GetActiveSlot() && !vars.IsSet(VarShowBlackStripes) && !dialog && !IsDiaryOpen(logic) &&
                         !IsArtefactOpen(logic) && !logic.IsMapOpen() && !vars.IsSet(VarDisableHint) && !popUp);
    const QuestEngine::MiniGameBase* game = logic.GetMiniGames().GetOpenMiniGame();
    bool skipMode = false;
    bool itemList = false;
    if (logic.IsHiddenObjectPlace()) {
        itemList = true;
    } else if (game) {
        skipMode = itemList = game->IsSkipAllowed();
    }
    UpdateDiaryButton(logic);
    UpdateArtefactButton(logic);

    CollectionPieceServices pieces;
    pieces.gameData = logic.GetParts().gameData;
    pieces.variables = &logic.GetVariables();
    pieces.scene = logic.currentScene;
    ProcessCollectionPiece(collectionPiece, pieces);
    auto* scores = dynamic_cast<ScoreManager*>(logic.GetScoreManager());
    auto* queue = dynamic_cast<ScorePopupQueue*>(logic.GetScorePopups());
    if (scores && queue) {
        ScoreStepContext context;
        context.variables = &logic.GetVariables();
        context.scores = scores;
        context.queue = queue;
        context.popups = hud.GetPopups();
        context.hudScene = hud.GetScene();
        context.currentScene = logic.currentScene;
        context.totalScore = &logic.GetParts().profile->totalScore;
        UpdateScorePopups(context);
        ProcessScore(context);
    }
    logic.UpdateTravelMap();

    if (MiniGameDescription* description = hud.GetDescription()) {
        description->SetShown(skipMode);
        if (game) description->SetDescription(game->GetDescription());
    }
    hud.SetHintSkipMode(skipMode ? UI::ModeSkip : UI::ModeHint);
    hud.ShowItemList(itemList);
    hud.SetShown(!vars.IsSet(VarHideUi) && !dialog && !vars.IsSet(VarShowBlackStripes));
    hud.Update(logic.IsPaused(), logic.diaryOpen, logic.mapOpen);
    if (auto* arrows = dynamic_cast<HintArrowsManager*>(logic.GetHintArrows())) arrows->Update();
    logic.mapOpen = logic.IsMapOpen();
}

void GameLogicSteps::UpdateDiaryButton(GameLogic& logic) {
    UI& hud = Hud(logic);
    GameLogicVariableManager& vars = logic.GetLogicVariables();
    QuestEngine::Diary* diary = logic.GetDiary();
    const bool free = !IsDialogRunning(logic) && !vars.IsSet(VarShowBlackStripes) &&
                      !logic.GetInventory()->IsGiveItemPopUpOpen() && !Bar(logic).GetActiveSlot();
    hud.SetDiaryButtonEnabled(free && !IsArtefactOpen(logic) && !vars.IsSet(VarDisableDiary) && !logic.IsPaused());
    if (diary) {
        const bool overHud = hud.GetScene() && hud.GetScene()->GetLayerContainer()->IsAnyHovered();
        if (!diary->IsOpen()) {
            if (hud.IsDiaryButtonPushed()) diary->Open();
        } else if ((diary->IsCloseRequested() && !overHud) || hud.IsDiaryButtonPushed() || logic.IsMapOpen()) {
            diary->Close();
        }
    }
    logic.diaryOpen = IsDiaryOpen(logic);
}

void GameLogicSteps::UpdateArtefactButton(GameLogic& logic) {
    UI& hud = Hud(logic);
    GameLogicVariableManager& vars = logic.GetLogicVariables();
    QuestEngine::Diary* book = logic.GetArtefactBook();
    hud.SetArtefactButtonEnabled(!IsDialogRunning(logic) && !vars.IsSet(VarShowBlackStripes) &&
                                 !logic.GetInventory()->IsGiveItemPopUpOpen() && !Bar(logic).GetActiveSlot() &&
                                 !IsDiaryOpen(logic) && !vars.IsSet(VarDisableDiary) && !logic.IsPaused() &&
                                 !logic.IsMapOpen());
    if (!book) return;
    if (!book->IsOpen()) {
        if (hud.IsArtefactButtonPushed() || vars.IsSet(VarUiOpenArtefact)) {
            vars.ClearSlot(VarUiOpenArtefact);
            book->Open();
        }
    } else if (book->IsCloseRequested() || hud.IsArtefactButtonPushed()) {
        book->Close();
    }
    book->GetScene().GetLayerContainer()->SetAcceptsInput(!vars.IsSet(VarLockArtefactScene));
}

}  // namespace TheGame
