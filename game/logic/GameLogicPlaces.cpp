// The level's frame steps for places and close-ups: which scene takes the
// clicks, close-ups opened and closed on request, the travel map, the
// glints, the mahjong game played in place of the search, and leaving for
// another place.

#include "game/logic/GameLogic.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/mahjong/MahjongGameplay.h"
#include "game/shell/GameData.h"
#include "game/shell/LevelManager.h"
#include "game/shell/Profile.h"
#include "gametools/SoundLibrary.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/locations/TravelMap.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/objects/GlintManager.h"
#include "questengine/objects/Group.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/Item.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

namespace {

constexpr const char* kAlternativeCollectAnimation = "collect_item_ho_1";
// The layer window of depth 0, the alternative's parent.
constexpr size_t kAlternativeWindow = 5;

// A null scene is passed over, so callers can hand in a place or parent without a scene of its
// own.
void SetClicks(SceneTools::ScenePlayer* scene, bool accepts) {
    if (scene) scene->GetLayerContainer()->SetAcceptsInput(accepts);
}

}  // namespace

// Settles for the frame which scene is current and publishes its name for scripts. With a close-up
// open, the place beneath it stops taking clicks, and it gets them back on a later call that finds
// no close-up open.
void GameLogic::UpdateCurrentScene() {
    SceneTools::ScenePlayer* place = places_->GetLocationScene();
    frame_.currentScene = place;
    const QuestEngine::Subscreen* open = places_->GetCloseUps().GetCurrent();
    if (open) {
        frame_.currentScene = open->GetScene();
        SetClicks(place, false);
        // A close-up can be opened over another one. The one directly beneath must stop taking
        // clicks as well as the place.
        if (const QuestEngine::Subscreen* parent = open->GetParent()) SetClicks(parent->GetScene(), false);
        frame_.currentSceneName = open->GetName();
    } else {
        SetClicks(place, true);
        frame_.currentSceneName = placeName;
    }
    (*logicVariables)[VarCurrentScene] = frame_.currentSceneName;
}

void GameLogic::CloseSubscreen() {
    GameLogicVariableManager& vars = *logicVariables;
    // A click's close-up wins over a script's request in the same frame.
    if (!frame_.pendingCloseUp.empty()) {
        // The name is copied first, because the field it comes from is emptied before the close-up
        // opens.
        const std::string name = frame_.pendingCloseUp;
        frame_.pendingCloseUp.clear();
        // The script's request is dropped here, not put off, so it cannot open a second close-up
        // on the next frame.
        vars.ClearSlot(VarOpenSubscreen);
        places_->OpenCloseUp(name);
    } else if (vars.IsSet(VarOpenSubscreen)) {
        const std::string name = vars[VarOpenSubscreen];
        vars.ClearSlot(VarOpenSubscreen);
        places_->OpenCloseUp(name);
    }
    // Closing comes after opening. If both requests name the same close-up in one frame, it is
    // opened and then closed again.
    if (vars.IsSet(VarCloseSubscreen)) {
        const std::string name = vars[VarCloseSubscreen];
        places_->CloseCloseUp(name);
        vars.ClearSlot(VarCloseSubscreen);
    }
}

// Ends the level in favour of another place. Close-ups are closed first, then the profile gets the
// level that holds the place, and only then is the state set to finished.
void GameLogic::GoToPlace(const std::string& place) {
    if (!parts_.levels) Kestrix::LogAbort(L"(GameLogic::GoToPlace): The level has no level manager");
    places_->CloseCloseUps();
    parts_.profile->SetCurrentLocation(parts_.levels->FindLevelByPlace(place));
    SetState(StateFinished);
    gameOver = false;
    GameLogicVariableManager& vars = *logicVariables;
    // The slot holds the name of the sound, which a clicked passage or a script has put there.
    if (vars.IsSet(VarPlayLeaveSceneSound) && parts_.sounds) parts_.sounds->Play(vars[VarPlayLeaveSceneSound]);
    vars.ClearSlot(VarHoAlternativeMinigameActive);
}

