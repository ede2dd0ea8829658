/*
 * A camera is taken from the camera manager, sized to the screen and given to an animation that
 * moves it. The animation is owned here, while the camera stays the manager's and is handed back
 * at the end. Load and Save pass the animation's state through a temporary object, so the file
 * code never touches the live animation.
 */
#include "game/logic/LevelCamera.h"

#include "engine/core/Require.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "gameframework/GameScreen.h"
#include "scenetools/animation/SceneCameraAnimation.h"
#include "scenetools/animation/SceneCameraAnimationState.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/layers/SceneLayerContainer.h"

namespace TheGame {

namespace {

constexpr int32_t kLevelCameraKind = 1;
constexpr float kCameraAnimationSpeed = 10.0f;

}  // namespace

LevelCamera::LevelCamera(GameTools::DataKeeper* keeper) {
    camera_ = Kestrix::Require<Kestrix::CameraManager>(L"LevelCamera::LevelCamera").CreateCamera(kLevelCameraKind);
    camera_->viewWidth = GameFramework::kScreenWidth;
    camera_->viewHeight = GameFramework::kScreenHeight;
    camera_->nearValue = 500.0f;
    camera_->farValue = -500.0f;
    animation_ = std::make_unique<SceneTools::SceneCameraAnimation>(keeper, camera_);
    animation_->speed = kCameraAnimationSpeed;
}

LevelCamera::~LevelCamera() {
    animation_.reset();
    // The manager is looked up again and may be gone by now; the camera is then left alone.
    if (Kestrix::CameraManager* cameras = Kestrix::CameraManager::Get()) cameras->DeleteCamera(camera_);
}

// Only the players in the group at the time of the call are reached. One added later needs another
// call.
void LevelCamera::LendTo(SceneTools::ScenePlayersGroup& scenes) const {
    for (const auto& player : scenes.GetPlayers()) player->GetLayerContainer()->SetCamera(camera_);
}

bool LevelCamera::Load(const std::wstring& path) {
    SceneTools::SceneCameraAnimationState state;
    // Returning here leaves the animation exactly as it was, since the state read goes no further
    // than the local object.
    if (!SceneTools::SceneCameraAnimationState::LoadFromFile(path, state)) return false;
    animation_->LoadState(state);
    return true;
}

void LevelCamera::Save(const std::wstring& path) const {
    SceneTools::SceneCameraAnimationState state;
    animation_->SaveState(state);
    SceneTools::SceneCameraAnimationState::SaveToFile(path, state);
}

}  // namespace TheGame
