// The level's frame steps for achievements, the animated camera, the
// in-level menu button and the end of the game.

#include "game/logic/GameLogic.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/Profile.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/progress/Achievement.h"
#include "questengine/progress/AchievementManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/animation/SceneCameraAnimation.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace TheGame {

namespace {

// The achievements served by their own request variable, in this order;
// 04 answers only the collected morphing object.
constexpr const char* kRequestedAchievements[] = {"01", "02", "03", "05", "06", "07", "08", "09"};

// Each requested achievement's request variable, its text's variable and
// the achievement's name, made once: every frame reads every request.
struct AchievementRequest {
    std::string request, requestId, name;
};

// The list is built on the first call and shared by every later level. Its order is that of
// kRequestedAchievements, which ReceiveAchievement relies on to match kept pointers by index.
const std::vector<AchievementRequest>& AchievementRequests() {
    static const std::vector<AchievementRequest> requests = [] {
        std::vector<AchievementRequest> made;
        for (const char* id : kRequestedAchievements) {
            const std::string request = std::string(ScriptNames::kAchievement) + id;
            // For "01" this gives the request kAchievement + "01", the text variable with "_id"
            // after it, and the name "achievment_01". The spelling is part of the key that Find
            // looks up.
            made.push_back({request, request + "_id", std::string("achievment_") + id});
        }
        return made;
    }();
    return requests;
}

}  // namespace

// Serves the scripts' requests by polling: a non-empty request variable passes its text to the
// achievement and is then emptied.
void GameLogic::ReceiveAchievement() {
    QuestEngine::AchievementManager& achievements = parts_.profile->GetAchievements();
    const std::vector<AchievementRequest>& requests = AchievementRequests();
    // The kept pointers hold only while the variables' stamp stands. On the first call the kept
    // list is empty, so the lookup runs whatever the stamp is.
    if (achievementRequestsKept_.size() != requests.size() || achievementRequestsStamp_ != variables->GetStamp()) {
        achievementRequestsKept_.clear();
        for (const AchievementRequest& asked : requests) achievementRequestsKept_.push_back(variables->FindVar(asked.request));
        achievementRequestsStamp_ = variables->GetStamp();
    }
    for (size_t i = 0; i < requests.size(); ++i) {
        const AchievementRequest& asked = requests[i];
        const std::string* request = achievementRequestsKept_[i];
        // Null means the variable was not found at the last lookup, empty means nothing was asked.
        if (!request || request->empty()) continue;
        if (!achievements.Find(asked.name))
            Kestrix::LogAbort(L"ReceiveAchievement: Cannot find achievement '" + Kestrix::FromUtf8(asked.name) + L"'");
        // One appended step per new text, empty text too, whatever the
        // required count: a repeated request never grows the saved list.
        achievements.SetProgress(asked.name, variables->GetVar(asked.requestId));
        // Emptying the request marks it as served; left set, it would be served again next frame.
        variables->SetVar(asked.request, "");
    }
    GameLogicVariableManager& vars = *logicVariables;
    // This request comes through a slot of the logic variables, not through the kept pointers. The
    // state text is refreshed here, before ServeScriptRequests handles leaving for another place.
    if (vars.IsSet(VarMorphingObjectCollected)) {
        achievements.SetProgress("achievment_04", variables->GetVar(ScriptNames::kAchievement + std::string("04_id")));
        vars.ClearSlot(VarMorphingObjectCollected);
        UpdateNewAchievementsState();
    }
}

void GameLogic::UpdateNewAchievementsState() {
    // The text is made anew only when an achievement moved or something
    // else wrote over it; every other frame it would come out the same.
    const QuestEngine::AchievementManager& achievements = parts_.profile->GetAchievements();
    const auto& list = achievements.GetAchievements();
    // Three numbers are kept per achievement, so 10 achievements need 30. The size check also
    // keeps the indexing below within the kept list.
    bool same = achievementsShown_.size() == list.size() * 3;
    for (size_t i = 0; same && i < list.size(); ++i) {
        const QuestEngine::Achievement& achievement = *list[i];
        same = achievementsShown_[i * 3] == int32_t(achievement.received) &&
               achievementsShown_[i * 3 + 1] == achievement.progress &&
               achievementsShown_[i * 3 + 2] == achievement.requiredCount;
    }
    static SceneTools::KeptVariable stateVariable(ScriptNames::kNewAchievementsState);
    // A reference, so the comparison reads the variable itself and the assignment at the end
    // writes it.
    std::string& state = stateVariable.Ref(*variables);
    if (same && state == achievementsStateShown_) return;
    achievementsShown_.clear();
    for (const auto& achievement : list)
        achievementsShown_.insert(achievementsShown_.end(),
                                  {int32_t(achievement->received), achievement->progress, achievement->requiredCount});
    achievementsStateShown_ = achievements.GetStateString();
    state = achievementsStateShown_;
}