// Showing is handled before hiding, so a glint named by both requests in one frame ends up hidden.
void GameLogic::UpdateGlints() {
    if (!glints) return;
    GameLogicVariableManager& vars = *logicVariables;
    if (vars.IsSet(VarShowGlint)) {
        glints->ToggleGlint(vars[VarShowGlint], true);
        vars.ClearSlot(VarShowGlint);
    }
    if (vars.IsSet(VarHideGlint)) {
        glints->ToggleGlint(vars[VarHideGlint], false);
        vars.ClearSlot(VarHideGlint);
    }
    // Worked out afresh on each call, so glints return by themselves once the script's hide flag
    // is cleared or the mahjong game is gone.
    glints->enabled = difficulty.sceneSparkles && !vars.IsSet(VarHideGlints) && !hoAlternative;
    glints->Update(frame_.input);
}

// Runs the mahjong game from start to end: it is refreshed, its matches are turned into found
// objects, and at the end it is saved and dropped. A new one starts only when none is running.
void GameLogic::UpdateHoAlternative() {
    if (hoAlternative) hoAlternative->Refresh(frame_.paused || books_.IsBookOpen() || books_.IsMapOpen(), frame_.input);
    UIBase& ui = *hud_.GetUI();
    QuestEngine::GroupManager* groups = search_.GetGroups();
    if (!ui.HasGroupList() || !groups) return;
    GameLogicVariableManager& vars = *logicVariables;
    if (hoAlternative) {
        if (hoAlternative->HasFoundItem()) {
            // One object of the first open group, or every object of a random one.
            const bool single = groups->singleGroupMode;
            QuestEngine::Group* group = single ? groups->GetFirstOpenGroup() : ui.PickRandomOpenGroup();
            if (group) {
                for (const auto& object : group->GetItems()) {
                    // An object that cannot be marked is skipped without ending the loop, so in
                    // single mode the next object of the group gets its turn.
                    if (!search_.MarkFound(*object)) continue;
                    CollectForAlternative(*object);
                    if (single) break;
                }
            }
            float x = 0.0f;
            float y = 0.0f;
            // Without a highlighted title to aim at, the item flies to 0, 0.
            if (group && !ui.HighlightGroupTitle(group, x, y)) x = y = 0.0f;
            hoAlternative->FlyFoundItemTo(x, y);
            // Asked after the objects are marked, so the match that closes the last group counts
            // at once.
            if (groups->CountOpenGroups() == 0) hoAlternative->OnAllItemsFound();
        }
        if (!frame_.paused && hoAlternative->IsFinished()) {
            // The state is saved while the game still exists, and the request is cleared so that
            // the next frame does not start another.
            parts_.profile->GetCurrentEdition().SaveHoAlternativeState(*hoAlternative, placeName);
            hoAlternative.reset();
            vars.ClearSlot(VarHoAlternativeMinigameActive);
        }
        return;
    }
    if (!vars.IsSet(VarHoAlternativeMinigameActive) || frame_.paused) return;
    hoAlternative = std::make_unique<Mahjong::Gameplay>(GetLayerWindow(kAlternativeWindow), parts_.gameData,
                                                        parts_.textTool, variables, parts_.sounds,
                                                        parts_.level->node);
    parts_.profile->GetCurrentEdition().LoadHoAlternativeState(placeName, *hoAlternative);
    int32_t count = 0;
    // The count follows what one match takes. In single mode a first open group with 4 unfound
    // objects gives 4. Otherwise a match takes a whole group, so 3 open groups give 3.
    if (groups->singleGroupMode) {
        if (const QuestEngine::Group* first = groups->GetFirstOpenGroup()) count = first->CountUnfound();
    } else {
        count = groups->CountOpenGroups();
    }
    hoAlternative->SetItemCount(count);
}

// Takes the object's layer out of the scene that holds it, after `MarkFound` has accepted the
// object. When no scene has the layer, nothing is played or collected.
void GameLogic::CollectForAlternative(const QuestEngine::Item& object) {
    SceneTools::ScenePlayer* scene = nullptr;
    SceneTools::SceneLayer* layer = nullptr;
    if (!places_->FindLayerScene(object.layerFullName, scene, layer)) return;
    scene->PlayAnimationOnLayer(kAlternativeCollectAnimation, object.layerFullName);
    places_->Collect(object.layerFullName, scene);
}

}  // namespace TheGame
