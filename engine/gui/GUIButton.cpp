/*
 * Turns cursor and mouse input into a button state, a one-frame click flag and sounds, then shows
 * the state as an animation frame. Update must run first in a frame, since PrepareRender only
 * reads the state it left, through GetState. The pushed flag carries a press from one Update to
 * the next.
 */
#include "engine/gui/GUIButton.h"

#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUISoundManager.h"

namespace Kestrix {

GUIButton::GUIButton(Camera* camera, GUIWindow* parent, const Vector2& position, const Vector2& size,
                     const Model* sourceModel, const ShaderDescriptor* descriptor, GUISoundManager* sounds)
    : GUIWindow(camera, parent, position, size, sourceModel, descriptor), soundManager(sounds) {}

bool GUIButton::Update(const Vector2* cursorPoints, bool mouseDown, bool mousePressed) {
    // Cleared before the early return, so a click never outlasts one update, even if the button
    // has just been disabled.
    clicked = false;
    if (!GUIWindow::Update(cursorPoints, mouseDown, mousePressed) || !effectiveEnabled) return false;
    // Replaces the hover found by the base class, so it must come before the press logic.
    if (linkedWindow && !(model && model->clipRegion)) SetHover(linkedWindow->hover);
    if (hover && mousePressed && !pushed) {
        pushed = true;
        PlaySound(clickSoundName);
    }
    if (pushed) {
        if (mouseDown) {
            state = hover ? StatePressed : StateNormal;
        } else {
            // Clearing pushed here lets the next block run in the same update, so a released
            // button goes straight to hover or normal.
            clicked = hover;
            pushed = false;
        }
    }
    if (!pushed) {
        state = hover ? StateHover : StateNormal;
        // Sounds only on entering. Because previousHover starts true, a cursor already over a new
        // button is silent.
        if (hover && !previousHover) PlaySound(selectSoundName);
    }
    previousHover = hover;
    return true;
}

int32_t GUIButton::GetState() const { return effectiveEnabled ? state : StateDisabled; }

AnimationControl* GUIButton::FrameControl() const {
    if (!model) return nullptr;
    const Shader* shader = model->shader;
    if (shader && !shader->layers.empty() && !shader->layerStates.empty() && shader->layerStates[0]) {
        AnimationControl* control = shader->layerStates[0]->animation.get();
        // A single frame leaves nothing to pick, so the model's own clock is tried next.
        if (control && control->frameCount >= 2) return control;
    }
    AnimationControl* own = model->animationControl.get();
    return own && own->frameCount >= 2 ? own : nullptr;
}

bool GUIButton::PrepareRender() {
    if (!GUIWindow::PrepareRender()) return false;
    if (AnimationControl* control = FrameControl()) {
        // The state picks the frame; a looping clock would fold the last
        // frame (disabled) back onto the first.
        control->loop = false;
        const int32_t frame = GetState();
        // With three frames, disabled (3) is out of range and shows frame 0.
        control->position = frame >= 0 && static_cast<uint32_t>(frame) < control->frameCount
                                ? static_cast<float>(frame)
                                : 0.0f;
    }
    return true;
}

void GUIButton::UpdateVisibility() {
    const bool was = effectiveVisible;
    GUIWindow::UpdateVisibility();
    if (effectiveVisible != was) state = StateNormal;
}

void GUIButton::UpdateEnabled() {
    const bool was = effectiveEnabled;
    GUIWindow::UpdateEnabled();
    if (effectiveEnabled != was) state = StateNormal;
}

void GUIButton::PlaySound(const std::string& name) const {
    if (soundManager) soundManager->Play(name);
}

}  // namespace Kestrix
