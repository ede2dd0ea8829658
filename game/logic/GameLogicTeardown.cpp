// The level's teardown: each part saves what the player keeps of it, then
// goes.

#include "game/logic/GameLogic.h"

#include "game/logic/ProfileSceneStore.h"

#include "engine/core/Config.h"
#include "engine/core/DiskPath.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/CameraManager.h"
#include "game/hud/ScoreSteps.h"
#include "game/shell/Profile.h"
#include "game/shell/VideoManager.h"
#include "game/shell/VideoManagerState.h"
#include "gametools/Sprite2D.h"
#include "questengine/hints/HiddenObjectsHintManager.h"
#include "questengine/inventory/InventoryState.h"
#include "questengine/locations/Diary.h"
#include "questengine/locations/LocationInfo.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"
#include "questengine/locations/SubscreenManagerState.h"
#include "questengine/locations/TravelMap.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/MiniGamesFactoryBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/objects/CommentManager.h"
#include "questengine/objects/DropZone.h"
#include "questengine/objects/GlintManager.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/RapidClickManager.h"
#include "questengine/progress/ChapterRecords.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/animation/SceneCameraAnimation.h"
#include "scenetools/animation/SceneCameraAnimationState.h"
#include "scenetools/effects/SceneEffectsFactoryBase.h"
#include "scenetools/layers/SceneEventManager.h"

namespace TheGame {

GameLogic::~GameLogic() {
    // First, so that no failure of the teardown leaves it under the level.
    ReturnCursor();
    try {
        TearDown();
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(L"(GameLogic::~GameLogic): " + error.GetMessage());
    }
}

// Each part saves what the player keeps of it, then goes; the order is the
// one the parts depend on: the flights and the popups settle first, the
// books, the map and the scores before the scenes they draw over, the scenes
// and the inventory before the level's variables, and the profile last.
void GameLogic::TearDown() {
    Profile& profile = *parts_.profile;
    QuestEngine::EditionState& chapter = profile.GetCurrentEdition();
    context_.reset();
    if (steps) steps->DeleteHiddenObjectFlights();
    SaveProgress(profile, chapter);
    search_.ReleaseRapidClicks();
    hud_.SaveScene(profile, loaded);
    books_.SaveScenes(profile);
    search_.ReleaseHints();
    if (steps) steps->LandCollectionPiece();
    if (steps && loaded && variables) steps->SettleScoreRequests(*variables, profile.totalScore);
    // The plate handed to the HUD was counted then, and is this place's.
    if (scores_ && scores_->SaveAndRelease(profile, loaded) && logicVariables)
        logicVariables->ClearSlot(VarBonusPlateName);
    scores_.reset();
    SaveAndReleaseCameraAndVideo();
    SaveAndReleaseScenes(profile, chapter);
    if (loaded) hud_.SaveBar(profile, chapter);
    ReleaseScenes();
    hud_.ReleaseBar();
    search_.ReleaseGroups();
    hud_.ReleaseComments();
    hud_.SaveDialog(chapter.dialog.get(), loaded);
    ReleaseLevelPieces();
    if (loaded && !profile.Save()) Kestrix::LogError(L"(GameLogic::~GameLogic): The profile was not saved");
    if (loadTimer) {
        Kestrix::Require<Kestrix::TimerManager>(L"GameLogic::~GameLogic").DeleteTimer(loadTimer);
    }
    loadTimer = nullptr;
    dimmingSprite.reset();
    profile.mainChapter.WriteVariables();
    profile.bonusChapter.WriteVariables();
    logicVariables.reset();
}

// The play time, the groups found and the quests done.
void GameLogic::SaveProgress(Profile& profile, QuestEngine::EditionState& chapter) {
    if (playTimer) {
        chapter.playTime = playTimer->GetTime();
        Kestrix::Require<Kestrix::TimerManager>(L"GameLogic::SaveProgress").DeleteTimer(playTimer);
        playTimer = nullptr;
    }
    if (loaded && sceneInfo && search_.SaveGroups(*sceneInfo)) chapter.WriteSceneInfo(*sceneInfo);
    if (loaded) {
        profile.mainChapter.WriteHintSystemState();
        profile.bonusChapter.WriteHintSystemState();
    }
}

// A failed write is logged, the old file stays whole and the teardown goes on.
void GameLogic::SaveAndReleaseCameraAndVideo() {
    if (loaded && camera_) {
        try {
            camera_->Save(ChapterFile("", "_animation.caf"));
        } catch (const Kestrix::Error& error) {
            Kestrix::LogError(L"Saving camera animation state failed: " + error.GetMessage());
        }
    }
    camera_.reset();
    if (savedStatesRead) {
        try {
            VideoManagerState state;
            videoManager->SaveState(*variables, state);
            VideoManagerState::SaveToFile(ChapterFile("full_screen_video_state_", ".fvs"), state);
        } catch (const Kestrix::Error& error) {
            Kestrix::LogError(L"Saving full-screen video state failed: " + error.GetMessage());
        }
    }
    videoManager.reset();
}

// The place, its close-ups and the alternative game, then the puzzles and
// the zones that took items.
void GameLogic::SaveAndReleaseScenes(Profile& profile, QuestEngine::EditionState& chapter) {
    // A loaded level has its close-ups.
    if (loaded) {
        profile.SaveSceneState(places_->GetLocationScene(), placeName);
        QuestEngine::SubscreenManager& closeUps = places_->GetCloseUps();
        for (const auto& subscreen : closeUps.GetSubscreens())
            profile.SaveSceneState(subscreen->GetScene(), subscreen->GetName());
        if (!chapter.subscreens) chapter.subscreens = std::make_unique<QuestEngine::SubscreenManagerState>();
        closeUps.SaveState(*chapter.subscreens);
    }
    glints.reset();
    places_->ReleaseCloseUps();
    if (hoAlternative) {
        chapter.SaveHoAlternativeState(*hoAlternative, placeName);
        hoAlternative.reset();
    }
    miniGames.reset();
    miniGamesFactory.reset();
    places_->ReleaseDropZones();
}

// The scene group with the events its scenes held.
void GameLogic::ReleaseScenes() {
    highlightSprites.clear();
    places_->ReleaseLayerRules();
    frame_.currentScene = nullptr;
    places_->ReleaseScenes();
    eventManager.reset();
}

// The effects, the place's description and the frame steps.
void GameLogic::ReleaseLevelPieces() {
    effectsFactory.reset();
    // The place's description goes with the part, the last of it.
    places_.reset();
    steps.reset();
    if (Kestrix::Config* config = Kestrix::Config::Get()) config->UnregisterVariable(kGoToVariable);
    layerWindows.clear();
}

}  // namespace TheGame
