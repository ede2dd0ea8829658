/*
 * Carries a collected item from the pop-up to its slot. Start puts the view into the pop-up and
 * lets it fade in; Step, run once per frame, waits for the close request, launches the flight with
 * its particles, and tells the manager once when the view has landed. The view and the particles
 * are owned here, while the manager, pop-up, keeper and drag window are borrowed.
 */
#include "questengine/inventory/InventoryFlyingItem.h"

#include "engine/core/Require.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/gui/GUIManager.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "questengine/inventory/GiveItemPopUpWindowBase.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemManager.h"
#include "questengine/inventory/InventoryNotifierBase.h"

namespace QuestEngine {

using Kestrix::Vector2;

InventoryFlyingItem::InventoryFlyingItem(InventoryItemManager* manager_, const std::string& partName,
                                         GameTools::DataKeeper* keeper_, Kestrix::GUIWindow* dragParent_)
    : view(std::make_unique<InventoryItem>(partName, keeper_, &manager_->GetInfo())),
      manager(manager_),
      dragParent(dragParent_),
      keeper(keeper_) {}

InventoryFlyingItem::~InventoryFlyingItem() { DeleteParticles(); }

void InventoryFlyingItem::Start(GiveItemPopUpWindowBase* popUp_, const Vector2& slotPoint) {
    popUp = popUp_;
    // Relative to the pop-up for now; Step adds the pop-up's own position at launch.
    flightStart = popUp->GetItemPlacePosition();
    flightVia = InventoryItemManager::kFlightVia;
    flightEnd = slotPoint;
    popUp->AttachItem(*view);
    view->SetAlpha(0.0f);
    view->SetFade(true, InventoryItem::kDefaultFadeSpeed);
    view->SetShown(true);
    phase = Waiting;
}

void InventoryFlyingItem::Step() {
    if (phase == Waiting) {
        if (popUp && popUp->IsCloseRequested()) {
            // Read at launch, so a pop-up that has moved since Start is allowed for: a place at
            // (40, 30) in a pop-up at (300, 200) gives (340, 230).
            const Vector2 from = flightStart + popUp->GetPosition();
            view->SetPosition(from);
            view->FlyTo(dragParent, from, flightVia, flightEnd);
            StartParticles();
            phase = Flying;
        }
    } else if (!done) {
        if (particles) {
            const Vector2 at = view->GetSprite()->GetScreenPosition();
            particles->emitterPosition = Kestrix::Vector3(at.x, at.y, 0.0f);
        }
        // Any motion other than Flying counts as landed; done keeps the arrival from being
        // reported twice.
        if (view->GetMotion() != InventoryItem::Flying) {
            if (particles) particles->StopEmission();
            manager->NotifyArrival();
            done = true;
        }
    }
    // Runs in every phase, after the emitter was placed, so the emitter uses the position from
    // before this update.
    view->Update();
}

void InventoryFlyingItem::StartParticles() {
    // The sparks trail only the flight, so they are made when it starts.
    Kestrix::ParticleSystemManager& systems =
        Kestrix::Require<Kestrix::ParticleSystemManager>(L"InventoryFlyingItem::StartParticles");
    particles = systems.Create(*keeper->GetParticleSystem(kParticles));
    Kestrix::Camera* camera = Kestrix::Require<Kestrix::GUIManager>(L"InventoryFlyingItem::StartParticles").GetCamera();
    if (Kestrix::SpriteGroup* group = particles->GetSpriteGroup()) {
        // Group and model both take the interface's camera, as the emitter follows a screen
        // position.
        group->camera = camera;
        if (Kestrix::Model* model = group->GetModel()) model->camera = camera;
    }
    const Vector2 at = view->GetSprite()->GetScreenPosition();
    // Placed at once, since Step first moves the emitter in the next frame.
    particles->emitterPosition = Kestrix::Vector3(at.x, at.y, 0.0f);
}

void InventoryFlyingItem::DeleteParticles() {
    if (!particles) return;
    // Taken off the manager's list before the delete, or it would keep a dangling pointer. Get is
    // used because the manager may already be gone when the destructor runs.
    if (Kestrix::ParticleSystemManager* systems = Kestrix::ParticleSystemManager::Get()) systems->RemoveSystem(particles);
    delete particles;
    particles = nullptr;
}

}  // namespace QuestEngine
