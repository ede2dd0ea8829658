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

}  // namespace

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
}

InventoryItemIcon::~InventoryItemIcon() {
    sprite.reset();
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) {
        gui->DeleteTextLabel(countLabel);
        gui->DeleteWindow(window);
    }
}

void InventoryItemIcon::MakeSprite(uint32_t count) {
    // The first picture is the item's own; later ones follow the count.
    const std::string shader = count == 0 || !variables ? info->GetShader() : info->GetIconShader(count, *variables);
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

void InventoryItemIcon::UpdateFade(float timeStep) {
    const float step = kFadeSpeed * timeStep;
    window->SetAlpha(std::clamp(window->ownAlpha + (shown ? step : -step), 0.0f, 1.0f));
}

void InventoryItemIcon::SetCount(uint32_t count) {
    const uint32_t maximum = info->GetMaximumCount();
    if (maximum < 2) {
        countLabel->visible = false;
        countLabel->UpdateVisibility();
    } else {
        countLabel->SetText(std::to_wstring(count) + L"/" + std::to_wstring(maximum));
        countLabel->visible = true;
        countLabel->UpdateVisibility();
        MakeSprite(count);
    }
    if (slot && slot->GetWindow()) window->SetParent(slot->GetWindow());
}

}  // namespace QuestEngine