// Serves the scripts' model, command and speed requests, reports whether the animation plays, then
// poses the camera. Requests and the report go on during a pause; only the posing waits.
void GameLogic::UpdateCameraAnimation() {
    GameLogicVariableManager& vars = *logicVariables;
    SceneTools::SceneCameraAnimation& animation = camera_->GetAnimation();
    // The model goes first, so a command given in the same frame acts on the new model. Both clear
    // cameraAtRest_, so even a model that does not play gives the camera its pose once.
    if (vars.IsSet(VarSceneAnimation)) {
        animation.SetModel(vars[VarSceneAnimation]);
        vars.ClearSlot(VarSceneAnimation);
        cameraAtRest_ = false;
    }
    if (vars.IsSet(VarSceneAnimationState)) {
        animation.ApplyCommand(vars[VarSceneAnimationState]);
        vars.ClearSlot(VarSceneAnimationState);
        cameraAtRest_ = false;
    }
    // Fetched after the model and command are served, so it belongs to the current model. It may
    // be null.
    Kestrix::AnimationControl* control = animation.GetAnimationControl();
    if (vars.IsSet(VarSceneAnimationSpeed)) {
        // Text that is no number gives speed 0.
        const float speed = static_cast<float>(std::atof(vars[VarSceneAnimationSpeed].c_str()));
        if (speed != animation.speed) {
            animation.speed = speed;
            if (control) control->speed = speed;
        }
        vars.ClearSlot(VarSceneAnimationSpeed);
    }
    const std::string& command = animation.GetLastCommand();
    // Without a control the last command decides: "start" and "loop" count as playing, anything
    // else as stopped.
    const bool playing = control ? control->playing : command == "start" || command == "loop";
    std::string& report = vars[VarSceneAnimationPlaying];
    // Written only on a change: "playing" when it starts, empty when it stops.
    if (playing ? report != "playing" : !report.empty()) report = playing ? "playing" : "";
    // cameraAtRest_ stays as it was, so a model that stopped during the pause still gives its last
    // pose afterwards.
    if (frame_.paused) return;
    if (control) control->finished = !playing;
    // Once the model stands still the camera keeps the pose it was given last.
    if (playing || !cameraAtRest_) animation.ApplyModelToCamera();
    // In the first frame after playing ends the flag is still false, so the final pose is applied
    // once; then it turns true and later frames skip it.
    cameraAtRest_ = !playing;
    if (playing) camera_->LendTo(places_->GetScenes());
}

void GameLogic::UpdateMenuButton() {
    GUIGameUI* gui = parts_.gui;
    if (!gui) return;
    GameLogicVariableManager& vars = *logicVariables;
    const bool out = !parts_.upperWindow->effectiveVisible || hud_.IsDialogActive() ||
                     vars[VarFullscreenVideoState] == "playing" || vars.IsSet(VarHideUi);
    // The button being in while it should be out, or the reverse, makes the two values equal; only
    // then is it moved.
    if (out == gui->IsMenuButtonIn()) gui->SetMenuButtonOut(out);
}

// Ends the game once the scripts set the variable to "1". frame_.paused was taken earlier in
// StartFrame, so this frame goes on with the pause state it began with.
void GameLogic::ProcessMainMenuInit() {
    GameLogicVariableManager& vars = *logicVariables;
    if (vars[VarGameIsOver] != "1") return;
    Profile& profile = *parts_.profile;
    SetState(StateFinished);
    gameOver = true;
    congratsWindowName = profile.currentChapter == QuestEngine::ProfileHOG::BonusChapter ? "qk" : "jx";
    // Any value but "1" stops this method at its first check, so the ending runs once per request.
    vars[VarGameIsOver] = "check";
    if (parts_.gui && parts_.gui->GetScene()) {
        parts_.gui->GetScene()->SetVar("main_menu_init_on_startup", "1");
        parts_.gui->GetScene()->SetVar(ScriptNames::kActivateMainMenu, "1");
    }
    // Finishing any chapter, the bonus one included, marks it completed and unlocks the bonus,
    // even when there is no menu scene to notify.
    profile.GetCurrentEdition().completed = true;
    profile.bonusUnlocked = true;
}

}  // namespace TheGame
