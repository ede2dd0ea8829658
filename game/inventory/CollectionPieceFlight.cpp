/*
 * Moves a collected piece's sprite along a quadratic curve to the counter with a particle trail
 * behind it, then fades it out. Start creates the trail and hands over to SetStart, which takes
 * the layer, works out both ends of the curve and resets the progress. Update then runs once a
 * frame through Flying and Fading until it sets finished, and Finish puts the piece at rest and
 * deletes the trail. Update and Land use the layer unchecked, so SetStart must have run before
 * them.
 */
#include "game/inventory/CollectionPieceFlight.h"

#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/inventory/QuadraticBezier.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"

namespace TheGame {

using Kestrix::Vector2;

const Vector2 CollectionPieceFlight::kCounterPosition(66.0f, 84.0f);
const Vector2 CollectionPieceFlight::kControlPoint(512.0f, 384.0f);

namespace {

Kestrix::GUIWindow* ClickWindow(SceneTools::SceneLayer* layer) {
    return layer->GetSelectionWindow() ? layer->GetSelectionWindow() : layer->GetWindow();
}

void Disable(Kestrix::GUIWindow* window) {
    if (!window) return;
    window->enabled = false;
    window->UpdateEnabled();
}

}  // namespace

CollectionPieceFlight::~CollectionPieceFlight() {
    if (!trail) return;
    // The manager lists the trail, so it is taken off that list before it is deleted. At shutdown
    // the manager may already be gone, and then only the delete is left to do.
    if (Kestrix::ParticleSystemManager* systems = Kestrix::ParticleSystemManager::Get()) systems->RemoveSystem(trail);
    delete trail;
}

void CollectionPieceFlight::Start(GameTools::DataKeeper* gameData, Kestrix::GUIWindow* parentWindow,
                                  SceneTools::SceneLayer* pieceLayer) {
    state = Flying;
    finished = false;
    progress = 0.0f;
    Kestrix::ParticleSystemManager& systems =
        Kestrix::Require<Kestrix::ParticleSystemManager>(L"CollectionPieceFlight::Start");
    trail = systems.Create(*gameData->GetParticleSystem(kTrail));
    Kestrix::Camera* camera = nullptr;
    // The trail is drawn with the GUI's camera so that it lines up with the windows; the default
    // camera stands in when the GUI has none.
    if (const Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) camera = gui->GetCamera();
    if (!camera)
        if (const Kestrix::CameraManager* cameras = Kestrix::CameraManager::Get()) camera = cameras->GetDefaultCamera();
    if (Kestrix::SpriteGroup* group = trail->GetSpriteGroup()) {
        group->camera = camera;
        if (Kestrix::Model* model = group->GetModel()) {
            model->camera = camera;
            // Just below the scene the piece flies over.
            model->SetFlags(Kestrix::Model::FixedDepth);
            model->depth = parentWindow->GetZ() - kTrailDepthOffset;
        }
    }
    // Kept hidden until SetStart has moved the emitter to the piece, which then shows it.
    ShowTrail(false);
    SetStart(parentWindow, kCounterPosition, pieceLayer);
}

// A missing trail, group or model is simply ignored, so callers need no checks of their own.
void CollectionPieceFlight::ShowTrail(bool shown) {
    Kestrix::SpriteGroup* group = trail ? trail->GetSpriteGroup() : nullptr;
    Kestrix::Model* model = group ? group->GetModel() : nullptr;
    if (!model) return;
    if (shown)
        model->SetFlags(Kestrix::Model::Visible);
    else
        model->ClearFlags(Kestrix::Model::Visible);
}

void CollectionPieceFlight::SetStart(Kestrix::GUIWindow* parentWindow, const Vector2& target,
                                     SceneTools::SceneLayer* pieceLayer) {
    parent = parentWindow;
    layer = pieceLayer;
    Kestrix::GUIWindow* window = layer->GetWindow();
    size = window->GetSize();
    // The target is meant for the piece's centre, while the sprite is placed by its corner. A 40
    // by 40 piece sent to (66, 84) therefore ends at (46, 64).
    end = target - size * 0.5f;
    Disable(ClickWindow(layer));
    window->SetParent(parent);
    progress = 0.0f;
    speed = kSpeed;
    if (trail) {
        const Vector2 at = window->GetAbsolutePosition();
        trail->emitterPosition = Kestrix::Vector3(at.x, at.y, 0.0f);
        trail->emitting = true;
        trail->cycleTime = 0.0f;
        ShowTrail(true);
    }
    // Taken after SetParent, because the window's position is added to that of its new parent.
    start = window->GetPosition() + parent->GetAbsolutePosition();
    state = Flying;
}

void CollectionPieceFlight::Update() {
    if (finished) return;
    const float dt = Kestrix::Require<Kestrix::TimerManager>(L"CollectionPieceFlight::Update").GetFrameTime();
    GameTools::Sprite2D* sprite = layer->GetSprite();
    if (state == Flying) {
        // At a speed of 1 the flight lasts one second, so a frame of 0.05 s adds 0.05.
        progress += speed * dt;
        // A long frame may overshoot; the clamp makes the last point of the flight exactly the end
        // point.
        if (progress > 1.0f) {
            progress = 1.0f;
            state = Fading;
        }
        // The curve's end is passed first and its start last; swapping them would fly the piece
        // backwards. The control point pulls the path through the middle area.
        const Vector2 point = QuadraticBezier(end, kControlPoint, start, progress);
        sprite->SetPosition(point);
        if (trail) {
            const Vector2 at = point + size * 0.5f;
            trail->emitterPosition = Kestrix::Vector3(at.x, at.y, 0.0f);
        }
    } else if (state == Fading) {
        // Two units of alpha per second empty a fully opaque piece in half a second. The trail is
        // only stopped and hidden here; the object lives on until Finish or the destructor.
        if (sprite->AddAlpha(-kFadeRate * dt) <= kFadeEnd) {
            if (trail) trail->StopEmission();
            ShowTrail(false);
            finished = true;
        }
    } else {
        Kestrix::LogAbort(L"Unknown item state in collection piece");
    }
}

// Leaves state and finished as they are, so it can also cut a flight short.
void CollectionPieceFlight::Land() {
    GameTools::Sprite2D* sprite = layer->GetSprite();
    sprite->SetPosition(end);
    Kestrix::GUIWindow* window = layer->GetWindow();
    window->visible = false;
    window->UpdateVisibility();
    sprite->SetAlpha(0.0f);
    window->SetAlpha(0.0f);
    Disable(ClickWindow(layer));
}

void CollectionPieceFlight::Finish() {
    Land();
    if (!trail) return;
    if (Kestrix::ParticleSystemManager* systems = Kestrix::ParticleSystemManager::Get()) systems->RemoveSystem(trail);
    delete trail;
    // A null trail makes a second Finish harmless and leaves the destructor nothing to delete.
    trail = nullptr;
}

}  // namespace TheGame
