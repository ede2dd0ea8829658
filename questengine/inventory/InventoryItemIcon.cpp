/*
 * Builds an icon from a container window holding the picture, the count plate and the count label.
 * The owner sets shown and then calls UpdateFade, which moves the container's alpha towards
 * visible or hidden. SetCount refreshes the label and picture for items of several parts and hangs
 * the container under the slot's window. The container has to exist first, since the other pieces
 * are parented to it.
 */
#include "questengine/inventory/InventoryItemIcon.h"

#include "engine/core/Require.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/InventorySlotBase.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>
#include <string>

namespace QuestEngine {

using Kestrix::Vector2;

namespace {

const Kestrix::Vector2 kLabelSize(50.0f, 32.0f);
constexpr int32_t kLabelDepth = 10;
// A dark plate under the count, between the picture and the label, keeps it
// readable over whatever the picture shows there.
const Kestrix::Vector2 kPlatePosition(7.0f, 6.0f);
const Kestrix::Vector2 kPlateSize(36.0f, 20.0f);
const Kestrix::Color kPlateColour(0.1f, 0.08f, 0.05f, 0.75f);
constexpr int32_t kPlateDepth = 5;

}  // namespace

// The icon starts transparent, with the item's own picture, and with label and plate hidden until
// SetCount finds a maximum of 2 or more.
InventoryItemIcon::InventoryItemIcon(GameTools::DataKeeper* keeper_, const InventoryItemInfo* info_,
                                     const SceneTools::SceneVariableManager* variables_)
    : info(info_), keeper(keeper_), variables(variables_) {
    Kestrix::GUIManager& gui = Kestrix::Require<Kestrix::GUIManager>(L"InventoryItemIcon::InventoryItemIcon");
    window = gui.CreateEmptyWindow(nullptr);
    window->SetAlpha(0.0f);
    MakeSprite(0);
    countLabel = gui.CreateTextLabel(Vector2(0.0f, 0.0f), kLabelSize, nullptr, nullptr, window);
    countLabel->SetFont(kCountFont, countLabel->GetDefaultStyle());
    countLabel->alignment = Kestrix::GUITextLabel::AlignHCenter | Kestrix::GUITextLabel::AlignVCenter;
    countLabel->visible = false;
    countLabel->UpdateVisibility();
    countLabel->SetDepth(kLabelDepth);
    countPlate = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), keeper->GetDefaultShader(), kPlatePosition,
                                                       kPlateSize);
    countPlate->SetColor(kPlateColour);
    if (Kestrix::GUIWindow* plate = countPlate->GetControl()) {
        plate->SetParent(window);
        plate->SetDepth(kPlateDepth);
        plate->visible = false;
        plate->UpdateVisibility();
    }
}

// The pieces go before the container they are parented to. Label and window belong to the GUI
// manager and are deleted through it, which is skipped when the manager is already gone.
InventoryItemIcon::~InventoryItemIcon() {
    sprite.reset();
    countPlate.reset();
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) {
        gui->DeleteTextLabel(countLabel);
        gui->DeleteWindow(window);
    }
}

// A count of 0, or having no variables to test conditions with, selects the item's own shader;
// otherwise the item info picks one for the count.
void InventoryItemIcon::MakeSprite(uint32_t count) {
    // The first picture is the item's own; later ones follow the count.
    const std::string shader = count == 0 || !variables ? info->GetShader() : info->GetIconShader(count, *variables);
    // The old picture is destroyed before its replacement is created, so a pointer obtained
    // earlier from GetSprite is dangling after this.
    sprite.reset();
    sprite = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), keeper->GetShader(shader), Vector2(0.0f, 0.0f),
                                                   Vector2(kIconSize, kIconSize));
    if (Kestrix::GUIWindow* control = sprite->GetControl()) control->SetParent(window);
    if (Kestrix::AnimationControl* frames = sprite->GetFrameAnimation()) {
        frames->loop = true;
        frames->playing = true;
        frames->speed = info->GetIconAnimationSpeed();
    }
}

// At speed 10 a full fade takes a tenth of a second; a step of 0.016 s changes the alpha by 0.16,
// and the clamp absorbs the overshoot at either end.
void InventoryItemIcon::UpdateFade(float timeStep) {
    const float step = kFadeSpeed * timeStep;
    window->SetAlpha(std::clamp(window->ownAlpha + (shown ? step : -step), 0.0f, 1.0f));
}

// With a maximum of 5, a count of 2 shows "2/5" and rebuilds the picture, even if the count has
// not changed. With a maximum of 1 the label and plate are hidden and the existing picture stays.
void InventoryItemIcon::SetCount(uint32_t count) {
    const uint32_t maximum = info->GetMaximumCount();
    countLabel->visible = maximum >= 2;
    countLabel->UpdateVisibility();
    if (Kestrix::GUIWindow* plate = countPlate->GetControl()) {
        plate->visible = countLabel->visible;
        plate->UpdateVisibility();
    }
    if (maximum >= 2) {
        countLabel->SetText(std::to_wstring(count) + L"/" + std::to_wstring(maximum));
        MakeSprite(count);
    }
    // The slot is assigned after construction, so the container is attached here. Without a slot
    // or a slot window it keeps its present parent.
    if (slot && slot->GetWindow()) window->SetParent(slot->GetWindow());
}

}  // namespace QuestEngine
