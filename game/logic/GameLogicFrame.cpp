// The level's frame: what is open, the pause and the play time, which scene
// takes the clicks, the scenes and their sound, the HUD and the books, and
// the scripts' requests, with the frame steps run in their order.

#include "game/logic/GameLogic.h"

#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/MusicManager.h"
#include "game/shell/Profile.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/locations/TravelMap.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/progress/Achievement.h"
#include "questengine/progress/AchievementManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneSoundManager.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {

namespace GameLogicFrame {

constexpr const char* kLastAchievement = "achievment_10";

}  // namespace GameLogicFrame

void GameLogic::Update(const Kestrix::FrameInput& input) {
    GameLogicBase::Update(input);
    if (!loaded) return;
    LevelContext& level = *context_;
    frame_.input = input;
    const bool mousePressed = input.leftPressed;

    // Whether a book was open as the frame began, before this click.
    bool bookOpen = false;
    const bool clickSpent = StartFrame(mousePressed, bookOpen);
    steps->ProcessDialogs(level);
    steps->ProcessFullScreenVideo(level);
    UpdateMenuButton();
    steps->ProcessRapidClicks(level);
    UpdateClicks(mousePressed, clickSpent);
    UpdateScenesAndSound(bookOpen);
    UpdateHudAndBooks();
    ServeScriptRequests();
}

// The pause, the play time, the books' dimming, the difficulty and the
// music; true when the click of this frame closed the diary.
bool GameLogic::StartFrame(bool mousePressed, bool& bookOpen) {
    Profile& profile = *parts_.profile;
    GameLogicVariableManager& vars = *logicVariables;
    ProcessAddInventoryFile();
    frame_.paused = state_ != StateRunning;
    UpdateLastAchievement();

    playTimer->GetTime();
    playTimer->SetPaused(frame_.paused);
    bookOpen = books_.IsBookOpen();
    dimmingSprite->SetAlpha(bookOpen ? kDimmedAlpha : 0.0f);

    // The diary closes at once, so the click that closed it is spent: it
    // reaches no scene in this frame.
    const bool clickBeside =
        mousePressed && dimmingSprite->GetControl() && dimmingSprite->GetControl()->hover && !hud_.IsBusy();
    const bool clickSpent = clickBeside && books_.CloseDiaryAtClickBeside();

    ProcessMainMenuInit();
    difficulty.Build(profile.difficulty);
    profile.difficulty.Publish(*variables);

    if (vars.IsSet(VarChangePlaylist)) {
        if (parts_.music) parts_.music->playlistName = vars[VarChangePlaylist];
        vars.ClearSlot(VarChangePlaylist);
    }
    if (parts_.music) parts_.music->paused = vars.IsSet(VarMuteGameMusic) || frame_.paused;
    return clickSpent;
}

// The last achievement comes with all the others.
void GameLogic::UpdateLastAchievement() {
    QuestEngine::AchievementManager& achievements = parts_.profile->GetAchievements();
    size_t received = 0;
    for (const auto& achievement : achievements.GetAchievements())
        if (achievement->received) ++received;
    if (!achievements.GetAchievements().empty() && received == achievements.GetAchievements().size() - 1)
        achievements.SetProgress(GameLogicFrame::kLastAchievement, "");
    // The last achievement keeps its place in the list: it is looked for by
    // name only when the place it was found at holds another.
    const auto& list = achievements.GetAchievements();
    if (lastAchievementAt_ >= list.size() || list[lastAchievementAt_]->name != GameLogicFrame::kLastAchievement) {
        lastAchievementAt_ = list.size();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->name == GameLogicFrame::kLastAchievement) {
                lastAchievementAt_ = i;
                break;
            }
    }
    if (lastAchievementAt_ < list.size() && list[lastAchievementAt_]->received)
        variables->SetVar(ScriptNames::kAllAchievementsReceived, "1");
}

// Which scene takes the clicks, the cursor, and this frame's left click.
void GameLogic::UpdateClicks(bool mousePressed, bool clickSpent) {
    LevelContext& level = *context_;
    UpdateCurrentScene();
    steps->ClassifyHoveredLayer(level);
    UpdateScenePermission(clickSpent);
    steps->UpdateCursor(level);
    frame_.clickState = ClickState::None;
    frame_.clickFlag = false;
    if (mousePressed && !clickSpent && MayClickLeft()) steps->HandleClick(level);
}

// The close-ups, the sound groups and volumes, and the scenes themselves.
void GameLogic::UpdateScenesAndSound(bool bookOpen) {
    const GameLogicVariableManager& vars = *logicVariables;
    QuestEngine::MiniGameBase* openGame = miniGames->GetOpenMiniGame();
    QuestEngine::SubscreenManager& closeUps = places_->GetCloseUps();
    closeUps.closeControlsEnabled = (!openGame || openGame->IsCloseAllowed()) &&
                                    !vars.IsSet(VarDisableCloseSubscreen) && !vars.IsSet(VarLockScene) &&
                                    !books_.IsDiaryOpen() && !books_.IsMapOpen();
    closeUps.Update(frame_.paused, false, frame_.input);

    ServeSoundGroupRequest(VarMuteSoundGroups, true);
    ServeSoundGroupRequest(VarUnmuteSoundGroups, false);
    SceneTools::ScenePlayersGroup& scenes = places_->GetScenes();
    for (const auto& player : scenes.GetPlayers())
        if (SceneTools::SceneSoundManager* sounds = player->GetSoundManager()) sounds->SetPaused(frame_.paused);
    UpdateVolumes(bookOpen || books_.IsMapOpen());

    scenes.SetPaused(frame_.paused);
    scenes.Update(frame_.input);
}

