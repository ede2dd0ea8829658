/*
 * Adds a check mark to the button's behaviour: the button's Update decides whether a click
 * happened, and GetState turns the result into the frame to draw.
 */
#include "engine/gui/GUICheckBox.h"

namespace Kestrix {

GUICheckBox::GUICheckBox(Camera* camera, GUIWindow* parent, const Vector2& position, const Vector2& size,
                         const Model* sourceModel, const ShaderDescriptor* descriptor, GUISoundManager* sounds)
    : GUIButton(camera, parent, position, size, sourceModel, descriptor, sounds) {
    selectSoundName = "gui_default_check_box_select";
    clickSoundName = "gui_default_check_box_click";
}

bool GUICheckBox::Update(const Vector2* cursorPoints, bool mouseDown, bool mousePressed) {
    if (!GUIButton::Update(cursorPoints, mouseDown, mousePressed)) return false;
    if (clicked) checked = !checked;
    return true;
}

int32_t GUICheckBox::GetState() const {
    // Disabled hides hover and press; otherwise button state 2 gives 5 when checked.
    if (!effectiveEnabled) return checked ? 7 : 6;
    return checked ? state + 3 : state;
}

}  // namespace Kestrix
