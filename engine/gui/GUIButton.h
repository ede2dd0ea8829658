#pragma once
// A push button with a four-frame look (normal, hover, pressed, disabled)
// and two sounds: the click sound when a press starts over it, the select
// sound when the cursor enters it. The click is reported in the frame the
// press ends over the button; moving off while held shows the normal frame
// without cancelling the press.

#include "engine/gui/GUIWindow.h"

#include <string>

namespace Kestrix {

class AnimationControl;
class GUISoundManager;

class GUIButton : public GUIWindow {
public:
    enum State : int32_t { StateNormal = 0, StateHover = 1, StatePressed = 2, StateDisabled = 3 };

    GUIButton(Camera* camera, GUIWindow* parent, const Vector2& position, const Vector2& size,
              const Model* sourceModel, const ShaderDescriptor* descriptor, GUISoundManager* sounds);
    ~GUIButton() override = default;

    bool Update(const Vector2* cursorPoints, bool mouseDown, bool mousePressed) override;
    // Shows the frame GetState names.
    bool PrepareRender() override;
    void UpdateVisibility() override;
    void UpdateEnabled() override;
    // 3 while disabled, else the state.
    virtual int32_t GetState() const;
    // Forgets a press under way: its release clicks nothing.
    void CancelPress() {
        pushed = false;
        clicked = false;
    }

    // When set, the button takes its hover from this window.
    GUIWindow* linkedWindow = nullptr;
    int32_t state = StateNormal;
    // A press started over the button and the mouse is still down.
    bool pushed = false;
    bool previousHover = true;
    // Only in the frame in which a press ended over the button.
    bool clicked = false;
    std::string selectSoundName = "gui_default_button_select";
    std::string clickSoundName = "gui_default_button_click";

protected:
    void PlaySound(const std::string& name) const;
    // The frame clock of the first material layer, else the model's, when it
    // has frames to pick from; else null.
    AnimationControl* FrameControl() const;

    GUISoundManager* soundManager = nullptr;
};

}  // namespace Kestrix
