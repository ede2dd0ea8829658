/*
 * Keeps a value as a tick from 0 to tickCount - 1. Update changes the tick from a dragged toddler
 * or a held button, and PrepareRender turns it back into the toddler's place between its two end
 * positions. The slider updates the toddler itself but only reads the state of the increase and
 * decrease buttons, so those need their own update. With inverted set, both directions of the
 * conversion are mirrored and the two buttons swap roles.
 */
#include "engine/gui/GUISlider.h"

#include "engine/core/TimerManager.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIButton.h"

#include <algorithm>
#include <cmath>

namespace Kestrix {

namespace {

void SetNavigationSounds(GUIButton* button) {
    if (!button) return;
    button->selectSoundName = "gui_default_scroll_navigation_select";
    button->clickSoundName = "gui_default_scroll_navigation_click";
}

// Holding the button is not enough: once the cursor slides off it, the repeat stops.
bool HeldOver(const GUIButton* button) { return button && button->pushed && button->hover; }

}  // namespace

GUISlider::GUISlider(Camera* camera, GUIWindow* parent, const Vector2& position, const Vector2& size,
                     const Model* sourceModel, const ShaderDescriptor* descriptor, GUISoundManager* sounds)
    : GUIWindow(camera, parent, position, size, sourceModel, descriptor), soundManager(sounds) {}

void GUISlider::SetToddler(GUIButton* button) {
    toddler = button;
    if (!toddler) return;
    toddler->selectSoundName = "gui_default_slider_toddler_select";
    toddler->clickSoundName = "gui_default_slider_toddler_click";
}

// Works on the stored increaseButton, so that has to be set first; null is skipped.
void GUISlider::InitIncreaseButton() { SetNavigationSounds(increaseButton); }

void GUISlider::InitDecreaseButton() { SetNavigationSounds(decreaseButton); }

void GUISlider::SetTickCount(uint32_t count) {
    if (count == tickCount) return;
    // At least two ticks, because tickCount - 1 is a divisor in PrepareRender. The tick keeps its
    // number, not its proportion: tick 9 of 10 becomes 4 when the count drops to 5.
    tickCount = std::max(count, 2u);
    tick = std::min(tick, tickCount - 1);
}

bool GUISlider::IsPushed() const {
    return (toddler && toddler->pushed) || (increaseButton && increaseButton->pushed) ||
           (decreaseButton && decreaseButton->pushed);
}

bool GUISlider::Update(const Vector2* cursorPoints, bool mouseDown, bool mousePressed) {
    const bool own = GUIWindow::Update(cursorPoints, mouseDown, mousePressed);
    // Runs even when the slider's own update failed, so the toddler's state stays current.
    const bool thumb = !toddler || toddler->Update(cursorPoints, mouseDown, mousePressed);
    if (!own || !thumb || !effectiveEnabled) {
        repeatTimer = 0.0f;
        return false;
    }
    hovered = hover ? 1 : 0;
    if (toddler && toddler->pushed) DragToCursor(cursorPoints[0]);

    bool increase = HeldOver(increaseButton);
    bool decrease = HeldOver(decreaseButton);
    if (inverted) std::swap(increase, decrease);
    if (!increase && !decrease) {
        repeatTimer = 0.0f;
        return true;
    }
    const TimerManager* timers = TimerManager::Get();
    repeatTimer += timers ? timers->GetFrameTime() : 0.0f;
    const int64_t last = static_cast<int64_t>(tickCount) - 1;
    // The first frame of a hold steps at once and leaves the timer negative; the next step comes
    // after about RepeatInterval. A long frame makes several steps.
    while (repeatTimer > 0.0001f) {
        repeatTimer -= RepeatInterval;
        // Signed 64-bit arithmetic lets a step below 0 be clamped and not wrap to a huge tick.
        int64_t next = static_cast<int64_t>(tick) + (increase ? navigationButtonsPower : -navigationButtonsPower);
        tick = static_cast<uint32_t>(std::min(std::max(next, int64_t{0}), last));
    }
    return true;
}

void GUISlider::DragToCursor(const Vector2& cursor) {
    // The stored positions are the toddler's corner; adding half its size makes its centre follow
    // the cursor.
    const Vector2 half = toddler->GetSize() * 0.5f;
    const Vector2 a = toddlerMinPosition + half;
    const Vector2 b = toddlerMaxPosition + half;
    const Vector2 d = b - a;
    const Vector2 along = cursor - GetAbsolutePosition() - a;
    // Uses the axis with the larger extent; the lower bound of 1 avoids dividing by zero.
    float t = d.x > d.y ? along.x / std::max(d.x, 1.0f) : along.y / std::max(d.y, 1.0f);
    t = std::min(1.0f, std::max(0.0f, t));
    if (inverted) t = 1.0f - t;
    const float v = t * static_cast<float>(tickCount - 1);
    const float whole = std::floor(v);
    // Rounds to the nearest tick: 93 along a track of 200 with 11 ticks gives v = 4.65 and tick 5.
    const uint32_t nearest = static_cast<uint32_t>(v - whole < 0.5f ? whole : whole + 1.0f);
    tick = std::min(nearest, tickCount - 1);
}

bool GUISlider::PrepareRender() {
    if (!GUIWindow::PrepareRender()) return false;
    float t = static_cast<float>(tick) / static_cast<float>(tickCount - 1);
    if (inverted) t = 1.0f - t;
    if (toddler) {
        toddler->SetPosition(toddlerMinPosition * (1.0f - t) + toddlerMaxPosition * t);
        // Prepared here because the line above has just moved it, which any earlier pass over the
        // buttons could not know.
        toddler->PrepareRender();
    }
    if (increaseButton) increaseButton->PrepareRender();
    if (decreaseButton) decreaseButton->PrepareRender();
    const Shader* shader = model ? model->shader : nullptr;
    if (shader && !shader->layerStates.empty() && shader->layerStates[0]) {
        if (AnimationControl* control = shader->layerStates[0]->animation.get()) {
            // Held by hand; looping would fold the last frame onto the first.
            control->loop = false;
            // Frame 0 is idle, 1 hovered, 2 disabled. An animation without that frame shows frame
            // 0.
            uint32_t frame = effectiveEnabled ? static_cast<uint32_t>(hovered) : 2u;
            if (frame >= control->frameCount) frame = 0;
            control->position = static_cast<float>(frame);
        }
    }
    return true;
}

void GUISlider::UpdateVisibility() {
    const bool was = effectiveVisible;
    GUIWindow::UpdateVisibility();
    // Clears a hover left from before the slider was hidden; the next Update sets it again.
    if (effectiveVisible && !was) hovered = 0;
}

void GUISlider::UpdateEnabled() {
    const bool was = effectiveEnabled;
    GUIWindow::UpdateEnabled();
    // Reset on both changes, so re-enabling does not start with an old hover.
    if (effectiveEnabled != was) hovered = 0;
}

}  // namespace Kestrix
