/*
 * Builds and runs one cell of the bar: a window holding the item's icon, a name label on an
 * unrolling scroll, and a flash. The constructor mounts these parts hidden under the cell's
 * window. SetItem then fills in the name and takes over the icon, and Update decides each frame
 * what shows. RestartFlash only rewinds the flash animation; the next Update makes it visible.
 */
#include "game/inventory/InventorySlot.h"

#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "questengine/inventory/InventoryItemIcon.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/InventoryItemManager.h"

#include <algorithm>

namespace TheGame {

using Kestrix::Vector2;

namespace {

// Only a starting size: PlaceName shrinks the label to its text.
const Vector2 kLabelSize(500.0f, 32.0f);
const Vector2 kFlashPosition(-12.0f, -5.0f);
const Vector2 kFlashSize(128.0f, 128.0f);
// The label's middle above the slot, and the scroll's offset below it.
constexpr float kLabelMiddleY = 110.0f;
constexpr float kScrollBelowLabel = 22.0f;
// The text width at which the scroll opens fully.
constexpr float kScrollFullWidth = 512.0f;
// Added after the width is scaled, so even a very short name gets a scroll opened by some frames.
constexpr uint32_t kScrollExtraFrames = 5;

// A free function because the base class needs the window before the slot's own members exist.
Kestrix::GUIWindow* MakeSlotWindow(Kestrix::GUIWindow* container, const Vector2& size) {
    Kestrix::GUIWindow* window =
        Kestrix::Require<Kestrix::GUIManager>(L"InventorySlot::InventorySlot").CreateEmptyWindow(container);
    window->SetSize(size);
    return window;
}

// Tolerates a null window, and refreshes visibility only on a real change, so Update can call it
// every frame.
void Show(Kestrix::GUIWindow* window, bool shown) {
    if (!window || window->visible == shown) return;
    window->visible = shown;
    window->UpdateVisibility();
}

// The sprite's window under the slot's, hidden until the slot shows it.
void MountHidden(GameTools::Sprite2D& sprite, Kestrix::GUIWindow* slot, int32_t depth) {
    Kestrix::GUIWindow* control = sprite.GetControl();
    if (!control) return;
    control->SetParent(slot);
    control->SetDepth(depth);
    Show(control, false);
}

}  // namespace

InventorySlot::InventorySlot(Kestrix::GUIWindow* container, const Vector2& slotSize, GameTools::DataKeeper* keeper)
    : InventorySlotBase(MakeSlotWindow(container, slotSize)) {
    Kestrix::GUIManager& gui = Kestrix::Require<Kestrix::GUIManager>(L"InventorySlot::InventorySlot");
    nameLabel = gui.CreateTextLabel(Vector2(0.0f, 0.0f), kLabelSize, nullptr, nullptr, window.get());
    nameLabel->SetFont(kNameFont, nameLabel->GetDefaultStyle());
    nameLabel->alignment = Kestrix::GUITextLabel::AlignHCenter | Kestrix::GUITextLabel::AlignVCenter;
    nameLabel->multiline = false;
    Show(nameLabel, false);
    nameLabel->SetDepth(kLabelDepth);

    flash = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), keeper->GetShader(kFlashShader),
                                                  kFlashPosition, kFlashSize);
    MountHidden(*flash, window.get(), kFlashDepth);
    // The flash starts out finished and stopped, so a new slot stays dark until RestartFlash.
    if (Kestrix::AnimationControl* frames = flash->GetFrameAnimation()) {
        frames->loop = false;
        frames->speed = kFlashSpeed;
        frames->playing = false;
        frames->finished = true;
        frames->position = 0.0f;
    }

    if (!keeper->HasModel(kScroll)) Kestrix::LogAbort(L"No map/scroll. see InventorySlot");
    Kestrix::Shader* scrollShader = keeper->GetShader(kScroll);
    if (!scrollShader) Kestrix::LogAbort(L"No map/shader. see InventorySlot");
    nameScroll = std::make_unique<GameTools::Sprite2D>(Vector2(0.0f, 0.0f), keeper->GetModel(kScroll), scrollShader);
    MountHidden(*nameScroll, window.get(), kScrollDepth);
    if (Kestrix::AnimationControl* model = nameScroll->GetModelAnimation()) {
        model->loop = true;
        model->speed = kScrollSpeed;
        model->playing = false;
    }
}

