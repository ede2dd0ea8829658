#pragma once
// A button that toggles a checked state at every click. Its look has eight
// frames: normal, hover, pressed unchecked, the same checked, then disabled
// unchecked and checked.

#include "engine/gui/GUIButton.h"

namespace Kestrix {

class GUICheckBox : public GUIButton {
public:
    GUICheckBox(Camera* camera, GUIWindow* parent, const Vector2& position, const Vector2& size,
                const Model* sourceModel, const ShaderDescriptor* descriptor, GUISoundManager* sounds);
    ~GUICheckBox() override = default;

    bool Update(const Vector2* cursorPoints, bool mouseDown, bool mousePressed) override;
    // Disabled: 7 checked, 6 unchecked; else the button's state, plus 3
    // when checked.
    int32_t GetState() const override;

    bool checked = false;
};

}  // namespace Kestrix