// The camera, the close-up asked for, the HUD's button and right click, the
// mahjong alternative, the HUD, the books, the map and the puzzles.
void GameLogic::UpdateHudAndBooks() {
    LevelContext& level = *context_;
    UpdateCameraAnimation();
    CloseSubscreen();
    if (!frame_.paused) steps->UpdateHintAndSkip(level);
    steps->HandleRightClick(level);
    // The bar's update (in the right-click step) puts the cursor back where a
    // refused item was used; the rest of the frame reads it there.
    frame_.input.cursor =
        Kestrix::Require<Kestrix::GUIManager>(L"GameLogic::UpdateHudAndBooks").GetCursorPosition();
    UpdateHoAlternative();
    steps->UpdateHud(level);

    books_.Update(frame_.paused, frame_.input);
    const BooksSeenByHud& seen = frame_.booksSeenByHud;
    miniGames->Update(frame_.paused, seen.diary, seen.map, frame_.input);
    (*logicVariables)[VarInventoryItemOnMouse] = hud_.GetHeldItemName();
}

// What the scripts asked for this frame: items, comments, collected
// objects, achievements and leaving for another place.
void GameLogic::ServeScriptRequests() {
    LevelContext& level = *context_;
    GameLogicVariableManager& vars = *logicVariables;
    steps->ProcessGiveItemPopUp(level);
    steps->ProcessHiddenObjects(level);
    steps->ProcessComments(level);
    UpdateGlints();
    steps->UpdateHiddenObjectFlights(frame_.input.timeStep);
    SceneTools::ScenePlayer* place = places_->GetLocationScene();
    if (place) search_.ShowGroups(*place);

    if (vars.IsSet(VarCollectHoItem)) {
        const std::string name = vars[VarCollectHoItem];
        vars.ClearSlot(VarCollectHoItem);
        steps->CollectItemByName(level, name);
    }
    ReceiveAchievement();
    if (vars.IsSet(VarSceneStartup)) vars.ClearSlot(VarSceneStartup);
    // A step's passage or the map first, so that the scripts' request wins.
    if (!frame_.leaveFor.empty()) {
        const std::string place = frame_.leaveFor;
        frame_.leaveFor.clear();
        GoToPlace(place);
    }
    if (vars.IsSet(VarGoToPlace)) {
        const std::string place = vars[VarGoToPlace];
        vars.ClearSlot(VarGoToPlace);
        GoToPlace(place);
    }
    UpdateNewAchievementsState();
    HandleCheatKeys();
}

// Nothing stands between the player and the scenes: no pause, no busy or
// punishing HUD, no bar under the cursor or busy with its own items, no
// dialog, book, map or alternative open, no lock by the scripts.
bool GameLogic::MayPlayerAct() const {
    return !IsSceneCovered() && !hud_.IsInPlayersWay() && !logicVariables->IsSet(VarLockScene);
}

bool GameLogic::IsSceneCovered() const {
    return frame_.paused || hud_.CoversScenes() || books_.IsBookOpen() || books_.IsMapOpen() || hoAlternative;
}

void GameLogic::UpdateScenePermission(bool clickSpent) {
    if (!frame_.currentScene) return;
    const InventoryBarBase& bar = *hud_.GetBar();
    const bool itemActive = bar.IsDraggingItem();
    const bool enabled = !clickSpent && MayPlayerAct() && (!itemActive || frame_.hovered.alwaysAllowClicks) &&
                         !bar.IsItemInUseAnimation();
    frame_.currentScene->GetLayerContainer()->SetAcceptsInput(enabled);
    // A window over the scene (a book, the map, a card, the mahjong board, a
    // dialog, the pause) takes the presses made on it. Released once the
    // window has gone, such a press would click the scene's button beneath:
    // the scene's buttons forget presses while a window is up and in the
    // frame after it went.
    const bool covered = clickSpent || IsSceneCovered();
    if (covered || sceneCovered) frame_.currentScene->GetLayerContainer()->CancelButtonPresses();
    sceneCovered = covered;
}

bool GameLogic::MayClickLeft() const {
    const bool shaking = parts_.cursor && parts_.cursor->shaking;
    return frame_.currentScene && MayPlayerAct() && !shaking;
}

void GameLogic::ServeSoundGroupRequest(int32_t slot, bool mute) {
    std::string& request = logicVariables->Get(slot);
    if (request.empty()) return;
    // Text that is no number means group 0.
    const uint32_t group = static_cast<uint32_t>(std::strtoul(request.c_str(), nullptr, 10));
    bool known = false;
    for (const auto& player : places_->GetScenes().GetPlayers()) {
        SceneTools::SceneSoundManager* sounds = player->GetSoundManager();
        if (!sounds || sounds->GetGroups().count(group) == 0) continue;
        sounds->MuteSoundsGroup(group, mute);
        known = true;
    }
    if (!known)
        Kestrix::LogError(L"(GameLogic::Update): No scene of the level has the sound group " + std::to_wstring(group) +
                          L" named by '" + Kestrix::ToWide(request) + L"'");
    request.clear();
}

void GameLogic::UpdateVolumes(bool lowered) {
    if (lowered == volumeLowered) return;
    volumeLowered = lowered;
    if (!parts_.sounds) return;
    const float target = lowered ? kLoweredVolume : 1.0f;
    parts_.sounds->FadeGroupVolume("environment", target, kVolumeFadeSeconds);
    parts_.sounds->FadeGroupVolume("music", target, kVolumeFadeSeconds);
}

}  // namespace TheGame