// The sprites go first, while the slot's window, their controls' parent, still exists. The label
// belongs to the GUI manager and is deleted through it, unless the manager is already gone.
InventorySlot::~InventorySlot() {
    nameScroll.reset();
    flash.reset();
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->DeleteTextLabel(nameLabel);
}

void InventorySlot::SetItem(QuestEngine::InventoryItemManager* manager) {
    InventorySlotBase::SetItem(manager);
    // With null the label keeps its old text and place.
    if (!manager) return;
    nameLabel->SetText(manager->GetInfo().GetDisplayName());
    nameLabel->SetTextColor(Kestrix::Color(0.0f, 0.0f, 0.0f, 1.0f), nameLabel->GetDefaultStyle());
    // Must follow SetText, since the placement is measured from the text's bounds.
    PlaceName();
    QuestEngine::InventoryItemIcon& icon = manager->GetIcon();
    icon.slot = this;
    if (icon.GetWindow()) icon.GetWindow()->SetParent(window.get());
}

// Centres the name over the slot. For a slot 70 wide and a text of 200 by 30, the label goes to
// (-65, 95) and the scroll's origin to (35, 88).
void InventorySlot::PlaceName() {
    const Kestrix::BoundingBox& bounds = nameLabel->GetBounds();
    const Vector2 size(bounds.halfSize.x * 2.0f, bounds.halfSize.y * 2.0f);
    nameLabel->SetSize(size);
    const Vector2 at(window->GetSize().x * 0.5f - size.x * 0.5f, kLabelMiddleY - size.y * 0.5f);
    nameLabel->SetPosition(at);
    // The scroll is drawn round its origin, as the map's titles stand on
    // it: the origin goes under the label's middle, so the name stands on
    // the scroll instead of half off it.
    nameScroll->SetPosition(Vector2(at.x + size.x * 0.5f, at.y + size.y * 0.5f - kScrollBelowLabel));
}

// Also restarts a flash still running, from its first frame.
void InventorySlot::RestartFlash() {
    Kestrix::AnimationControl* frames = flash->GetFrameAnimation();
    if (!frames) return;
    frames->position = 0.0f;
    frames->playing = true;
    frames->finished = false;
}

void InventorySlot::Update(bool inputBlocked, const Kestrix::FrameInput& input) {
    InventorySlotBase::Update(input);
    // The name shows only for an item resting in the bar, under the mouse, in an enabled window
    // and with input free.
    const bool named = item && item->state == QuestEngine::InventoryItemManager::InBar && window->effectiveEnabled &&
                       window->hover && !inputBlocked;
    Show(nameLabel, named);
    Show(nameScroll->GetControl(), named);
    const Kestrix::AnimationControl* frames = flash->GetFrameAnimation();
    // Visible just while the animation plays, so it needs no separate hiding.
    Show(flash->GetControl(), frames && frames->playing);
    if (Kestrix::AnimationControl* model = nameScroll->GetModelAnimation()) {
        const float textWidth = nameLabel->GetBounds().halfSize.x * 2.0f;
        // The name's width picks how far the scroll is unrolled. With a model of 60 frames, a text
        // 256 wide gives 30 + 5 = 35, and one 512 wide gives 65, which is cut to 60 below.
        const uint32_t opened = uint32_t(float(model->frameCount) * textWidth / kScrollFullWidth) + kScrollExtraFrames;
        // Held still: the position is set by hand each frame, not by playback.
        model->playing = false;
        model->position = float(std::min(model->frameCount, opened));
    }
}

}  // namespace TheGame
