/*
 * Treats a list of scene layers as slots for bonus numbers. ShowPopupLayer picks a slot, writes
 * the text and position into its window and fires the scene event that animates it. Update frees a
 * slot when its sprite's alpha has dropped to zero, which is the only sign used here that the
 * number is gone. SetLayers has to come first, with the layers in the order of their bonus_
 * numbers from 0, since the slot index also builds the event's path.
 */
#include "game/hud/PopupItemsManager.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "guitools/GUITextTool.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

namespace TheGame {

namespace {

// A slot without a layer or sprite counts as fully faded, so the next Update frees it.
float SlotAlpha(const PopupItemsManager::Slot& slot) {
    const GameTools::Sprite2D* sprite = slot.layer ? slot.layer->GetSprite() : nullptr;
    return sprite ? sprite->GetColor().a : 0.0f;
}

}  // namespace

std::string PopupItemsManager::LayerPath(int32_t i) { return "bonus_container/bonus_" + std::to_string(i) + "/points"; }

PopupItemsManager::PopupItemsManager(GUITools::GUITextTool* textTool_) : textTool(textTool_) {}

PopupItemsManager::~PopupItemsManager() = default;

void PopupItemsManager::SetLayers(const std::vector<SceneTools::SceneLayer*>& layers) {
    slots.clear();
    for (SceneTools::SceneLayer* layer : layers) slots.push_back(Slot{layer, false});
}

int32_t PopupItemsManager::ShowPopupLayer(SceneTools::ScenePlayer& scene, const Kestrix::Vector2& position,
                                          int32_t points) {
    // Everything below relies on at least one slot, since chosen is used as an index.
    if (slots.empty())
        Kestrix::LogAbort(L"PopupItemsManager::ShowPopupLayer(). No popup layers in scene " +
                          Kestrix::ToWide(scene.GetName()));
    int32_t chosen = -1;
    for (size_t i = 0; i < slots.size() && chosen < 0; ++i)
        if (!slots[i].inUse) chosen = static_cast<int32_t>(i);
    if (chosen < 0) {
        // Starts above an opaque alpha of 1, so a slot is found even when none has begun to fade.
        // The strict comparison gives ties to the lower index: 0.8, 0.3, 0.3 picks slot 1.
        float lowest = 2.0f;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (SlotAlpha(slots[i]) < lowest) {
                lowest = SlotAlpha(slots[i]);
                chosen = static_cast<int32_t>(i);
            }
        }
    }
    Slot& slot = slots[static_cast<size_t>(chosen)];
    slot.inUse = true;
    if (Kestrix::GUIWindow* window = slot.layer->GetWindow()) {
        // A window that is not a text label keeps its content but is still moved and animated.
        if (auto* label = dynamic_cast<Kestrix::GUITextLabel*>(window)) {
            std::wstring text = textTool->GetText("gameplay/ui/popup_item_text");
            Kestrix::ReplaceAllWide(text, L"#SCORE#", Kestrix::UIntToWString(static_cast<uint32_t>(points)));
            label->SetText(text);
        }
        window->SetPosition(position);
    }
    scene.FireEvent("show_bonus", LayerPath(chosen), 0.0f);
    return chosen;
}

void PopupItemsManager::Update() {
    for (Slot& slot : slots)
        if (slot.inUse && SlotAlpha(slot) < 0.0001f) slot.inUse = false;
}

void PopupItemsManager::HideAll() {
    for (Slot& slot : slots) {
        // Free at once, without waiting for Update to see the faded sprite.
        slot.inUse = false;
        if (GameTools::Sprite2D* sprite = slot.layer ? slot.layer->GetSprite() : nullptr) {
            sprite->SetAlpha(0.0f);
            sprite->GetControl()->SetAlpha(0.0f);
        }
    }
}

}  // namespace TheGame
