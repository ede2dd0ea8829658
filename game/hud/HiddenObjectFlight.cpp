/*
 * Flies a found object's sprite from the scene to its group's title along a curve, with a particle
 * trail. The constructor borrows the object's window, hangs it under its own flight window and
 * builds the path; Update waits, moves sprite and trail by elapsed time, and at the end plays the
 * landing and starts the title's pulse. The destructor hides the object and hands its window back.
 * The layer, the title and the home window must stay alive while the flight runs.
 */
#include "game/hud/HiddenObjectFlight.h"

#include "engine/core/Require.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/GameSounds.h"
#include "game/hud/GroupTitle.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/RiseCurve.h"
#include "gameframework/GameScreen.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Spline.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

#include <cmath>

namespace TheGame {

using Kestrix::Vector2;

namespace {

constexpr int32_t kFlightDepth = 5000;
constexpr float kCurveStep = 5.0f;

Vector2 CentreOf(const Kestrix::GUIWindow& window) { return window.GetAbsolutePosition() + window.GetSize() * 0.5f; }

}  // namespace

Vector2 HiddenObjectFlight::TargetWithoutTitle(const GroupsDisplayList* list) {
    if (list && list->GetPaper()) {
        const Kestrix::GUIWindow* paper = list->GetPaper()->GetControl();
        if (paper && paper->effectiveVisible) return CentreOf(*paper);
    }
    return GameFramework::ScreenSize() * 0.5f;
}

HiddenObjectFlight::HiddenObjectFlight(GameTools::SoundLibrary* sounds_, SceneTools::ScenePlayer* scene_,
                                       GameTools::DataKeeper* keeper_, QuestEngine::Group* group_, GroupTitle* title_,
                                       SceneTools::SceneLayer* layer_, Kestrix::GUIWindow* parent,
                                       const GroupsDisplayList* list)
    : keeper(keeper_), sounds(sounds_), scene(scene_), layer(layer_), sprite(layer_->GetSprite()), group(group_),
      title(title_) {
    if (title) {
        // Lifts the title while the object is on its way; GroupTitle puts both depths back to 1
        // when its pulse ends.
        title->GetWindow()->SetDepth(10);
        title->GetLabel()->SetDepth(20);
    }
    flightWindow.reset(Kestrix::Require<Kestrix::GUIManager>(L"HiddenObjectFlight::HiddenObjectFlight")
                           .CreateEmptyWindow(parent));
    flightWindow->SetDepth(kFlightDepth);
    objectWindow = sprite->GetControl();
    homeWindow = objectWindow->GetParent();
    // Moved under the flight window without moving on screen.
    const Vector2 homeOrigin = objectWindow->GetParentAbsolutePosition();
    // The home origin is read before this call, after which it would be the flight window's. With
    // home at (100, 50) and the flight window at (0, 0), a sprite at (10, 10) moves to (110, 60).
    objectWindow->SetParent(flightWindow.get());
    sprite->SetPosition(sprite->GetPosition() + homeOrigin - flightWindow->GetAbsolutePosition());
    if (title) {
        // The gap in Z is counted in whole depth steps and one more is added: 2.6 steps give 2 + 1
        // = 3, enough to pass the title.
        const float steps = std::trunc((objectWindow->GetZ() - title->GetWindow()->GetZ()) / Kestrix::GUIWindow::DepthStep);
        objectWindow->SetDepth(objectWindow->GetDepth() + static_cast<int32_t>(steps) + 1);
    }

    const Vector2 start = CentreOf(*objectWindow);
    const Vector2 end = title ? title->GetCentre() : TargetWithoutTitle(list);
    const Vector2 d = end - start;
    const float sign = d.x >= 0.0f ? 1.0f : -1.0f;
    path = std::make_unique<GameTools::Spline>();
    path->AddPoint(start);
    path->AddPoint(start + d * 0.4f);
    // This point lies 30 beyond the target, so the object swings past and curves back in. From
    // (100, 100) to (500, 600) the two inner points are (260, 300) and (530, 400).
    path->AddPoint(Vector2(end.x + 30.0f * sign, start.y + 0.6f * d.y));
    path->AddPoint(end);
    path->Build(kCurveStep);

    // Comes after the depth change, since the trail takes its depth from the object's Z.
    StartTrail(start);
    scene->PlayAnimationOnLayer("collect_item_ho_0", layer->GetPath());
}

void HiddenObjectFlight::StartTrail(const Vector2& start) {
    Kestrix::ParticleSystemManager& systems =
        Kestrix::Require<Kestrix::ParticleSystemManager>(L"HiddenObjectFlight::HiddenObjectFlight");
    trail = systems.Create(*keeper->GetParticleSystem("gameplay/ui/ho/particles_item_fly"));
    Kestrix::Camera* camera = Kestrix::Require<Kestrix::GUIManager>(L"HiddenObjectFlight::HiddenObjectFlight").GetCamera();
    if (!camera)
        if (Kestrix::CameraManager* cameras = Kestrix::CameraManager::Get()) camera = cameras->GetDefaultCamera();
    if (Kestrix::SpriteGroup* spriteGroup = trail->GetSpriteGroup()) {
        spriteGroup->camera = camera;
        if (Kestrix::Model* model = spriteGroup->GetModel()) {
            model->camera = camera;
            // Just in front of the object.
            model->depth = objectWindow->GetZ() - 0.00001f;
        }
    }
    trail->emitterPosition = Kestrix::Vector3(start.x, start.y, 0.0f);
}

HiddenObjectFlight::~HiddenObjectFlight() {
    sprite->SetAlpha(0.0f);
    objectWindow->SetAlpha(0.0f);
    path.reset();
    if (trail) {
        // Taken out of the manager before it is deleted, so the manager is not left with a dead
        // pointer.
        if (Kestrix::ParticleSystemManager* systems = Kestrix::ParticleSystemManager::Get()) systems->RemoveSystem(trail);
        delete trail;
    }
    // The flight window's handle is destroyed after this body, so the object's window has to be
    // out of it by then.
    objectWindow->SetParent(homeWindow);
}

float HiddenObjectFlight::GetLength() const { return path->GetTotalLength(); }

void HiddenObjectFlight::Update(float frameTime) {
    time += frameTime;
    const float u = time - kWaitTime;
    if (u <= 0.0f) return;
    // The speed is constant: a path three times kSpeed long flies for 3 s, and finished is set
    // once more than another second has passed, about kWaitTime + 4 s after the start. During that
    // last second GetPoint is asked for distances beyond the path's end.
    const float duration = path->GetTotalLength() / kSpeed;
    const Vector2 point = path->GetPoint(u * kSpeed);
    if (!flySoundPlayed) {
        flySoundPlayed = true;
        sounds->Play(GameSoundName(GameSound::ItemFly), false, 0.2f);
    }
    if (u >= duration) trail->emitting = false;
    // The path gives the object's centre in screen space, while the sprite is placed by its corner
    // within the flight window.
    sprite->SetPosition(point - objectWindow->GetSize() * 0.5f - flightWindow->GetAbsolutePosition());
    trail->emitterPosition = Kestrix::Vector3(point.x, point.y, 0.0f);
    if (u > duration) {
        if (!landed) {
            landed = true;
            scene->PlayAnimationOnLayer("collect_item_ho_1", layer->GetPath());
            sounds->Play(GameSoundName(GameSound::ItemLand), false, 0.2f);
            if (title) title->StartPulse();
        }
        if (u > duration + 1.0f) finished = true;
    }
}

}  // namespace TheGame
